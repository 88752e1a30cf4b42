// The database file with 100,000 postings: creating, saving and opening it. The key
// derivation (600,000 PBKDF2 rounds) is measured on its own, so the other figures show
// the encoding, sealing and writing work.

#include "DatenbankGenerator.h"

#include "platform/PasswordKey.h"
#include "store/EncryptedStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace pq;

namespace {

const QString passwort = QStringLiteral("Benchmark-Passwort");

const Database& datenbank()
{
    static const Database db = bench::DatenbankGenerator().datenbank();
    return db;
}

void Schluesselableitung(benchmark::State& state)
{
    const QByteArray salz = PasswordKey::newSalt();
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordKey::derive(passwort, salz));
}
BENCHMARK(Schluesselableitung)->Unit(benchmark::kMillisecond);

void Anlegen(benchmark::State& state)
{
    QTemporaryDir tmp;
    const EncryptedStore es(tmp.filePath(QStringLiteral("pennyquill.pqdb")));
    for (auto _ : state)
        benchmark::DoNotOptimize(es.create(passwort, datenbank()));
    state.counters["Dateigroesse_MB"] = QFileInfo(es.url()).size() / 1e6;
}
BENCHMARK(Anlegen)->Unit(benchmark::kMillisecond);

void Speichern(benchmark::State& state)
{
    QTemporaryDir tmp;
    const EncryptedStore es(tmp.filePath(QStringLiteral("pennyquill.pqdb")));
    const QByteArray key = es.create(passwort, datenbank());
    for (auto _ : state)
        es.save(datenbank(), key);
}
BENCHMARK(Speichern)->Unit(benchmark::kMillisecond);

void Oeffnen(benchmark::State& state)
{
    QTemporaryDir tmp;
    const EncryptedStore es(tmp.filePath(QStringLiteral("pennyquill.pqdb")));
    const QByteArray key = es.create(passwort, datenbank());
    for (auto _ : state)
        benchmark::DoNotOptimize(es.load(key));
}
BENCHMARK(Oeffnen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    datenbank(); // generated once, outside the measurements
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

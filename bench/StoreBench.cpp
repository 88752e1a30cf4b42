// The database file with 100,000 postings: creating, saving and opening it. The key
// derivation (600,000 PBKDF2 rounds) is measured on its own, so the other figures show
// the encoding, sealing and writing work.
//
// Opening is also measured at 10,000 and 1,000,000 postings (the cost per posting should
// stay flat), beside a bare RapidJSON scan of the same plaintext with the reader's flags
// and the bulk UTF-8 check, which is the floor any decoder stands on. The peak memory of
// one open is taken in a fresh process of this program (`--spitze <file> <key file>`),
// since the high-water mark of this one holds the generated data.

#include "DatenbankGenerator.h"

#include "platform/Arbeitsspeicher.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "store/EncryptedStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "model/JsonSimd.h"

#include <rapidjson/reader.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pq;

namespace {

const QString passwort = QStringLiteral("Benchmark-Passwort");

// Databases of 10 accounts with the given number of postings in all.
const Database& datenbank(int umsaetze = 100'000)
{
    static QMap<int, Database> datenbanken;
    auto it = datenbanken.find(umsaetze);
    if (it == datenbanken.end()) {
        bench::DatenbankGenerator::Optionen optionen;
        optionen.umsaetzeJeKonto = umsaetze / optionen.konten;
        it = datenbanken.insert(umsaetze, bench::DatenbankGenerator().datenbank(optionen));
    }
    return *it;
}

// One file per size, made once: key and path.
struct Vorrat
{
    QTemporaryDir tmp;
    QString pfad;
    QByteArray key;
};

const Vorrat& vorrat(int umsaetze)
{
    static QMap<int, std::shared_ptr<Vorrat>> vorraete;
    auto it = vorraete.find(umsaetze);
    if (it == vorraete.end()) {
        auto v = std::make_shared<Vorrat>();
        v->pfad = v->tmp.filePath(QStringLiteral("pennyquill.pqdb"));
        v->key = EncryptedStore(v->pfad).create(passwort, datenbank(umsaetze));
        it = vorraete.insert(umsaetze, v);
    }
    return **it;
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

// Reading, decrypting and decoding the file into records, by number of postings.
void Oeffnen(benchmark::State& state)
{
    const int umsaetze = static_cast<int>(state.range(0));
    const Vorrat& v = vorrat(umsaetze);
    const EncryptedStore es(v.pfad);
    for (auto _ : state) {
        Database db = es.load(v.key);
        benchmark::DoNotOptimize(db);
        // Freeing the records is not part of opening (the program frees a closed database on
        // the save queue's thread).
        state.PauseTiming();
        db = Database();
        state.ResumeTiming();
    }
    state.counters["us_je_Umsatz"] = benchmark::Counter(
        static_cast<double>(umsaetze), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["Dateigroesse_MB"] = QFileInfo(v.pfad).size() / 1e6;
}
BENCHMARK(Oeffnen)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Does nothing with the events: the parse alone.
struct Leer : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Leer>
{
};

// The floor: the same plaintext through RapidJSON with the reader's flags (numbers as text,
// iterative, in place) and the bulk UTF-8 check, no handler work. The in-place parse needs a
// fresh copy each time, which is made outside the timing.
void RapidJsonScan(benchmark::State& state)
{
    const int umsaetze = static_cast<int>(state.range(0));
    const Vorrat& v = vorrat(umsaetze);
    const EncryptedStore es(v.pfad);
    const QByteArray klartext = *Krypto::oeffne(v.key, es.lies().teile.nutzlast);
    QByteArray kopie;
    for (auto _ : state) {
        state.PauseTiming();
        kopie = QByteArray(klartext.constData(), klartext.size());
        state.ResumeTiming();
        if (json::ersterUtf8Fehler(kopie) >= 0)
            state.SkipWithError("invalid UTF-8");
        rapidjson::InsituStringStream stream(kopie.data());
        rapidjson::Reader reader;
        Leer leer;
        constexpr unsigned flags
            = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag;
        if (reader.Parse<flags>(stream, leer).IsError())
            state.SkipWithError("parse error");
    }
    state.counters["us_je_Umsatz"] = benchmark::Counter(
        static_cast<double>(umsaetze), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RapidJsonScan)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Only decrypting: the share of the cipher in opening.
void Entschluesseln(benchmark::State& state)
{
    const Vorrat& v = vorrat(100'000);
    const EncryptedStore::Datei datei = EncryptedStore(v.pfad).lies();
    for (auto _ : state)
        benchmark::DoNotOptimize(Krypto::oeffne(v.key, datei.teile.nutzlast));
}
BENCHMARK(Entschluesseln)->Unit(benchmark::kMillisecond);

// The peak memory of one open in a fresh process, as a multiple of the file's size.
void SpitzeOeffnen(benchmark::State& state)
{
    const int umsaetze = static_cast<int>(state.range(0));
    const Vorrat& v = vorrat(umsaetze);
    const QString schluesselDatei = v.tmp.filePath(QStringLiteral("schluessel"));
    QFile f(schluesselDatei);
    if (!f.open(QIODevice::WriteOnly))
        state.SkipWithError("no key file");
    f.write(v.key);
    f.close();
    double zuwachs = 0;
    for (auto _ : state) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--spitze"), v.pfad, schluesselDatei });
        p.waitForFinished(-1);
        const QList<QByteArray> werte = p.readAllStandardOutput().trimmed().split(' ');
        if (werte.size() != 2) {
            state.SkipWithError("child failed");
            break;
        }
        zuwachs = (werte[1].toDouble() - werte[0].toDouble()) * 1024;
    }
    const double groesse = static_cast<double>(QFileInfo(v.pfad).size());
    state.counters["Spitze_MB"] = zuwachs / 1e6;
    state.counters["Spitze_je_Dateigroesse"] = zuwachs / groesse;
}
BENCHMARK(SpitzeOeffnen)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

int spitze(const QString& pfad, const QString& schluesselDatei)
{
    QFile f(schluesselDatei);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray key = f.readAll();
    const long vorher = bench::spitzeKilobyte();
    const Database db = EncryptedStore(pfad).load(key);
    const long danach = bench::spitzeKilobyte();
    std::printf("%ld %ld\n", vorher, danach);
    return db.root.allAccounts().isEmpty() ? 1 : 0;
}

// Writes a database of `umsaetze` postings and its key, for profiling one open by hand
// (`--spitze <file> <key file>` under a profiler).
int anlegen(const QString& pfad, const QString& schluesselDatei, int umsaetze)
{
    const QByteArray key = EncryptedStore(pfad).create(passwort, datenbank(umsaetze));
    QFile f(schluesselDatei);
    if (!f.open(QIODevice::WriteOnly) || f.write(key) != key.size())
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own allocator policy, so that the figures are those of the program.
    Arbeitsspeicher::richteEin();
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--spitze") == 0)
        return spitze(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 5 && std::strcmp(argv[1], "--anlegen") == 0)
        return anlegen(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The central store with 100,000 postings: unlocking (the key derivation kept negligible by
// a header with one round, so the figure shows reading, decrypting and taking over), one
// whole save, and the GUI thread's share of a save (snapshot and hand-off to the queue).

#include "DatenbankGenerator.h"

#include "platform/Dateien.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "store/AccountStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

using namespace pq;

namespace {

const QString passwort = QStringLiteral("Benchmark-Passwort");

template <class T> void warte(const QFuture<T>& f)
{
    while (!f.isFinished()) {
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    QCoreApplication::processEvents();
}

// The database file at the store's place, wrapped with a single round.
void legeDatenbankAn()
{
    static bool angelegt = false;
    if (angelegt)
        return;
    angelegt = true;
    const QString datei = Datenbankort::aktuelleDatei();
    const EncryptedStore es(datei);
    const QByteArray key = es.create(passwort, bench::DatenbankGenerator().datenbank());
    EncryptedStore::Teile teile = EncryptedStore::parse(Dateien::lies(datei));
    teile.kopf.iterations = 1;
    teile.kopf.salt = PasswordKey::newSalt();
    teile.kopf.wrappedKey = Krypto::versiegele(PasswordKey::derive(passwort, teile.kopf.salt, 1), key);
    Dateien::schreibeAtomar(datei, EncryptedStore::baue(teile.kopf, teile.nutzlast));
}

void Entsperren(benchmark::State& state)
{
    legeDatenbankAn();
    AccountStore store;
    for (auto _ : state) {
        warte(store.unlockWithPassword(passwort));
        state.PauseTiming();
        if (store.phase() != AccountStore::Phase::unlocked)
            state.SkipWithError("not unlocked");
        store.lock();
        state.ResumeTiming();
    }
}
BENCHMARK(Entsperren)->Unit(benchmark::kMillisecond)->UseRealTime();

void Speichern(benchmark::State& state)
{
    legeDatenbankAn();
    AccountStore store;
    warte(store.unlockWithPassword(passwort));
    for (auto _ : state)
        warte(store.save(AccountStore::Speicherart::aenderung));
}
BENCHMARK(Speichern)->Unit(benchmark::kMillisecond)->UseRealTime();

// A change and the save call, as a mutation does it: the time until control returns to the
// event loop. The write itself runs on the queue and is waited for outside the timing.
void SpeichernAnteilGUI(benchmark::State& state)
{
    legeDatenbankAn();
    AccountStore store;
    warte(store.unlockWithPassword(passwort));
    AccountGroup wurzel = store.root();
    int n = 0;
    for (auto _ : state) {
        wurzel.name = QStringLiteral("Stand ") + QString::number(++n);
        QElapsedTimer uhr;
        uhr.start();
        const QFuture<void> f = store.updateGroup(wurzel);
        state.SetIterationTime(uhr.nsecsElapsed() / 1e9);
        warte(f);
    }
}
BENCHMARK(SpeichernAnteilGUI)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Never the user's own database or settings.
    QTemporaryDir heim;
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
        qputenv(name, (heim.path() + u'/' + QString::fromLatin1(name)).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

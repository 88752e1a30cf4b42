// The central store with 100,000 postings: unlocking (the key derivation kept negligible by
// a header with one round, so the figure shows reading, decrypting and taking over), one
// whole save, and the GUI thread's share of a save (snapshot and hand-off to the queue).

#include "DatenbankGenerator.h"

#include "platform/Arbeitsspeicher.h"
#include "platform/Dateien.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "store/AccountStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <ctime>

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

// CPU time of the calling thread: on a loaded machine the wall time of a short call is mostly
// waiting for a processor.
double threadCpuUs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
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
    double cpu = 0;
    for (auto _ : state) {
        wurzel.name = QStringLiteral("Stand ") + QString::number(++n);
        QElapsedTimer uhr;
        uhr.start();
        const double vorher = threadCpuUs();
        const QFuture<void> f = store.updateGroup(wurzel);
        cpu += threadCpuUs() - vorher;
        state.SetIterationTime(uhr.nsecsElapsed() / 1e9);
        warte(f);
    }
    state.counters["CPU_us"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(SpeichernAnteilGUI)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);

// Locking with the tree open: the GUI thread's time until lock() returns. Freeing the tree
// is left to the queue, which is waited for outside the timing.
void Sperren(benchmark::State& state)
{
    legeDatenbankAn();
    AccountStore store;
    double cpu = 0;
    for (auto _ : state) {
        warte(store.unlockWithPassword(passwort));
        if (store.root().allAccounts().isEmpty())
            state.SkipWithError("nothing open");
        QElapsedTimer uhr;
        uhr.start();
        const double vorher = threadCpuUs();
        store.lock();
        cpu += threadCpuUs() - vorher;
        state.SetIterationTime(uhr.nsecsElapsed() / 1e9);
    }
    state.counters["CPU_us"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Sperren)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);

// The first save of a fresh process (its pages not yet touched), from the call until the
// file is written, measured in a child process of this program.
void SpeichernFrisch(benchmark::State& state)
{
    legeDatenbankAn();
    double ms = 0;
    for (auto _ : state) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--erstes-speichern") });
        p.waitForFinished(-1);
        bool ok = false;
        ms = p.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("child failed");
            break;
        }
        state.SetIterationTime(ms / 1e3);
    }
}
BENCHMARK(SpeichernFrisch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int erstesSpeichern()
{
    AccountStore store;
    warte(store.unlockWithPassword(passwort));
    if (store.phase() != AccountStore::Phase::unlocked)
        return 1;
    QElapsedTimer uhr;
    uhr.start();
    warte(store.save(AccountStore::Speicherart::aenderung));
    std::printf("%.3f\n", uhr.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own allocator policy, so that the figures are those of the program.
    Arbeitsspeicher::richteEin();
    const bool kind = argc == 2 && std::strcmp(argv[1], "--erstes-speichern") == 0;
    // Never the user's own database or settings; a child uses its parent's.
    QTemporaryDir heim;
    if (!kind) {
        for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
            qputenv(name, (heim.path() + u'/' + QString::fromLatin1(name)).toLocal8Bit());
    }
    QCoreApplication app(argc, argv);
    if (kind)
        return erstesSpeichern();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

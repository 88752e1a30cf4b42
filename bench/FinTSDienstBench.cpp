// The banking service's own share of a fetch: one account with 10,000 postings in camt pages
// that the bank hands out with continuation points (return code 3040), through a loopback
// HTTPS bank. Three CPU figures of the thread that does the work: the whole fetch with logon
// and logoff, the bare transport exchanges of the same request and reply bytes, and the
// statement reader on the same documents; the service's own share is the first minus the two
// others. The server answers on the main thread, whose time does not count.

#include "StatementGenerator.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSLeser.h"
#include "formats/bank/Camt053.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "support/TestHttpsServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <utility>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

constexpr int seiten = 20; // the first request and the 19 follow-ups a list may take
constexpr int proSeite = 500;
const QString blz = u"12345678"_s;
const QString iban = u"DE02120300000000202051"_s;

double threadCpu()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The calling thread's system time (seconds) and minor page faults so far: first touches of
// fresh memory cost much on some machines and show here.
std::pair<double, long> threadSystem()
{
    rusage r {};
    getrusage(RUSAGE_THREAD, &r);
    return { double(r.ru_stime.tv_sec) + double(r.ru_stime.tv_usec) * 1e-6, r.ru_minflt };
}

QList<FinTS::Segment> segmente(const QString& draht)
{
    return FinTSLeser::lies(QStringView(draht)).segmente;
}

QString binaer(const QByteArray& inhalt)
{
    return u'@' + QString::number(inhalt.size()) + u'@' + QString::fromLatin1(inhalt);
}

struct Bank
{
    QList<QByteArray> dokumente;
    QList<QByteArray> antworten; // base64, as the server sends them
};

// The replies in order: logon, the pages, logoff; numbered as the dialog will send.
Bank bank()
{
    Bank b;
    for (int i = 0; i < seiten; ++i)
        b.dokumente.append(bench::camt053Auszug(proSeite));
    QList<QString> drahte;
    drahte.append(u"HIRMG:2:2+0010::ok'HIRMS:3:2:5+3076::Keine SCA.'HITAN:4:7:5+4++noref+nochallenge'"
                  u"HIBPA:10:3:3+78+280:12345678+Testbank eG+3+1+300'"
                  u"HITANS:11:7:3+1+1+1+J:N:0:921:2:PUSHTAN2.0:HHD:1:pushTAN 2.0:6:1:TAN-Nummer:6:N:2:N:0:0:N:N:00:2:N:"
                  u"1::::N:N'HIPINS:12:1:3+1+1+0+5:20:6:Benutzerkennung:'HITABS:13:4:3+1+1+0'"
                  u"HICAZS:20:1:3+1+1+0+450:N:N:urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08'"
                  u"HIUPD:50:6:3+1234567890::280:12345678+"_s
        + iban + u"+bench+1+EUR+Erika Muster++Girokonto++HKCAZ:1'"_s);
    for (int i = 0; i < seiten; ++i) {
        const QString weiter
            = i + 1 < seiten ? u"HIRMS:3:2:3+3040::Weitere Umsätze.:P"_s + QString::number(i + 1) + u'\'' : QString();
        drahte.append(u"HIRMG:2:2+0010::ok'"_s + weiter + u"HICAZ:4:1:3+"_s + iban
            + u":BYLADEM1001+urn?:iso?:std?:iso?:20022?:tech?:xsd?:camt.052.001.08+"_s + binaer(b.dokumente.at(i))
            + u'\'');
    }
    drahte.append(u"HIRMG:2:2+0100::Dialog beendet.'"_s);
    for (qsizetype n = 0; n < drahte.size(); ++n) {
        FinTS::Dialogstand stand = FinTS::Dialogstand::neu(blz, QString(), QString());
        stand.dialogID = u"BENCHDIALOG"_s;
        stand.nachrichtennummer = int(n + 1);
        const FinTS::Nachricht antwort = FinTS::baueSigniert(stand, FinTS::Zugang(), QString(), std::nullopt,
            segmente(drahte.at(n)), 1, QDateTime(QDate(2026, 11, 17), QTime(9, 30), Qt::UTC));
        b.antworten.append(FinTS::daten(antwort).value_or(QByteArray()).toBase64());
    }
    return b;
}

void abruf(benchmark::State& state)
{
    const test::TestZertifikate zertifikate;
    if (!zertifikate.fehler.isEmpty()) {
        state.SkipWithError("no test certificates (openssl command line)");
        return;
    }
    test::TestHttpsServer server(zertifikate);
    const Bank b = bank();
    qsizetype n = 0;
    server.antworte = [&](const test::TestAnfrage&) {
        return test::TestAntwort { 200, b.antworten.value(n++), false, {} };
    };
    const QString adresse = server.url(u"/fints"_s).toString();

    QTemporaryDir ordner;
    Einstellungen einstellungen(ordner.filePath(u"einstellungen.ini"_s));
    Protokoll buch(ordner.filePath(u"log"_s), false);
    SpeicherSchluesselbund bund;
    Bankzugang z;
    z.bankleitzahl = blz;
    z.adresse = adresse;
    z.benutzerkennung = u"bench"_s;
    z.tanVerfahren = u"921"_s;
    z.pin = u"12345"_s;
    BankZugangSpeicher::sichere(z, bund);
    BankAccount konto = BankAccount::neu(blz, iban, u"Giro"_s);
    konto.iban = iban;
    konto.bic = u"BYLADEM1001"_s;

    double dienst = 0;
    double transport = 0;
    double leser = 0;
    qsizetype anfragen = 0; // requests of one fetch
    double dienstSystem = 0;
    double transportSystem = 0;
    long dienstFehler = 0;
    long transportFehler = 0;
    for (auto _ : state) {
        // The fetch on a job thread of its own.
        n = 0;
        server.anfragen.clear();
        double d = 0;
        test::Hintergrundauftrag<FinTSDienst::Abruf> job([&](std::stop_token stopp) {
            FinTSDienst::Umgebung u;
            u.zusaetzlicheStammzertifikate = { zertifikate.ca };
            u.buch = &buch;
            u.schluesselbund = &bund;
            u.einstellungen = &einstellungen;
            u.ordner = ordner.path();
            pthread_setname_np(pthread_self(), "abruf"); // for profilers
            const double a = threadCpu();
            const auto [sa, fa] = threadSystem();
            FinTSDienst::Abruf ergebnis
                = FinTSDienst::abrufen({ konto }, 90, { u"BENCH"_s, u"1"_s }, nullptr, {}, {}, stopp, u);
            d = threadCpu() - a;
            const auto [se, fe] = threadSystem();
            dienstSystem += se - sa;
            dienstFehler += fe - fa;
            return ergebnis;
        });
        if (!job.warte(600000) || !job.ergebnis() || job.ergebnis()->konten.size() != 1
            || job.ergebnis()->konten.front().postings.size() != seiten * proSeite) {
            state.SkipWithError("the fetch did not bring the postings");
            return;
        }
        dienst += d;
        anfragen = server.anfragen.size();

        // The same request bytes sent bare, answered with the same replies.
        QList<FinTS::Nachricht> gesendet;
        for (const test::TestAnfrage& a : server.anfragen)
            gesendet.append(FinTSLeser::lies(QByteArray::fromBase64(a.koerper)));
        n = 0;
        double t = 0;
        test::Hintergrundauftrag<qsizetype> bar([&](std::stop_token stopp) {
            FinTSTransport::Sitzung sitzung;
            sitzung.stopp = stopp;
            sitzung.zusaetzlicheStammzertifikate = { zertifikate.ca };
            qsizetype gelesen = 0;
            pthread_setname_np(pthread_self(), "transport");
            const double a = threadCpu();
            const auto [sa, fa] = threadSystem();
            for (const FinTS::Nachricht& nachricht : gesendet)
                gelesen += FinTSTransport::sende(nachricht, adresse, sitzung).antwort.segmente.size();
            t = threadCpu() - a;
            const auto [se, fe] = threadSystem();
            transportSystem += se - sa;
            transportFehler += fe - fa;
            return gelesen;
        });
        if (!bar.warte(600000) || !bar.ergebnis()) {
            state.SkipWithError("the bare exchanges failed");
            return;
        }
        transport += t;

        const double a = threadCpu();
        for (const QByteArray& dokument : b.dokumente)
            benchmark::DoNotOptimize(Camt053::lies(dokument));
        leser += threadCpu() - a;
    }
    const double i = double(state.iterations());
    state.counters["fetch_ms"] = benchmark::Counter(dienst * 1000 / i);
    state.counters["transport_ms"] = benchmark::Counter(transport * 1000 / i);
    state.counters["reader_ms"] = benchmark::Counter(leser * 1000 / i);
    state.counters["own_ms"] = benchmark::Counter((dienst - transport - leser) * 1000 / i);
    state.counters["requests"] = benchmark::Counter(double(anfragen));
    state.counters["fetch_sys_ms"] = benchmark::Counter(dienstSystem * 1000 / i);
    state.counters["transport_sys_ms"] = benchmark::Counter(transportSystem * 1000 / i);
    state.counters["fetch_faults"] = benchmark::Counter(double(dienstFehler) / i);
    state.counters["transport_faults"] = benchmark::Counter(double(transportFehler) / i);
}
BENCHMARK(abruf)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    pq::Arbeitsspeicher::richteEin();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

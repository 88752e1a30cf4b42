// The banking service's own share of a fetch: one account with 10,000 postings in camt pages
// that the bank hands out with continuation points (return code 3040). The bank's replies
// are built beforehand and handed back in-process, so the sender costs nothing; the figure
// that counts is the job's CPU time minus that of reading the same statements.

#include "StatementGenerator.h"
#include "fints/dialog/FinTSDienst.h"
#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSLeser.h"
#include "formats/bank/Camt053.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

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
    QList<FinTS::Nachricht> antworten;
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
        b.antworten.append(FinTS::baueSigniert(stand, FinTS::Zugang(), QString(), std::nullopt, segmente(drahte.at(n)),
            1, QDateTime(QDate(2026, 11, 17), QTime(9, 30), Qt::UTC)));
    }
    return b;
}

void abruf(benchmark::State& state)
{
    const Bank b = bank();
    QTemporaryDir ordner;
    Einstellungen einstellungen(ordner.filePath(u"einstellungen.ini"_s));
    Protokoll buch(ordner.filePath(u"log"_s), false);
    SpeicherSchluesselbund bund;
    Bankzugang z;
    z.bankleitzahl = blz;
    z.adresse = u"https://bank.example/fints"_s;
    z.benutzerkennung = u"bench"_s;
    z.tanVerfahren = u"921"_s;
    z.pin = u"12345"_s;
    BankZugangSpeicher::sichere(z, bund);
    BankAccount konto = BankAccount::neu(blz, iban, u"Giro"_s);
    konto.iban = iban;
    konto.bic = u"BYLADEM1001"_s;

    double dienst = 0;
    double leser = 0;
    for (auto _ : state) {
        qsizetype n = 0;
        FinTSDienst::Umgebung u;
        u.versand = [&](const FinTS::Nachricht&, const QString&, std::stop_token) {
            return FinTSTransport::Sendeergebnis { b.antworten.at(n++), {} };
        };
        u.buch = &buch;
        u.schluesselbund = &bund;
        u.einstellungen = &einstellungen;
        u.ordner = ordner.path();
        const double a = threadCpu();
        const FinTSDienst::Abruf ergebnis
            = FinTSDienst::abrufen({ konto }, 90, { u"BENCH"_s, u"1"_s }, nullptr, {}, {}, {}, u);
        const double m = threadCpu();
        for (const QByteArray& d : b.dokumente)
            benchmark::DoNotOptimize(Camt053::lies(d));
        const double e = threadCpu();
        dienst += m - a;
        leser += e - m;
        if (ergebnis.konten.size() != 1 || ergebnis.konten.front().postings.size() != seiten * proSeite)
            state.SkipWithError("the fetch did not bring the postings");
    }
    state.counters["fetch_ms"] = benchmark::Counter(dienst * 1000 / double(state.iterations()));
    state.counters["reader_ms"] = benchmark::Counter(leser * 1000 / double(state.iterations()));
    state.counters["own_ms"] = benchmark::Counter((dienst - leser) * 1000 / double(state.iterations()));
}
BENCHMARK(abruf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Importing large and hostile files in the program as main() composes it: the longest time the
// GUI thread does not come back to its event loop ("stall_ms", target under 500 ms) from the
// import's start until its sheet (the column mapping or the preview) has shown for a moment,
// and the whole time it took. Offscreen; run the Release build.
//
// Files: a CSV of a million unknown column headings, a MoneyMoney CSV of 300,000 rows, a
// workbook of 200,000 rows (1.8 million cells; a worksheet of 800,000 rows is beyond the
// archive's member limit and refused before anything is unpacked) and an MT940 file of 50,000
// statements.

#include "DatenbankGenerator.h"
#include "QtBenchmarkMain.h"
#include "app/UIState.h"
#include "formats/files/XLSXExport.h"
#include "platform/Einstellungen.h"
#include "platform/Schluesselbund.h"
#include "store/AccountStore.h"
#include "store/Datenbankort.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Importsteuerung.h"
#include "ui/main/Programm.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

namespace {

template <class T> void ibWarte(const QFuture<T>& f)
{
    while (!f.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool ibBisZu(const std::function<bool()>& bedingung, int ms)
{
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung()) {
        if (uhr.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void ibSchreibe(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
        qFatal("cannot write %s", qPrintable(pfad));
}

// The generated files, written once per process.
struct IbDateien
{
    QTemporaryDir ordner;
    QString spalten, csv, xlsx, mt940;

    IbDateien()
    {
        spalten = ordner.filePath(QStringLiteral("spalten.csv"));
        QByteArray kopf;
        for (int i = 0; i < 1'000'000; ++i)
            kopf += "Spalte" + QByteArray::number(i) + ';';
        ibSchreibe(spalten, kopf + "\n1;2;3\n4;5;6\n");

        csv = ordner.filePath(QStringLiteral("umsaetze.csv"));
        QByteArray text = "Datum;Wertstellung;Kategorie;Name;Verwendungszweck;Konto;Bank;Betrag;W\xC3\xA4hrung\n";
        for (int i = 0; i < 300'000; ++i)
            text += "02.03.2026;02.03.2026;;M\xC3\xA4rkte GmbH " + QByteArray::number(i % 977)
                + ";Einkauf Nummer " + QByteArray::number(i) + ";DE02120300000000202051;BYLADEM1001;-12,34;EUR\n";
        ibSchreibe(csv, text);

        pq::bench::DatenbankGenerator generator;
        pq::bench::DatenbankGenerator::Optionen optionen;
        optionen.konten = 1;
        optionen.umsaetzeJeKonto = 200'000;
        const pq::Database db = generator.datenbank(optionen);
        QList<pq::BankAccount> konten;
        std::function<void(const pq::AccountGroup&)> sammle = [&](const pq::AccountGroup& g) {
            konten.append(g.accounts);
            for (const pq::AccountGroup& u : g.groups)
                sammle(u);
        };
        sammle(db.root);
        xlsx = ordner.filePath(QStringLiteral("umsaetze.xlsx"));
        ibSchreibe(xlsx, pq::XLSXExport::daten(konten, db.categories.value_or(QList<pq::Category> {})));

        mt940 = ordner.filePath(QStringLiteral("auszug.sta"));
        QByteArray sta;
        for (int a = 0; a < 50'000; ++a) {
            sta += ":20:STARTUMS\r\n:25:12030000/" + QByteArray::number(1000 + a % 5) + "\r\n:28C:" + QByteArray::number(a)
                + "/1\r\n:60F:C260301EUR0,00\r\n";
            for (int u = 0; u < 4; ++u)
                sta += ":61:2603020302D12,34NTRFNONREF\r\n:86:105?00LASTSCHRIFT?20Einkauf " + QByteArray::number(u)
                    + "?32M\xC3\xA4rkte GmbH\r\n";
            sta += ":62F:D260302EUR49,36\r\n-\r\n";
        }
        ibSchreibe(mt940, sta);
    }
};

IbDateien& ibDateien()
{
    static IbDateien d;
    return d;
}

// The program over a new, empty database in a temporary folder.
struct IbProgramm
{
    QTemporaryDir tmp;
    pq::Einstellungen einstellungen { tmp.filePath(QStringLiteral("einstellungen.conf")) };
    pq::SpeicherSchluesselbund schluesselbund;
    std::optional<pq::AccountStore> store;
    pq::UIState ui;
    std::optional<pq::Programm> programm;

    IbProgramm()
    {
        einstellungen.setzen(pq::Datenbankort::lesezeichenSchluessel(), tmp.path());
        store.emplace(einstellungen);
        store->verwendeSchluesselbund(schluesselbund);
        ibWarte(store->start());
        ibWarte(store->createDatabase(QStringLiteral("Sehr geheim 123"), false, false));
        programm.emplace(pq::Programm::Eingaben {
            .store = *store, .einstellungen = einstellungen, .schluesselbund = schluesselbund, .ui = &ui });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        QCoreApplication::processEvents();
    }

    pq::Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }
};

// Imports the file and waits until its sheet has shown for 300 ms; the longest gap between
// two turns of the event loop, and the time to the sheet.
void ibMiss(benchmark::State& state, const QString& pfad, const QString& blatt)
{
    IbProgramm p;
    double laengste = 0;
    double bisZumBlatt = 0;
    for (auto _ : state) {
        QElapsedTimer uhr;
        uhr.start();
        qint64 zuletzt = 0;
        qint64 stau = 0;
        QTimer takt;
        takt.setInterval(2);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            const qint64 jetzt = uhr.elapsed();
            stau = std::max(stau, jetzt - zuletzt);
            zuletzt = jetzt;
        });
        takt.start();
        p.programm->importsteuerung().importiere(pfad);
        const bool gezeigt = ibBisZu(
            [&] {
                QDialog* d = p.bereich().dialog(blatt);
                return d && d->isVisible();
            },
            120'000);
        bisZumBlatt = double(uhr.elapsed());
        ibBisZu([] { return false; }, 300);
        takt.stop();
        laengste = double(stau);
        if (!gezeigt)
            state.SkipWithError("the sheet did not show");
        if (QDialog* d = p.bereich().dialog(blatt))
            d->reject();
        ibBisZu([&] { return p.bereich().dialog(blatt) == nullptr; }, 5000);
    }
    state.counters["stall_ms"] = laengste;
    state.counters["sheet_ms"] = bisZumBlatt;
}

void BM_MillionColumns(benchmark::State& state)
{
    ibMiss(state, ibDateien().spalten, QStringLiteral("spaltenzuordnung"));
}
BENCHMARK(BM_MillionColumns)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Csv300k(benchmark::State& state)
{
    ibMiss(state, ibDateien().csv, QStringLiteral("importVorschau"));
}
BENCHMARK(BM_Csv300k)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Xlsx1800kCells(benchmark::State& state)
{
    ibMiss(state, ibDateien().xlsx, QStringLiteral("importVorschau"));
}
BENCHMARK(BM_Xlsx1800kCells)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Mt940(benchmark::State& state)
{
    ibMiss(state, ibDateien().mt940, QStringLiteral("importVorschau"));
}
BENCHMARK(BM_Mt940)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

PQ_QT_BENCHMARK_MAIN()

// Printed pages: a statement of 10,000 postings with purposes of several lines to PDF, an
// accounts report of 1,000 accounts to PDF, and the print dialog's preview laid out and drawn
// again after one option change.

#include "QtBenchmarkMain.h"
#include "reports/KontenDruck.h"
#include "reports/KontoDruck.h"
#include "ui/reports/AuszugDruckansicht.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>

using namespace pq;

namespace {

// Cents to a two-place Decimal by dividing by 100: 123456 becomes 1234.56.
Decimal betrag(int cent)
{
    return Decimal(cent).geteilt(Decimal(100), 2);
}

// Builds a statement of the given number of rows. The account data is fixed, and every row depends
// only on its index, so each run lays out the same text.
KontoDruck::Auszug auszug(int umsaetze)
{
    KontoDruck::Auszug a;
    a.kontoname = QStringLiteral("Girokonto");
    a.bank = QStringLiteral("Girokasse Musterstadt, Musterstadt");
    a.iban = QStringLiteral("DE02 1203 0000 0000 2020 51");
    a.bic = QStringLiteral("BYLADEM1001");
    a.inhaber = QStringLiteral("Erika Mustermann");
    a.kontostand = betrag(123456);
    a.waehrung = QStringLiteral("EUR");
    a.zeitraum = QStringLiteral("01.01.2022 bis 12.12.2026");
    a.gedrucktAm = QDateTime(QDate(2026, 12, 12), QTime(14, 25));
    const QDateTime anfang(QDate(2026, 12, 12), QTime(12, 0));
    for (int i = 0; i < umsaetze; ++i) {
        KontoDruck::Zeile z;
        // Six rows share a day, counting back from the start: rows 0–5 fall on 12.12.2026 and rows
        // 6–11 one day earlier.
        z.datum = anfang.addDays(-(i / 6));
        z.valuta = z.datum;
        // i % 97 repeats the payee names with 97 distinct values.
        z.empfaenger = QStringLiteral("Empfänger Nummer %1 GmbH & Co. KG").arg(i % 97);
        // Three purpose lines, the last one long enough to wrap in its column.
        z.zweck = QStringLiteral("Rechnung %1 vom %2\nKundennummer %3 Vertrag %4\n"
                                 "SEPA-Lastschrift Mandatsreferenz MR-%5 Gläubiger-ID DE98ZZZ09999999999 "
                                 "Ende-zu-Ende-Referenz %6")
                      .arg(100000 + i)
                      .arg(z.datum.date().toString(QStringLiteral("dd.MM.yyyy")))
                      .arg(4711 + i % 13)
                      .arg(i % 31)
                      .arg(i)
                      .arg(900000 + i);
        z.art = i % 2 ? QStringLiteral("Lastschrift") : QStringLiteral("Überweisung");
        z.gegenkonto = QStringLiteral("DE12 5001 0517 0648 4898 90");
        z.kategorie = QStringLiteral("Haushalt");
        // Two of every three rows are debits from -12.34 to -62.33 (1234 plus i % 5000 cents).
        // Each row with i % 3 == 0 is a credit of 2500.00.
        z.betrag = betrag(i % 3 ? -(1234 + i % 5000) : 250000);
        // The balance column starts at 10000.00 and falls one cent per row, independent of the
        // amounts.
        z.saldo = betrag(1000000 - i);
        a.zeilen.append(z);
    }
    return a;
}

void BM_Kontoauszug10000Pdf(benchmark::State& state)
{
    // Built outside the timed loop so only the PDF rendering is measured.
    const KontoDruck::Auszug a = auszug(10'000);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const auto pdf = KontoDruck::pdf(a);
        // When pdf yields nothing, the recorded size is 0.
        bytes = pdf ? pdf->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    // The page count comes from one more layout after the loop, so it adds nothing to the timed
    // figure.
    state.counters["seiten"] = KontoDruck::satz(a).seitenzahl();
    // The size of the last iteration's PDF in MiB (bytes divided by 1,048,576).
    state.counters["MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_Kontoauszug10000Pdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Laying out alone, without drawing: the share of the measuring.
void BM_Kontoauszug10000Satz(benchmark::State& state)
{
    const KontoDruck::Auszug a = auszug(10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(KontoDruck::satz(a).seitenzahl());
}
BENCHMARK(BM_Kontoauszug10000Satz)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Kontenbericht1000Pdf(benchmark::State& state)
{
    // Report of 1,000 accounts with bank connection, holder and date shown.
    Kontenbericht::Bericht b;
    b.titel = QStringLiteral("Kontenbericht 2026");
    b.erstelltAm = QDateTime(QDate(2026, 12, 12), QTime(14, 25));
    b.stichtag = QDate(2026, 12, 31);
    b.vergleichstag = QDate(2025, 12, 31);
    b.zeigeBankverbindung = true;
    b.zeigeInhaber = true;
    b.zeigeDatum = true;
    for (int i = 0; i < 1000; ++i) {
        Kontenbericht::Zeile z;
        z.name = QStringLiteral("Konto %1").arg(i + 1);
        z.bank = QStringLiteral("Girokasse Musterstadt");
        z.iban = QStringLiteral("DE02120300000000202051");
        z.bic = QStringLiteral("BYLADEM1001");
        z.inhaber = QStringLiteral("Erika Mustermann");
        // Every tenth account (i % 10 == 0) is in USD and the rest are in EUR, so the report mixes
        // currencies.
        z.waehrung = i % 10 ? QStringLiteral("EUR") : QStringLiteral("USD");
        // The comparison balance rises 37 cents per account from 1000.00, while the balance falls
        // 11 cents per account from 1200.00.
        z.vergleichssaldo = betrag(100000 + i * 37);
        z.saldo = betrag(120000 - i * 11);
        b.zeilen.append(z);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(KontenDruck::pdf(b));
    state.counters["seiten"] = KontenDruck::satz(b).seitenzahl();
}
BENCHMARK(BM_Kontenbericht1000Pdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// One option change in the open print dialog: the statement laid out again and every preview
// page drawn again.
void BM_VorschauNachOptionswechsel(benchmark::State& state)
{
    QPrinter drucker(QPrinter::HighResolution);
    AuszugDruckansicht ansicht(auszug(int(state.range(0))), drucker);
    // Sizing, showing and processing events once lets the first layout and paint happen before
    // timing starts.
    ansicht.resize(500, 700);
    ansicht.show();
    QCoreApplication::processEvents();
    KontoDruck::Optionen o = ansicht.optionen();
    for (auto _ : state) {
        // Toggling the flag means every setzeOptionen call is a real change.
        o.tagessaldo = !o.tagessaldo;
        ansicht.setzeOptionen(o);
        // Processing events inside the iteration lets the re-layout and preview repaint count
        // toward the time.
        QCoreApplication::processEvents();
    }
    state.counters["seiten"] = ansicht.seitenzahl();
}
// state.range(0) gives the row count: a short statement of 300 rows and a long one of 10,000.
BENCHMARK(BM_VorschauNachOptionswechsel)->Arg(300)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

PQ_QT_BENCHMARK_MAIN()

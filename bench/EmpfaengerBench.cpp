// The payee book's table over 20,000 payees, sorted by name, with its view on screen: one
// search keystroke (the filter's term one letter longer, then one shorter) until the view has
// laid out the rows it shows. Target: 16 ms per keystroke.

#include "QtBenchmarkMain.h"
#include "ui/orders/EmpfaengerModell.h"

#include <QApplication>
#include <QTableView>

using namespace pq;

namespace {

QList<Empfaenger> buch(int anzahl)
{
    static const char* const vornamen[] = { "Anna", "Jörg", "Müller", "Schmidt", "Bäckerei", "Stadtwerke", "Özdemir",
        "Hausverwaltung", "Zahnarzt", "Verein" };
    static const char* const orte[] = { "Berlin", "München", "Köln", "Leipzig", "Straße", "GmbH", "e. V." };
    QList<Empfaenger> ergebnis;
    ergebnis.reserve(anzahl);
    for (int i = 0; i < anzahl; ++i) {
        Empfaenger e;
        e.id = QStringLiteral("E%1").arg(i);
        e.name = QString::fromUtf8(vornamen[i % 10]) + u' ' + QString::fromUtf8(orte[(i / 10) % 7]) + u' '
            + QString::number(i);
        e.iban = QStringLiteral("DE%1370400440532%2").arg(10 + i % 89).arg(i % 1000000, 6, 10, QChar(u'0'));
        if (i % 3 == 0)
            e.bic = QStringLiteral("COBADEFFXXX");
        e.anzahl = i % 17;
        e.zuletzt = QDateTime(QDate(2020, 1, 1).addDays(i % 2000), QTime(12, 0));
        ergebnis.append(e);
    }
    return ergebnis;
}

void Suchtaste(benchmark::State& state)
{
    EmpfaengerTabelle tabelle;
    tabelle.setzeBuch(buch(20'000));
    EmpfaengerFilter filter;
    filter.setSourceModel(&tabelle);
    filter.sort(0, Qt::AscendingOrder);
    QTableView ansicht;
    ansicht.setModel(&filter);
    ansicht.setSortingEnabled(true);
    ansicht.resize(900, 600);
    ansicht.show();
    QApplication::processEvents();
    filter.setzeSuche(QStringLiteral("mü"));
    QApplication::processEvents();
    bool laenger = true;
    for (auto _ : state) {
        filter.setzeSuche(laenger ? QStringLiteral("mül") : QStringLiteral("mü"));
        laenger = !laenger;
        QApplication::processEvents();
        ansicht.viewport()->repaint();
        benchmark::DoNotOptimize(filter.rowCount());
    }
    state.counters["zeilen"] = double(tabelle.rowCount());
}
BENCHMARK(Suchtaste)->Unit(benchmark::kMillisecond);

} // namespace

PQ_QT_BENCHMARK_MAIN()

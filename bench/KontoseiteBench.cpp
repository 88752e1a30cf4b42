// The account page over one account with 100,000 postings of five years: one keystroke in the
// search field end to end (filter, model reset, list layout, paint of the visible rows), opening
// the page, scrolling to the end and opening a row.

#include "DatenbankGenerator.h"
#include "platform/Einstellungen.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/Umsatzliste.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace pq;

namespace {

const BankAccount& konto()
{
    static const BankAccount k = [] {
        bench::DatenbankGenerator generator;
        bench::DatenbankGenerator::Optionen optionen;
        optionen.umsaetzeJeKonto = 100'000;
        optionen.von = QDate(2021, 12, 12);
        optionen.bis = QDate(2026, 12, 11);
        return generator.konto(1, optionen);
    }();
    return k;
}

struct Aufbau
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("e.conf")) };
    UIState ui;
    std::unique_ptr<Kontoseite> seite;

    Aufbau()
    {
        einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
        // Everything shown: the hardest case for every keystroke.
        einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, 0);
    }

    void oeffne()
    {
        seite = std::make_unique<Kontoseite>(new KontoseiteModell(ui, einstellungen, {}));
        seite->modell().setzeKonto(konto());
        seite->resize(1100, 800);
        seite->show();
        zeichne();
    }

    void zeichne()
    {
        QCoreApplication::processEvents();
        seite->liste()->viewport()->repaint();
    }
};

void BM_Suchtaste(benchmark::State& state)
{
    Aufbau a;
    a.oeffne();
    const QStringList folge { QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("rew"), QStringLiteral("rewe"),
        QStringLiteral("rew"), QStringLiteral("re"), QStringLiteral("r"), QString() };
    qsizetype i = 0;
    // Where the time of a keystroke goes: filter and model reset, list layout, painting.
    double filtern = 0, layout = 0, malen = 0;
    QElapsedTimer uhr;
    for (auto _ : state) {
        PostingFilter f = a.seite->modell().filter();
        f.searchText = folge[i++ % folge.size()];
        uhr.start();
        a.seite->modell().setzeFilter(f);
        filtern += uhr.nsecsElapsed() / 1e6;
        uhr.start();
        QCoreApplication::processEvents();
        layout += uhr.nsecsElapsed() / 1e6;
        uhr.start();
        a.seite->liste()->viewport()->repaint();
        malen += uhr.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(a.seite->liste()->model()->rowCount());
    }
    state.counters["zeilen"] = double(konto().postings.size());
    state.counters["filtern_ms"] = filtern / double(state.iterations());
    state.counters["layout_ms"] = layout / double(state.iterations());
    state.counters["malen_ms"] = malen / double(state.iterations());
}
BENCHMARK(BM_Suchtaste)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SeiteOeffnen(benchmark::State& state)
{
    Aufbau a;
    for (auto _ : state) {
        a.oeffne();
        state.PauseTiming();
        a.seite.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SeiteOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AnsEnde(benchmark::State& state)
{
    Aufbau a;
    a.oeffne();
    for (auto _ : state) {
        QScrollBar* balken = a.seite->liste()->verticalScrollBar();
        balken->setValue(balken->maximum());
        a.zeichne();
        state.PauseTiming();
        balken->setValue(0);
        a.zeichne();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AnsEnde)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ZeileOeffnen(benchmark::State& state)
{
    Aufbau a;
    a.oeffne();
    Umsatzliste& liste = *a.seite->liste();
    const QString id = liste.model()->index(3, 0).data(Umsatzlistenmodell::kennungRolle).toString();
    for (auto _ : state) {
        a.seite->modell().klick(id); // opens
        a.zeichne();
        state.PauseTiming();
        a.seite->modell().klick(id); // closes
        a.zeichne();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZeileOeffnen)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

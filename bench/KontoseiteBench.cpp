// The account page over one account with 100,000 postings of five years: one keystroke in the
// search field end to end (filter, model reset, list layout, paint of the visible rows), opening
// the page, scrolling to the end, opening a row and choosing a period.

#include "DatenbankGenerator.h"
#include "QtBenchmarkMain.h"
#include "platform/Einstellungen.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/Umsatzliste.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

#include <ctime>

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

// CPU time of this thread in milliseconds: the machine is shared, wall time says little.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Aufbau
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("e.conf")) };
    UIState ui;
    std::unique_ptr<Kontoseite> seite;

    // Everything shown (the hardest case for every keystroke), or the period a page opens with.
    explicit Aufbau(bool alles = true)
    {
        einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
        einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, alles ? 0 : -1);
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

// Argument 0: every posting shown; 1: the period the page opens with (this year).
void BM_Suchtaste(benchmark::State& state)
{
    Aufbau a(state.range(0) == 0);
    a.oeffne();
    const QStringList folge { QStringLiteral("r"), QStringLiteral("re"), QStringLiteral("rew"), QStringLiteral("rewe"),
        QStringLiteral("rew"), QStringLiteral("re"), QStringLiteral("r"), QString() };
    qsizetype i = 0;
    // Where the CPU time of a keystroke goes: filter and model reset, list layout, painting.
    double filtern = 0, layout = 0, malen = 0;
    for (auto _ : state) {
        PostingFilter f = a.seite->modell().filter();
        f.searchText = folge[i++ % folge.size()];
        double t = cpuMs();
        a.seite->modell().setzeFilter(f);
        filtern += cpuMs() - t;
        t = cpuMs();
        QCoreApplication::processEvents();
        layout += cpuMs() - t;
        t = cpuMs();
        a.seite->liste()->viewport()->repaint();
        malen += cpuMs() - t;
        benchmark::DoNotOptimize(a.seite->liste()->model()->rowCount());
    }
    state.counters["zeilen"] = double(a.seite->liste()->model()->rowCount());
    state.counters["filtern_ms"] = filtern / double(state.iterations());
    state.counters["layout_ms"] = layout / double(state.iterations());
    state.counters["malen_ms"] = malen / double(state.iterations());
}
BENCHMARK(BM_Suchtaste)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

// Choosing a period in the menu, list and chart: argument 0 this year, 1 a month and a year in
// the past, whose chart starts from the balance of their last day (a pass over the postings).
void BM_ZeitraumWaehlen(benchmark::State& state)
{
    Aufbau a(false);
    a.oeffne();
    using P = PostingFilter::Period;
    const QList<P> folge = state.range(0) == 0 ? QList<P> { P::currentYears(1), P::days(90) }
                                               : QList<P> { P::month(2025, 5), P::year(2023) };
    qsizetype i = 0;
    for (auto _ : state) {
        PostingFilter f = a.seite->modell().filter();
        f.period = folge[i++ % folge.size()];
        a.seite->modell().setzeFilter(f);
        benchmark::DoNotOptimize(a.seite->modell().chartPoints().size());
        a.zeichne();
    }
}
BENCHMARK(BM_ZeitraumWaehlen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

PQ_QT_BENCHMARK_MAIN()

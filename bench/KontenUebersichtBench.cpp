// The overview page of the account tree's root with 50, 500 and 2,000 accounts in groups of
// 25, each with 50 postings: opening the page until its first screen is painted, and one
// account's new balance (as a merged fetch brings it) until the page shows it, as the main
// window passes it: the new group value compared with the old one and handed over.

#include "DatenbankGenerator.h"
#include "QtBenchmarkMain.h"
#include "platform/Einstellungen.h"
#include "ui/sidebar/KontenUebersichtView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <ctime>
#include <map>

using namespace pq;

namespace {

const AccountGroup& baum(int konten)
{
    static std::map<int, AccountGroup> baeume;
    auto it = baeume.find(konten);
    if (it != baeume.end())
        return it->second;
    bench::DatenbankGenerator generator;
    bench::DatenbankGenerator::Optionen optionen;
    optionen.umsaetzeJeKonto = 50;
    AccountGroup root = AccountGroup::leereWurzel();
    for (int g = 0; g * 25 < konten; ++g) {
        AccountGroup gruppe { QStringLiteral("g%1").arg(g), QStringLiteral("Gruppe %1").arg(g), std::nullopt,
            std::nullopt, {}, {} };
        for (int k = g * 25; k < std::min(konten, (g + 1) * 25); ++k)
            gruppe.accounts.append(generator.konto(k, optionen));
        root.groups.append(gruppe);
    }
    return baeume.emplace(konten, root).first->second;
}

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Seite
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("e.conf")) };
    std::unique_ptr<KontenUebersichtView> view;

    void oeffne(const AccountGroup& gruppe)
    {
        view = std::make_unique<KontenUebersichtView>(new KontenUebersichtModell(einstellungen, {}));
        view->resize(900, 800);
        view->modell().setzeGruppe(gruppe);
        view->show();
        zeige();
    }
    // As the main window does on every change of the store; then the window paints what the
    // change marked, as its event loop does (a forced repaint of the whole page would paint
    // every card on screen, which no change does).
    void gib(const AccountGroup& gruppe)
    {
        if (!(view->modell().gruppe() == gruppe))
            view->modell().setzeGruppe(gruppe);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void zeige()
    {
        QCoreApplication::processEvents();
        view->repaint();
    }
};

void BM_UebersichtOeffnen(benchmark::State& state)
{
    const AccountGroup& g = baum(int(state.range(0)));
    Seite s;
    for (auto _ : state) {
        s.oeffne(g);
        state.PauseTiming();
        s.view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UebersichtOeffnen)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

// An account in the middle of the tree gets a new balance; the page is scrolled to the middle,
// so the changed card is on screen. CPU time of the GUI thread, the longest change reported.
void BM_KontoGeaendert(benchmark::State& state)
{
    AccountGroup g = baum(int(state.range(0)));
    Seite s;
    s.oeffne(g);
    QScrollArea* rolle = s.view->findChild<QScrollArea*>(QStringLiteral("uebersichtsliste"));
    rolle->verticalScrollBar()->setValue(rolle->verticalScrollBar()->maximum() / 2);
    s.zeige();
    const int mitte = int(g.groups.size()) / 2;
    int n = 0;
    double laengste = 0;
    for (auto _ : state) {
        BankAccount& k = g.groups[mitte].accounts[0];
        k.balance = Decimal(++n);
        const double t = cpuMs();
        s.gib(g);
        laengste = std::max(laengste, cpuMs() - t);
    }
    state.counters["laengste_ms"] = laengste;
}
BENCHMARK(BM_KontoGeaendert)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

PQ_QT_BENCHMARK_MAIN()

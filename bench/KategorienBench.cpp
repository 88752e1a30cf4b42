// The category pages over 100,000 postings in 20 accounts, 30,000 of them in one category: a
// search keystroke on that category's postings end to end (filter, model reset, list layout,
// paint of the visible rows), opening its page, and the overview of all categories rebuilt
// after the choice of "Alle" over all accounts.

#include "DatenbankGenerator.h"
#include "QtBenchmarkMain.h"
#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "ui/account/Umsatzliste.h"
#include "ui/categories/KategorienUebersicht.h"
#include "ui/categories/Kategorieumsaetze.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <ctime>
#include <memory>

using namespace pq;

namespace {

const QList<Category>& kategorien()
{
    static const QList<Category> liste = [] {
        QList<Category> k;
        for (int i = 0; i < 10; ++i)
            k.append(Category::neu(QStringLiteral("k%1").arg(i), QStringLiteral("Kategorie %1").arg(i)));
        return k;
    }();
    return liste;
}

// 20 accounts of 5,000 postings over five years; in each, three postings of ten belong to "k0",
// five to one of the others, two to none.
const QList<BankAccount>& konten()
{
    static const QList<BankAccount> liste = [] {
        bench::DatenbankGenerator generator;
        bench::DatenbankGenerator::Optionen optionen;
        optionen.umsaetzeJeKonto = 5'000;
        optionen.kategorisiertProzent = 0;
        optionen.von = QDate(2021, 12, 12);
        optionen.bis = QDate(2026, 12, 11);
        QList<BankAccount> k;
        for (int n = 1; n <= 20; ++n) {
            BankAccount konto = generator.konto(n, optionen);
            for (qsizetype i = 0; i < konto.postings.size(); ++i) {
                const int rest = int(i % 10);
                if (rest < 3)
                    konto.postings[i].categoryID = QStringLiteral("k0");
                else if (rest < 8)
                    konto.postings[i].categoryID = QStringLiteral("k%1").arg(1 + (i / 10) % 9);
                else
                    konto.postings[i].categoryID.reset();
            }
            k.append(konto);
        }
        return k;
    }();
    return liste;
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
    std::unique_ptr<Kategorieumsaetze> seite;

    Aufbau() { einstellungen.registriereStandardwerte(Einstellungen::standardwerte()); }

    void oeffne()
    {
        auto* modell = new KategorieumsaetzeModell(kategorien().first(), ui, einstellungen, {});
        modell->setzeKategorien(kategorien());
        modell->setzeKonten(konten());
        seite = std::make_unique<Kategorieumsaetze>(modell);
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
    state.counters["umsaetze"] = double(a.seite->modell().insgesamt());
    state.counters["filtern_ms"] = filtern / double(state.iterations());
    state.counters["layout_ms"] = layout / double(state.iterations());
    state.counters["malen_ms"] = malen / double(state.iterations());
    state.counters["cpu_ms"] = (filtern + layout + malen) / double(state.iterations());
}
BENCHMARK(BM_Suchtaste)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SeiteOeffnen(benchmark::State& state)
{
    Aufbau a;
    for (auto _ : state) {
        const double t = cpuMs();
        a.oeffne();
        state.counters["cpu_ms"] = cpuMs() - t;
        state.PauseTiming();
        a.seite.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SeiteOeffnen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The period chooser set to "Alle" (all accounts chosen), rows and chart rebuilt and painted;
// between rounds it goes back to "Dieses Jahr", untimed.
void BM_UebersichtAlle(benchmark::State& state)
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("e.conf")) };
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    UIState ui;
    const QDateTime jetzt(QDate(2026, 12, 11), QTime(12, 0));
    KategorienUebersicht seite(kategorien(), konten(), ui, einstellungen, {}, [jetzt] { return jetzt; });
    seite.resize(1100, 800);
    seite.show();
    QCoreApplication::processEvents();
    QComboBox* zeitraum = seite.zeitraumWahl();
    const int alle = zeitraum->findData(KategorienUebersichtModell::id(KategorienUebersichtModell::Zeitraum::alles));
    const int diesesJahr
        = zeitraum->findData(KategorienUebersichtModell::id(KategorienUebersichtModell::Zeitraum::diesesJahr));
    double summe = 0;
    for (auto _ : state) {
        const double t = cpuMs();
        zeitraum->setCurrentIndex(alle);
        QCoreApplication::processEvents();
        seite.repaint();
        summe += cpuMs() - t;
        state.PauseTiming();
        zeitraum->setCurrentIndex(diesesJahr);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = summe / double(state.iterations());
    state.counters["zeilen"] = double(seite.modell().stand().zeilen.size());
}
BENCHMARK(BM_UebersichtAlle)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

PQ_QT_BENCHMARK_MAIN()

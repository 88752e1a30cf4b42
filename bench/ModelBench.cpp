// The posting list's work on 100,000 postings of one account: preparing the list once per
// account revision, then one filter change (a keystroke in the search field) against it,
// and the one-shot day grouping with closing balances.

#include "BenchmarkMain.h"
#include "DatenbankGenerator.h"

#include "model/PostingGrouping.h"
#include "model/Umsatzfilter.h"

#include <benchmark/benchmark.h>

using namespace pq;

namespace {

const QTimeZone& berlin()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

const QList<Posting>& umsaetze()
{
    static const QList<Posting> liste = [] {
        bench::DatenbankGenerator generator;
        bench::DatenbankGenerator::Optionen optionen;
        QList<Posting> r;
        r.reserve(100'000);
        for (int i = 0; i < 100'000; ++i)
            r.append(generator.umsatz(optionen));
        return r;
    }();
    return liste;
}

const Umsatzfilter& vorbereitet()
{
    static const Umsatzfilter index = [] {
        Umsatzfilter u(umsaetze(), berlin());
        u.anzahl(PostingFilter { QStringLiteral("x") }); // folds the search texts once
        return u;
    }();
    return index;
}

const QDateTime jetzt = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);

PostingFilter filter(int art)
{
    PostingFilter f;
    switch (art) {
    case 1:
        f.searchText = QStringLiteral("miete");
        break;
    case 2:
        f.searchText = QStringLiteral("müller rewe");
        break;
    case 3:
        f.period = PostingFilter::Period::year(2024);
        f.status = PostingFilter::Status::booked;
        f.amount = PostingFilter::Amount::outgoing;
        f.categoryID = QString();
        f.searchText = QStringLiteral("e");
        break;
    default:
        break;
    }
    return f;
}

void melde(benchmark::State& state)
{
    state.counters["Umsaetze"] = static_cast<double>(umsaetze().size());
}

// Building the per-revision cache: ordering, days, day sums and both foldings of every text.
void BM_Vorbereiten(benchmark::State& state)
{
    for (auto _ : state) {
        Umsatzfilter u(umsaetze(), berlin());
        benchmark::DoNotOptimize(u.anzahl(PostingFilter { QStringLiteral("x") }, jetzt));
    }
    melde(state);
}

// What an unlock prepares for every account: the ordering, the days and their sums, no
// search texts.
void BM_Oeffnen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Umsatzfilter(umsaetze(), berlin()));
    melde(state);
}

// One keystroke: the day sections (as indexes, what the list model takes) with closing
// balances for a changed filter.
void BM_Tastendruck(benchmark::State& state)
{
    const Umsatzfilter& u = vorbereitet();
    const PostingFilter f = filter(static_cast<int>(state.range(0)));
    qsizetype tage = 0;
    for (auto _ : state) {
        const QList<Umsatzfilter::Abschnitt> ergebnis = u.abschnitte(f, Decimal(1000), QStringLiteral("EUR"), jetzt);
        tage = ergebnis.size();
        benchmark::DoNotOptimize(ergebnis.constData());
    }
    melde(state);
    state.counters["Tage"] = static_cast<double>(tage);
}

// The plain filter without a cache, posting by posting (folds every text each time).
void BM_FilterOhneCache(benchmark::State& state)
{
    const PostingFilter f = filter(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const PostingFilter::Pruefung pruefung(f, jetzt, berlin());
        qsizetype n = 0;
        for (const Posting& p : umsaetze())
            n += pruefung.passt(p) ? 1 : 0;
        benchmark::DoNotOptimize(n);
    }
    melde(state);
}

// One-shot day grouping with closing balances, as a print-out calls it.
void BM_NachTagen(benchmark::State& state)
{
    for (auto _ : state) {
        const QList<PostingDay> tage
            = PostingGrouping::byDay(umsaetze(), {}, Decimal(1000), QStringLiteral("EUR"), jetzt, berlin());
        benchmark::DoNotOptimize(tage.constData());
    }
    melde(state);
}

} // namespace

BENCHMARK(BM_Vorbereiten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oeffnen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tastendruck)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOhneCache)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NachTagen)->Unit(benchmark::kMillisecond);

PQ_BENCHMARK_MAIN()

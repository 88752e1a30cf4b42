// Throughput of the statement readers on 100,000 generated postings per document.

#include "StatementGenerator.h"
#include "formats/bank/Camt053.h"
#include "formats/bank/MT940.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int anzahl = 100'000;

void mt940Lesen(benchmark::State& state)
{
    const QByteArray daten = pq::bench::mt940Auszug(anzahl);
    for (auto _ : state) {
        const pq::MT940::Ergebnis e = pq::MT940::lies(daten);
        benchmark::DoNotOptimize(e.auszuege.first().umsaetze.size());
    }
    state.counters["Umsaetze/s"] = benchmark::Counter(double(anzahl), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(daten.size()) / 1e6;
}
BENCHMARK(mt940Lesen)->Unit(benchmark::kMillisecond);

void camt053Lesen(benchmark::State& state)
{
    const QByteArray daten = pq::bench::camt053Auszug(anzahl);
    for (auto _ : state) {
        const pq::Camt053::Ergebnis e = pq::Camt053::lies(daten);
        benchmark::DoNotOptimize(e.auszuege.first().umsaetze.size());
    }
    state.counters["Umsaetze/s"] = benchmark::Counter(double(anzahl), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(daten.size()) / 1e6;
}
BENCHMARK(camt053Lesen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

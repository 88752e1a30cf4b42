// Throughput of the statement readers on 100,000 generated postings per document.

#include "BenchmarkMain.h"
#include "StatementGenerator.h"
#include "formats/bank/Camt053.h"
#include "formats/bank/Lesehilfen.h"
#include "formats/bank/MT940.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

namespace {

// Postings per generated document. Each benchmark uses it both to build its input and as the
// per-iteration count behind the Umsaetze/s rate.
constexpr int anzahl = 100'000;

void mt940Lesen(benchmark::State& state)
{
    // Generated once, before the timed loop, so generating the input is not part of the
    // measurement.
    const QByteArray daten = pq::bench::mt940Auszug(anzahl);
    for (auto _ : state) {
        const pq::MT940::Ergebnis e = pq::MT940::lies(daten);
        // Using the posting count of the first statement keeps the parse from being optimised
        // away. first() requires the reader to return at least one statement.
        benchmark::DoNotOptimize(e.auszuege.first().umsaetze.size());
    }
    // kIsIterationInvariantRate multiplies the value by the iterations and divides by elapsed
    // time. For example, 100,000 postings at 50 ms per iteration gives 2,000,000 per second.
    state.counters["Umsaetze/s"] = benchmark::Counter(double(anzahl), benchmark::Counter::kIsIterationInvariantRate);
    // Input size in decimal megabytes (1e6 bytes), the same for every iteration.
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

// The floor for the camt reader: libxml2's SAX parser over the same bytes, set up as the
// reader sets it up, every callback empty.
void libxml2SaxLauf(benchmark::State& state)
{
    const QByteArray daten = pq::bench::camt053Auszug(anzahl);
    xmlSAXHandler sax;
    // Fills the handler with libxml2's SAX2 defaults. The element and text callbacks below are
    // then replaced with no-ops; captureless lambdas convert to the plain function pointers the
    // struct holds.
    xmlSAXVersion(&sax, 2);
    sax.startElementNs
        = [](void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**) {};
    sax.endElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*) {};
    sax.characters = [](void*, const xmlChar*, int) {};
    sax.ignorableWhitespace = sax.characters;
    for (auto _ : state) {
        // A new context is made and closed in every iteration, so each parse starts from the first
        // byte.
        xmlParserCtxtPtr ctxt = pq::lesehilfen::xmlParser(daten, sax);
        xmlParseDocument(ctxt);
        // Reading wellFormed keeps the parse alive for the optimiser; its value is not checked.
        benchmark::DoNotOptimize(ctxt->wellFormed);
        pq::lesehilfen::xmlSchliessen(ctxt);
    }
    state.counters["Umsaetze/s"] = benchmark::Counter(double(anzahl), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(daten.size()) / 1e6;
}
BENCHMARK(libxml2SaxLauf)->Unit(benchmark::kMillisecond);

} // namespace

PQ_BENCHMARK_MAIN()

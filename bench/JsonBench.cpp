// Encoding and decoding the whole database document, as every save and every unlock does.

#include "DatenbankGenerator.h"

#include <benchmark/benchmark.h>

using namespace pq;

namespace {

const Database& beispiel()
{
    static const Database db = bench::DatenbankGenerator().datenbank();
    return db;
}

const QByteArray& beispielText()
{
    static const QByteArray text = json::encode(beispiel());
    return text;
}

qsizetype umsatzAnzahl()
{
    qsizetype n = 0;
    for (const BankAccount& konto : beispiel().root.allAccounts())
        n += konto.postings.size();
    return n;
}

void melde(benchmark::State& state, qsizetype bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["Umsaetze"] = static_cast<double>(umsatzAnzahl());
}

void BM_Kodieren(benchmark::State& state)
{
    const Database& db = beispiel();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = json::encode(db);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    melde(state, bytes);
}

void BM_Dekodieren(benchmark::State& state)
{
    const QByteArray& text = beispielText();
    for (auto _ : state) {
        Database db = json::decode<Database>(text);
        benchmark::DoNotOptimize(db);
    }
    melde(state, text.size());
}

// The parse alone, to tell the JSON reader's share from the records' share of decoding.
void BM_NurParsen(benchmark::State& state)
{
    const QByteArray& text = beispielText();
    for (auto _ : state) {
        json::Value wert = json::parse(text);
        benchmark::DoNotOptimize(wert);
    }
    melde(state, text.size());
}

} // namespace

BENCHMARK(BM_Kodieren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dekodieren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurParsen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

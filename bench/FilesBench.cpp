// Posting files: 100,000 generated postings written in each export format, and the CSV
// import and the OFX reader on what the writers produced.

#include "DatenbankGenerator.h"
#include "formats/files/CSVExport.h"
#include "formats/files/Camt053Export.h"
#include "formats/files/MT940Export.h"
#include "formats/files/OFX.h"
#include "formats/files/OFXExport.h"
#include "model/MoneyMoneyImport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int anzahl = 100'000;

struct Daten
{
    QList<pq::BankAccount> konten;
    QList<pq::Category> kategorien;
};

// One account with 100,000 realistic postings (names, purposes, IBANs, categories).
const Daten& daten()
{
    static const Daten d = [] {
        pq::bench::DatenbankGenerator generator;
        pq::bench::DatenbankGenerator::Optionen optionen;
        optionen.konten = 1;
        optionen.umsaetzeJeKonto = anzahl;
        const pq::Database db = generator.datenbank(optionen);
        Daten ergebnis;
        ergebnis.konten = db.root.allAccounts();
        ergebnis.kategorien = db.categories.value_or(QList<pq::Category>());
        return ergebnis;
    }();
    return d;
}

void proUmsatz(benchmark::State& state, qsizetype bytes)
{
    state.counters["Umsaetze/s"] = benchmark::Counter(double(anzahl), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB"] = double(bytes) / 1e6;
}

void csvSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    qsizetype groesse = 0;
    for (auto _ : state) {
        const QString text = pq::CSVExport::text(d.konten, d.kategorien);
        groesse = text.toUtf8().size();
        benchmark::DoNotOptimize(groesse);
    }
    proUmsatz(state, groesse);
}
BENCHMARK(csvSchreiben)->Unit(benchmark::kMillisecond);

void mt940Schreiben(benchmark::State& state)
{
    const Daten& d = daten();
    qsizetype groesse = 0;
    for (auto _ : state) {
        const QByteArray bytes = pq::MT940Export::daten(d.konten);
        groesse = bytes.size();
        benchmark::DoNotOptimize(groesse);
    }
    proUmsatz(state, groesse);
}
BENCHMARK(mt940Schreiben)->Unit(benchmark::kMillisecond);

void camtSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    const auto fassung = static_cast<pq::Camt053Export::Fassung>(state.range(0));
    qsizetype groesse = 0;
    for (auto _ : state) {
        const QByteArray bytes = pq::Camt053Export::xml(d.konten, fassung).toUtf8();
        groesse = bytes.size();
        benchmark::DoNotOptimize(groesse);
    }
    proUmsatz(state, groesse);
}
BENCHMARK(camtSchreiben)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ofxSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    const auto fassung = static_cast<pq::OFXExport::Fassung>(state.range(0));
    qsizetype groesse = 0;
    for (auto _ : state) {
        const QByteArray bytes = pq::OFXExport::daten(d.konten, fassung);
        groesse = bytes.size();
        benchmark::DoNotOptimize(groesse);
    }
    proUmsatz(state, groesse);
}
BENCHMARK(ofxSchreiben)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void csvImport(benchmark::State& state)
{
    const Daten& d = daten();
    const QString text = pq::CSVExport::text(d.konten, d.kategorien);
    for (auto _ : state) {
        const pq::MoneyMoneyImport::Ergebnis e = pq::MoneyMoneyImport::parse(text, d.kategorien);
        benchmark::DoNotOptimize(e.umsaetze.size());
    }
    proUmsatz(state, text.toUtf8().size());
}
BENCHMARK(csvImport)->Unit(benchmark::kMillisecond);

void ofxLesen(benchmark::State& state)
{
    const Daten& d = daten();
    const auto fassung = static_cast<pq::OFXExport::Fassung>(state.range(0));
    const QByteArray bytes = pq::OFXExport::daten(d.konten, fassung);
    for (auto _ : state) {
        const pq::OFX::Ergebnis e = pq::OFX::lies(bytes);
        benchmark::DoNotOptimize(e.auszuege.first().umsaetze.size());
    }
    proUmsatz(state, bytes.size());
}
BENCHMARK(ofxLesen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

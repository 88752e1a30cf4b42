// Store operations over a large account: merging a fetch of 500 new postings into an account
// of 100,000 postings, and applying the categories' rules to 100,000 postings. The database
// stays locked, so no write runs and the figures show the work done on the GUI thread.

#include "DatenbankGenerator.h"
#include "platform/Arbeitsspeicher.h"

#include "platform/Einstellungen.h"
#include "store/AccountStore.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace pq;

namespace {

const bench::DatenbankGenerator::Optionen& gross()
{
    static const bench::DatenbankGenerator::Optionen o = [] {
        bench::DatenbankGenerator::Optionen x;
        x.konten = 1;
        x.umsaetzeJeKonto = 100'000;
        return x;
    }();
    return o;
}

// The stored account and a fetch of the same account with 500 postings after the stored ones.
struct Daten
{
    BankAccount gespeichert;
    BankAccount abruf;
    QList<Category> kategorien;
};

const Daten& daten()
{
    static const Daten d = [] {
        bench::DatenbankGenerator gen;
        Daten x;
        x.gespeichert = gen.konto(0, gross());
        x.kategorien
            = gen.datenbank(bench::DatenbankGenerator::Optionen { 1, 1 }).categories.value_or(QList<Category> {});
        bench::DatenbankGenerator::Optionen spaeter = gross();
        spaeter.von = QDate(2026, 1, 1);
        spaeter.bis = QDate(2026, 2, 28);
        x.abruf = x.gespeichert;
        x.abruf.postings.clear();
        for (int i = 0; i < 500; ++i)
            x.abruf.postings.append(gen.umsatz(spaeter));
        std::stable_sort(x.abruf.postings.begin(), x.abruf.postings.end(),
            [](const Posting& a, const Posting& b) { return a.bookingDate > b.bookingDate; });
        return x;
    }();
    return d;
}

// A store holding the one account, with no database open: no write runs.
struct Umgebung
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(QStringLiteral("einstellungen.conf")) };
    AccountStore store { einstellungen };

    explicit Umgebung(const BankAccount& konto)
    {
        store.lege(QList<BankAccount> { konto }, QStringLiteral("Bank"));
        // The continuations of the futures no one waits for.
        QCoreApplication::processEvents();
    }
};

void AbrufZusammenfuehren(benchmark::State& state)
{
    qsizetype umsaetze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto u = std::make_unique<Umgebung>(daten().gespeichert);
        state.ResumeTiming();
        benchmark::DoNotOptimize(u->store.uebernehme(QList<BankAccount> { daten().abruf }, QStringLiteral("Bank")));
        state.PauseTiming();
        QCoreApplication::processEvents();
        umsaetze = u->store.accounts().value(0).postings.size();
        u.reset();
        state.ResumeTiming();
    }
    state.counters["Umsaetze"] = static_cast<double>(umsaetze);
}
BENCHMARK(AbrufZusammenfuehren)->Unit(benchmark::kMillisecond);

void RegelnAnwenden(benchmark::State& state)
{
    BankAccount ohne = daten().gespeichert;
    for (Posting& p : ohne.postings)
        p.categoryID.reset();
    qsizetype zugeordnet = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto u = std::make_unique<Umgebung>(ohne);
        for (const Category& k : daten().kategorien) {
            u->store.addCategory(k.name, k.colorName);
            Category mitRegeln = u->store.categories().last();
            mitRegeln.rules = k.rules;
            u->store.updateCategory(mitRegeln);
        }
        QCoreApplication::processEvents();
        state.ResumeTiming();
        benchmark::DoNotOptimize(u->store.applyRules());
        state.PauseTiming();
        QCoreApplication::processEvents();
        zugeordnet = 0;
        for (const Posting& p : u->store.accounts().value(0).postings)
            zugeordnet += p.categoryID.has_value();
        u.reset();
        state.ResumeTiming();
    }
    state.counters["zugeordnet"] = static_cast<double>(zugeordnet);
}
BENCHMARK(RegelnAnwenden)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    pq::Arbeitsspeicher::richteEin();
    // Never the user's own database or settings.
    QTemporaryDir heim;
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME" })
        qputenv(name, (heim.path() + u'/' + QString::fromLatin1(name)).toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The sidebar's tree model over 500 accounts in 40 groups with 100,000 postings: building it,
// updating it after one account changed, and reading the filed statements' counts; and beside
// them 2,000 templates in 200 folders: building it, updating it after one template moved.

#include "DatenbankGenerator.h"
#include "platform/Arbeitsspeicher.h"
#include "store/Kontoauszugsablage.h"
#include "ui/sidebar/SidebarModell.h"
#include "ui/sidebar/VorlagenZweig.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace pq;

namespace {

AccountGroup baum()
{
    bench::DatenbankGenerator generator;
    bench::DatenbankGenerator::Optionen optionen;
    optionen.umsaetzeJeKonto = 200;
    AccountGroup root = AccountGroup::leereWurzel();
    for (int g = 0; g < 40; ++g) {
        AccountGroup gruppe { QStringLiteral("g%1").arg(g), QStringLiteral("Gruppe %1").arg(g), std::nullopt,
            std::nullopt, {}, {} };
        for (int k = 0; k < 500 / 40 + (g < 500 % 40 ? 1 : 0); ++k)
            gruppe.accounts.append(generator.konto(g * 100 + k, optionen));
        root.groups.append(gruppe);
    }
    return root;
}

const AccountGroup& geteilterBaum()
{
    static const AccountGroup b = baum();
    return b;
}

SidebarModell::Eingaben eingaben(const AccountGroup& root)
{
    SidebarModell::Eingaben e;
    e.root = root;
    return e;
}

void Aufbau(benchmark::State& state)
{
    const SidebarModell::Eingaben e = eingaben(geteilterBaum());
    for (auto _ : state) {
        SidebarModell modell;
        modell.setze(e);
        benchmark::DoNotOptimize(modell.rowCount());
    }
    state.counters["konten"] = double(geteilterBaum().allAccounts().size());
}
BENCHMARK(Aufbau)->Unit(benchmark::kMillisecond);

void EinKontoGeaendert(benchmark::State& state)
{
    SidebarModell modell;
    AccountGroup root = geteilterBaum();
    modell.setze(eingaben(root));
    int n = 0;
    for (auto _ : state) {
        // As the store hands it over: a new tree value with one balance changed.
        root.groups[17].accounts[3].balance = Decimal(++n);
        modell.setze(eingaben(root));
    }
}
BENCHMARK(EinKontoGeaendert)->Unit(benchmark::kMillisecond);

// 200 folders, 20 on the top level with 9 below each, and 2,000 templates spread over them
// and the top level.
SidebarModell::Eingaben mitVorlagen(const AccountGroup& root)
{
    SidebarModell::Eingaben e = eingaben(root);
    for (int i = 0; i < 200; ++i) {
        Vorlagenordner o;
        o.name = QStringLiteral("Ordner %1").arg(i);
        if (i % 10)
            o.elternID = e.vorlagenordner[i - i % 10].id;
        e.vorlagenordner.append(o);
    }
    for (int i = 0; i < 2000; ++i) {
        Vorlage v;
        v.name = QStringLiteral("Vorlage %1").arg((i * 7919) % 2000);
        if (i % 11)
            v.ordnerID = e.vorlagenordner[i % 200].id;
        v.auftrag.empfaenger = QStringLiteral("Empfänger %1").arg(i);
        e.vorlagen.append(v);
    }
    e.vorlagenLeer = false;
    return e;
}

void AufbauMitVorlagen(benchmark::State& state)
{
    const SidebarModell::Eingaben e = mitVorlagen(geteilterBaum());
    for (auto _ : state) {
        SidebarModell modell;
        modell.setze(e);
        benchmark::DoNotOptimize(modell.rowCount());
    }
}
BENCHMARK(AufbauMitVorlagen)->Unit(benchmark::kMillisecond);

// The template rows alone, without the model's comparison.
void Vorlagenzeilen(benchmark::State& state)
{
    const SidebarModell::Eingaben e = mitVorlagen(AccountGroup::leereWurzel());
    for (auto _ : state)
        benchmark::DoNotOptimize(VorlagenZweig::zeilen(e).size());
}
BENCHMARK(Vorlagenzeilen)->Unit(benchmark::kMillisecond);

// The template rows after one template moved, with the cache of unchanged levels.
void VorlagenzeilenNachVerschieben(benchmark::State& state)
{
    SidebarModell::Eingaben e = mitVorlagen(AccountGroup::leereWurzel());
    VorlagenZweig::Vorrat vorrat;
    VorlagenZweig::zeilen(e.vorlagen, e.vorlagenordner, &vorrat);
    int n = 0;
    for (auto _ : state) {
        e.vorlagen[1234].ordnerID = e.vorlagenordner[++n % 200].id;
        benchmark::DoNotOptimize(VorlagenZweig::zeilen(e.vorlagen, e.vorlagenordner, &vorrat).size());
    }
}
BENCHMARK(VorlagenzeilenNachVerschieben)->Unit(benchmark::kMillisecond);

void EineVorlageVerschoben(benchmark::State& state)
{
    SidebarModell modell;
    SidebarModell::Eingaben e = mitVorlagen(geteilterBaum());
    modell.setze(e);
    int n = 0;
    for (auto _ : state) {
        // As the store hands it over: new lists with one template in another folder.
        e.vorlagen[1234].ordnerID = e.vorlagenordner[++n % 200].id;
        modell.setze(e);
    }
}
BENCHMARK(EineVorlageVerschoben)->Unit(benchmark::kMillisecond);

void AuszuegeZaehlen(benchmark::State& state)
{
    QTemporaryDir ordner;
    const QList<BankAccount> konten = geteilterBaum().allAccounts();
    // Every tenth account has filed statements.
    for (int i = 0; i < konten.size(); i += 10)
        QFile(Kontoauszugsablage::bereiteVor(konten[i], ordner.path()) + QStringLiteral("/Kontoauszug 2026-001.pdf"))
            .open(QIODevice::WriteOnly);
    for (auto _ : state) {
        int summe = 0;
        for (const BankAccount& k : konten)
            summe += int(Kontoauszugsablage::vorhandene(k, ordner.path()).size());
        benchmark::DoNotOptimize(summe);
    }
}
BENCHMARK(AuszuegeZaehlen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    pq::Arbeitsspeicher::richteEin();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

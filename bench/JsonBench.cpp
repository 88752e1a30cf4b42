// Encoding and decoding the whole database document, as every save and every unlock does;
// and the reader's peak memory on hostile documents of several shapes, each parsed in a
// fresh process of this program (`--form <shape> <megabytes>`), as a multiple of its size.

#include "DatenbankGenerator.h"
#include "platform/Arbeitsspeicher.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>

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
        json::Dokument wert = json::parse(text);
        benchmark::DoNotOptimize(wert);
    }
    melde(state, text.size());
}

bool istDatenbank(const QByteArray& name)
{
    return name.endsWith("Umsaetze");
}

// Hostile shapes: many values for few bytes each.
QByteArray form(const QByteArray& name, qsizetype bytes)
{
    QByteArray element;
    if (name == "zahlen")
        element = "0";
    else if (name == "leereTexte")
        element = "\"\"";
    else if (name == "leereObjekte")
        element = "{}";
    else if (name == "verschachtelt")
        element = QByteArray(63, '[') + QByteArray(63, ']');
    // For the database reader, which reads postings while it parses: accounts whose
    // postings fail, empty posting lists, and minimal postings that are read.
    else if (name == "kaputteUmsaetze")
        element = R"({"postings":[{}]})";
    else if (name == "leereUmsaetze")
        element = R"({"postings":[]})";
    // One account whose single list holds nothing but empty postings, which the threads
    // that read a large list would each need a whole posting's room for.
    else if (name == "leereImKontoUmsaetze")
        element = "{}";
    else if (name == "knappeUmsaetze")
        element = R"({"postings":[{"id":"","bookingDate":"2020-01-01T00:00:00Z","amount":0,"currencyCode":"",)"
                  R"("counterpartyName":"","purpose":"","isPending":false}]})";
    else
        return {};
    QByteArray anfang;
    QByteArray ende;
    if (name == "leereImKontoUmsaetze") {
        anfang = R"({"formatVersion":1,"root":{"accounts":[{"postings":)";
        ende = "}]}}";
    } else if (istDatenbank(name)) {
        anfang = R"({"formatVersion":1,"root":{"accounts":)";
        ende = "}}";
    }
    QByteArray text;
    text.reserve(bytes + element.size() + 2);
    text.append(anfang);
    text.append('[');
    while (text.size() + element.size() + 2 < bytes) {
        text.append(element);
        text.append(',');
    }
    text.append(element);
    text.append(']');
    text.append(ende);
    return text;
}

int einmalParsen(const QByteArray& name, qsizetype megabytes)
{
    const QByteArray text = form(name, megabytes * 1000 * 1000);
    if (text.isEmpty())
        return 2;
    const long vorher = bench::spitzeKilobyte();
    QByteArray fehler = "-";
    try {
        if (istDatenbank(name)) {
            // As the store reads it: in place on its own buffer, postings read while parsing.
            QByteArray puffer(text.constData(), text.size());
            Database db = json::read<Database>(json::parseImPuffer(puffer, {}, &json::Codec<Database>::vorleser()));
            benchmark::DoNotOptimize(db);
        } else {
            json::Dokument d = json::parse(text);
            benchmark::DoNotOptimize(d);
        }
    } catch (const JsonFehler& e) {
        fehler = e.text().toUtf8().replace(' ', '_');
    }
    std::printf("%ld %ld %s\n", vorher, bench::spitzeKilobyte(), fehler.constData());
    return 0;
}

void BM_SpitzeFeindlich(benchmark::State& state, const char* name)
{
    const qsizetype megabytes = state.range(0);
    double faktor = 0;
    QByteArray fehler;
    for (auto _ : state) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--form"), QString::fromLatin1(name), QString::number(megabytes) });
        p.waitForFinished(-1);
        const QList<QByteArray> werte = p.readAllStandardOutput().trimmed().split(' ');
        if (werte.size() != 3) {
            state.SkipWithError("child failed");
            break;
        }
        faktor = (werte[1].toDouble() - werte[0].toDouble()) * 1024 / (static_cast<double>(megabytes) * 1e6);
        fehler = werte[2];
    }
    state.counters["Spitze_je_Byte"] = faktor;
    state.SetLabel(fehler.toStdString());
}

} // namespace

BENCHMARK_CAPTURE(BM_SpitzeFeindlich, zahlen, "zahlen")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, leereTexte, "leereTexte")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, leereObjekte, "leereObjekte")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, verschachtelt, "verschachtelt")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, kaputteUmsaetze, "kaputteUmsaetze")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, leereUmsaetze, "leereUmsaetze")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, knappeUmsaetze, "knappeUmsaetze")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK_CAPTURE(BM_SpitzeFeindlich, leereImKontoUmsaetze, "leereImKontoUmsaetze")->Arg(8)->Arg(64)->Iterations(1);
BENCHMARK(BM_Kodieren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dekodieren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurParsen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    pq::Arbeitsspeicher::richteEin();
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--form") == 0)
        return einmalParsen(argv[2], std::atoll(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

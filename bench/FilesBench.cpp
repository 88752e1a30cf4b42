// Posting files: 100,000 generated postings written in each export format, and the CSV
// import and the OFX reader on what the writers produced; the workbook written and read
// back, and the peak memory of crafted archives that must end in an error.

#include "BenchmarkMain.h"
#include "DatenbankGenerator.h"
#include "formats/files/CSVExport.h"
#include "formats/files/Camt053Export.h"
#include "formats/files/MT940Export.h"
#include "formats/files/OFX.h"
#include "formats/files/OFXExport.h"
#include "formats/files/XLSX.h"
#include "formats/files/XLSXExport.h"
#include "formats/files/Zip.h"
#include "model/MoneyMoneyImport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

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

// Runs one writer per iteration; the file's size goes into the figures.
template <class Fn> void schreiben(benchmark::State& state, Fn&& schreibe)
{
    qsizetype groesse = 0;
    for (auto _ : state) {
        const QByteArray bytes = schreibe();
        groesse = bytes.size();
        benchmark::DoNotOptimize(groesse);
    }
    proUmsatz(state, groesse);
}

void csvSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    schreiben(state, [&] { return pq::CSVExport::daten(d.konten, d.kategorien); });
}
BENCHMARK(csvSchreiben)->Unit(benchmark::kMillisecond);

void mt940Schreiben(benchmark::State& state)
{
    const Daten& d = daten();
    schreiben(state, [&] { return pq::MT940Export::daten(d.konten); });
}
BENCHMARK(mt940Schreiben)->Unit(benchmark::kMillisecond);

void camtSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    const auto fassung = static_cast<pq::Camt053Export::Fassung>(state.range(0));
    schreiben(state, [&] { return pq::Camt053Export::daten(d.konten, fassung); });
}
BENCHMARK(camtSchreiben)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ofxSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    const auto fassung = static_cast<pq::OFXExport::Fassung>(state.range(0));
    schreiben(state, [&] { return pq::OFXExport::daten(d.konten, fassung); });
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
// Wall time: the import reads large texts on several threads.
BENCHMARK(csvImport)->Unit(benchmark::kMillisecond)->UseRealTime();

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
// A large file is read on several threads: CPU time of the whole process beside the wall time.
BENCHMARK(ofxLesen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void xlsxSchreiben(benchmark::State& state)
{
    const Daten& d = daten();
    schreiben(state, [&] { return pq::XLSXExport::daten(d.konten, d.kategorien); });
}
BENCHMARK(xlsxSchreiben)->Unit(benchmark::kMillisecond);

void xlsxLesen(benchmark::State& state)
{
    const Daten& d = daten();
    const QByteArray bytes = pq::XLSXExport::daten(d.konten, d.kategorien);
    for (auto _ : state) {
        const pq::XLSX::Zeilen zeilen = pq::XLSX::lies(bytes);
        benchmark::DoNotOptimize(zeilen.size());
    }
    proUmsatz(state, bytes.size());
}
// A large sheet is read on several threads: CPU time of the whole process beside the wall time.
BENCHMARK(xlsxLesen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Crafted archives. Each runs in a child process whose peak resident size is reset first,
// so that the figure is the bomb's own and not the generated postings' of other benchmarks.

void le16(QByteArray& z, quint32 wert)
{
    z.append(char(wert & 0xFF));
    z.append(char(wert >> 8 & 0xFF));
}
void le32(QByteArray& z, quint32 wert)
{
    le16(z, wert & 0xFFFF);
    le16(z, wert >> 16);
}

// A workbook archive whose sheet is a deflated member of `groesse` zero bytes, packed in
// chunks so that the member never exists in memory as a whole.
QByteArray nullenArchiv(const QByteArray& name, qint64 groesse)
{
    z_stream strom {};
    deflateInit2(&strom, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const QByteArray nullen(1 << 20, '\0');
    QByteArray gepackt;
    char puffer[1 << 16];
    uLong pruefsumme = crc32(0L, nullptr, 0);
    for (qint64 rest = groesse; rest > 0 || strom.avail_in > 0;) {
        const qint64 stueck = std::min<qint64>(rest, nullen.size());
        strom.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(nullen.constData()));
        strom.avail_in = uInt(stueck);
        pruefsumme = crc32(pruefsumme, reinterpret_cast<const Bytef*>(nullen.constData()), uInt(stueck));
        rest -= stueck;
        const int ende = rest > 0 ? Z_NO_FLUSH : Z_FINISH;
        int rc = Z_OK;
        do {
            strom.next_out = reinterpret_cast<Bytef*>(puffer);
            strom.avail_out = sizeof(puffer);
            rc = deflate(&strom, ende);
            gepackt.append(puffer, qsizetype(sizeof(puffer) - strom.avail_out));
        } while (strom.avail_out == 0);
        if (rc == Z_STREAM_END)
            break;
    }
    deflateEnd(&strom);

    // The content types stored, then the zeros deflated: the reader takes it for a workbook.
    struct Glied
    {
        QByteArray name;
        QByteArray daten;
        quint32 pruefsumme;
        quint32 groesse;
        quint16 methode;
        quint32 position = 0;
    };
    const QByteArray typen = "<Types/>";
    QList<Glied> glieder
        = { { "[Content_Types].xml", typen,
                quint32(crc32(0L, reinterpret_cast<const Bytef*>(typen.constData()), uInt(typen.size()))),
                quint32(typen.size()), 0 },
              { name, gepackt, quint32(pruefsumme), quint32(groesse), 8 } };
    const auto kopf = [](QByteArray& z, const Glied& g, bool zentral) {
        le32(z, zentral ? 0x02014B50 : 0x04034B50);
        if (zentral)
            le16(z, 20);
        le16(z, 20);
        le16(z, 0);
        le16(z, g.methode);
        le16(z, 0);
        le16(z, 0x21);
        le32(z, g.pruefsumme);
        le32(z, quint32(g.daten.size()));
        le32(z, g.groesse);
        le16(z, quint32(g.name.size()));
        le16(z, 0);
        if (zentral) {
            le16(z, 0);
            le16(z, 0);
            le16(z, 0);
            le32(z, 0);
            le32(z, g.position);
        }
        z.append(g.name);
    };
    QByteArray archiv;
    for (Glied& g : glieder) {
        g.position = quint32(archiv.size());
        kopf(archiv, g, false);
        archiv.append(g.daten);
    }
    const auto verzeichnis = quint32(archiv.size());
    for (const Glied& g : glieder)
        kopf(archiv, g, true);
    const auto verzeichnisGroesse = quint32(archiv.size()) - verzeichnis;
    le32(archiv, 0x06054B50);
    le16(archiv, 0);
    le16(archiv, 0);
    le16(archiv, quint32(glieder.size()));
    le16(archiv, quint32(glieder.size()));
    le32(archiv, verzeichnisGroesse);
    le32(archiv, verzeichnis);
    le16(archiv, 0);
    return archiv;
}

// A workbook whose only parts are the content types and the given first sheet.
QByteArray mappe(const QByteArray& blatt)
{
    return pq::Zip::archiv({ pq::Zip::Datei(QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")),
                               pq::Zip::Datei(QStringLiteral("xl/worksheets/sheet1.xml"), blatt) },
        QDateTime::currentDateTime());
}

qint64 spitzeKiB()
{
    rusage nutzung {};
    getrusage(RUSAGE_SELF, &nutzung);
    return nutzung.ru_maxrss;
}

// Runs `lies` in a child and gives the growth of its peak resident size in MiB, and whether
// it ended in the reader's German error; -1 when the child could not report.
struct Spitze
{
    double mib = -1;
    bool fehler = false;
};

Spitze spitzeImKind(const std::function<void()>& lies)
{
    int rohr[2];
    if (pipe(rohr) != 0)
        return {};
    const pid_t kind = fork();
    if (kind == 0) {
        close(rohr[0]);
        // Resets the peak resident size to the current one (Linux 4.0 and later).
        if (const int f = open("/proc/self/clear_refs", O_WRONLY); f >= 0) {
            [[maybe_unused]] const auto n = write(f, "5", 1);
            close(f);
        }
        const qint64 vorher = spitzeKiB();
        bool fehler = false;
        try {
            lies();
        } catch (const pq::XLSX::LeseFehler&) {
            fehler = true;
        } catch (const pq::Zip::ZipFehler&) {
            fehler = true;
        }
        const qint64 bericht[2] = { spitzeKiB() - vorher, fehler ? 1 : 0 };
        [[maybe_unused]] const auto n = write(rohr[1], bericht, sizeof(bericht));
        _exit(0);
    }
    close(rohr[1]);
    qint64 bericht[2] = { -1, 0 };
    const auto n = read(rohr[0], bericht, sizeof(bericht));
    close(rohr[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    if (n != sizeof(bericht))
        return {};
    return Spitze { double(bericht[0]) / 1024.0, bericht[1] != 0 };
}

void bombe(benchmark::State& state, const QByteArray& archiv)
{
    Spitze s;
    for (auto _ : state)
        s = spitzeImKind([&] { pq::XLSX::lies(archiv); });
    state.counters["MiB ueber Grundlinie"] = s.mib;
    state.counters["Fehlermeldung"] = s.fehler ? 1 : 0;
    state.counters["Archiv KiB"] = double(archiv.size()) / 1024.0;
    if (!s.fehler)
        state.SkipWithError("the archive was read without an error");
}

void bombeVierGiBAngegeben(benchmark::State& state)
{
    // A tiny sheet whose directory entry declares nearly 4 GiB.
    QByteArray archiv = mappe(QByteArray(200, 'a'));
    const qsizetype verzeichnis = archiv.lastIndexOf(QByteArray("PK\x01\x02", 4));
    for (int i = 0; i < 4; ++i)
        archiv[verzeichnis + 24 + i] = char(0xFE);
    bombe(state, archiv);
}
BENCHMARK(bombeVierGiBAngegeben)->Iterations(1)->Unit(benchmark::kMillisecond);

void bombeEinGiBNullen(benchmark::State& state)
{
    // The sheet is a real member of 1 GiB of zeros.
    bombe(state, nullenArchiv("xl/worksheets/sheet1.xml", 1LL << 30));
}
BENCHMARK(bombeEinGiBNullen)->Iterations(1)->Unit(benchmark::kMillisecond);

void bombeAufgefuellteZellen(benchmark::State& state)
{
    // Rows of one empty cell in column XFD: each pads 16,383 empty cells in before it.
    QByteArray blatt = "<worksheet><sheetData>";
    for (int i = 1; i <= 1300; ++i)
        blatt += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"XFD" + QByteArray::number(i) + "\"/></row>";
    blatt += "</sheetData></worksheet>";
    bombe(state, mappe(blatt));
}
BENCHMARK(bombeAufgefuellteZellen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

PQ_BENCHMARK_MAIN()

// Invoice reading: a five-page A4 PDF without a GiroCode (every page rendered and searched,
// then its text read), the same with the code on page 1, and the text recognition over
// 1 MB of invoice text.

#include "QtBenchmarkMain.h"
#include "ui/orders/invoice/InvoiceScan.h"
#include "ui/orders/invoice/Rechnungsleser.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <benchmark/benchmark.h>

namespace {

// Builds test invoices and times three paths of the invoice reader. pdf() paints forty lines
// cycled from rechnungszeilen onto each of five A4 pages, and can add a QR image from giroCodeBild
// on page one. Two benchmarks read those files and check which kind of find came back. A third
// runs the text recognition over about a megabyte of the same lines repeated.
const QStringList rechnungszeilen { QStringLiteral("Stadtwerke Musterstadt · Hauptstraße 1 · 12345 Musterstadt"),
    QStringLiteral("Rechnungsnummer: RE-2026-0815"), QStringLiteral("Kundennummer 40711"),
    QStringLiteral("Strom Abschlag Dezember        84,20"), QStringLiteral("Grundgebühr                    11,90"),
    QStringLiteral("Gesamtbetrag 96,10 €"), QStringLiteral("IBAN DE89 3704 0044 0532 0130 00  BIC: COBADEFFXXX") };

QImage giroCodeBild()
{
    const std::string nutzlast = "BCD\n002\n1\nSCT\nCOBADEFFXXX\nStadtwerke Musterstadt\nDE89370400440532013000\n"
                                 "EUR96.10\n\n\nRE-2026-0815";
    const ZXing::BitMatrix matrix
        = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(nutzlast, 0, 0);
    // Every matrix module that is set becomes a black pixel and every other one white, giving a
    // plain two-tone image for the PDF.
    QImage bild(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            bild.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return bild;
}

// Five A4 pages of invoice text, the code on page 1 when asked for.
QString pdf(const QTemporaryDir& ordner, bool mitCode)
{
    const QString pfad = ordner.filePath(mitCode ? QStringLiteral("mit.pdf") : QStringLiteral("ohne.pdf"));
    QPdfWriter schreiber(pfad);
    // At 72 dpi one device unit is one point, so the coordinates below are in points on a page of
    // about 595 by 842. The last text line sits at 60 + 18 × 39 = 762, still on the page.
    schreiber.setResolution(72);
    schreiber.setPageSize(QPageSize(QPageSize::A4));
    schreiber.setPageMargins({});
    QPainter maler(&schreiber);
    maler.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int seite = 0; seite < 5; ++seite) {
        // The writer already starts on a page, so a newPage before page one would leave an empty
        // first page.
        if (seite > 0)
            schreiber.newPage();
        for (int zeile = 0; zeile < 40; ++zeile)
            maler.drawText(QPointF(50, 60 + 18 * zeile), rechnungszeilen[zeile % rechnungszeilen.size()]);
        if (mitCode && seite == 0)
            maler.drawImage(QRectF(385, 50, 160, 160), giroCodeBild());
    }
    return pfad;
}

void BM_FuenfSeitenOhneCode(benchmark::State& state)
{
    // The folder must outlive the loop, since the file is deleted with it.
    QTemporaryDir ordner;
    const QString pfad = pdf(ordner, false);
    for (auto _ : state) {
        const pq::Rechnungsfund fund = pq::Rechnungsleser::lies(pfad);
        // A mismatch marks the run as skipped, but the remaining iterations still run.
        if (fund.art != pq::Rechnungsfund::Art::fliesstext)
            state.SkipWithError("the text was not read");
        benchmark::DoNotOptimize(fund);
    }
}
BENCHMARK(BM_FuenfSeitenOhneCode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CodeAufSeiteEins(benchmark::State& state)
{
    QTemporaryDir ordner;
    const QString pfad = pdf(ordner, true);
    for (auto _ : state) {
        const pq::Rechnungsfund fund = pq::Rechnungsleser::lies(pfad);
        if (fund.art != pq::Rechnungsfund::Art::giroCode)
            state.SkipWithError("the code was not found");
        benchmark::DoNotOptimize(fund);
    }
}
BENCHMARK(BM_CodeAufSeiteEins)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ErkenneEinMegabyte(benchmark::State& state)
{
    QString text;
    // Whole blocks are appended until the length reaches 1,048,576 characters, so the text ends
    // slightly above that.
    while (text.size() < 1024 * 1024)
        text += rechnungszeilen.join(u'\n') + u'\n';
    for (auto _ : state)
        benchmark::DoNotOptimize(pq::InvoiceScan::erkenne(text));
}
BENCHMARK(BM_ErkenneEinMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

PQ_QT_BENCHMARK_MAIN();

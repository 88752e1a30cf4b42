/*
 * Finds a GiroCode in an image file or in the first `seiten` pages of a PDF, and hands each QR
 * payload to GiroCode for parsing. `suche` goes by the file suffix. Images are loaded already
 * scaled down to `hoechstensPixel`, and PDF pages are rendered at the size `renderGroesse` gives.
 * Each picture goes through `qrCodes` (grey scale, QR only) and then `scannerSucheInBild`. That
 * step stops at the first payload `GiroCode::parse` accepts and, until then, keeps the first
 * refusal from `GiroCode::abgelehnt` in the shared `Treffer`. `finde` and `findeInBild` drop that
 * refusal.
 */
#include "ui/orders/invoice/GiroCodeScanner.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cmath>

namespace pq::GiroCodeScanner {
namespace {

bool scannerIstPdf(const QString& pfad)
{
    // Only the suffix is compared, lower-cased, so "Rechnung.PDF" counts as a PDF and the content
    // is never checked.
    return QFileInfo(pfad).suffix().toLower() == u"pdf";
}

QImage scannerLadeBild(const QString& pfad)
{
    QImageReader leser(pfad);
    // Applies the orientation stored in the file, so a rotated photo is scanned upright.
    leser.setAutoTransform(true);
    const QSize groesse = leser.size();
    // Only when the reader knows the size up front: an 8000×6000 photo is decoded directly as
    // 4000×3000, never at full size.
    if (groesse.isValid() && std::max(groesse.width(), groesse.height()) > hoechstensPixel)
        leser.setScaledSize(groesse.scaled(hoechstensPixel, hoechstensPixel, Qt::KeepAspectRatio));
    return leser.read();
}

} // namespace

QSize renderGroesse(const QSizeF& punkte)
{
    // The negated comparisons also catch NaN; an empty size makes `suche` skip the page.
    if (!(punkte.width() > 0) || !(punkte.height() > 0))
        return {};
    // Example: A4 at 595×842 points gives 1190×1684 and stays. A 14,400-point square gives 28,800
    // and is scaled by 4000/28,800 to 4000×4000.
    QSizeF doppelt = punkte * 2;
    const qreal laenger = std::max(doppelt.width(), doppelt.height());
    if (laenger > hoechstensPixel)
        doppelt *= hoechstensPixel / laenger;
    // At least one pixel per side, so a very thin page does not round to zero.
    return QSize(std::max(1, int(std::lround(doppelt.width()))), std::max(1, int(std::lround(doppelt.height()))));
}

QList<QByteArray> qrCodes(const QImage& bild)
{
    QList<QByteArray> codes;
    if (bild.isNull())
        return codes;
    QImage grau;
    if (bild.hasAlphaChannel()) {
        // Transparent parts (a PDF page's background, a screenshot's shadow) read as white.
        grau = QImage(bild.size(), QImage::Format_Grayscale8);
        grau.fill(Qt::white);
        QPainter maler(&grau);
        maler.drawImage(0, 0, bild);
    } else {
        grau = bild.convertToFormat(QImage::Format_Grayscale8);
    }
    // The view reads `grau`'s pixels with its row stride, so `grau` must stay alive until
    // `ReadBarcodes` returns.
    const ZXing::ImageView sicht(
        grau.constBits(), grau.width(), grau.height(), ZXing::ImageFormat::Lum, int(grau.bytesPerLine()));
    ZXing::DecodeHints hinweise;
    hinweise.setFormats(ZXing::BarcodeFormat::QRCode);
    try {
        for (const ZXing::Result& code : ZXing::ReadBarcodes(sicht, hinweise)) {
            // Results the detector could not decode are skipped, not reported.
            if (!code.isValid())
                continue;
            const ZXing::ByteArray& bytes = code.bytes();
            // The payload is kept as raw bytes; any decoding is left to GiroCode.
            codes.append(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        }
    } catch (const std::exception&) {
        // The detector failing counts as no codes.
    }
    return codes;
}

namespace {

// The first readable code of the picture into `treffer`; the first refusal is kept meanwhile.
bool scannerSucheInBild(const QImage& bild, Treffer& treffer)
{
    for (const QByteArray& roh : qrCodes(bild)) {
        if (auto daten = GiroCode::parse(roh)) {
            treffer.daten = std::move(daten);
            return true;
        }
        // Only the first refusal is kept; later ones never overwrite it.
        if (!treffer.abgelehnt)
            treffer.abgelehnt = GiroCode::abgelehnt(roh);
    }
    return false;
}

} // namespace

std::optional<GiroCodeDaten> findeInBild(const QImage& bild)
{
    Treffer treffer;
    scannerSucheInBild(bild, treffer);
    return treffer.daten;
}

std::optional<GiroCodeDaten> finde(const QString& pfad, std::stop_token stopp)
{
    return suche(pfad, std::move(stopp)).daten;
}

Treffer suche(const QString& pfad, std::stop_token stopp)
{
    Treffer treffer;
    if (!QFileInfo(pfad).isFile())
        return treffer;
    if (!scannerIstPdf(pfad)) {
        // An unreadable image gives a null QImage, which `qrCodes` turns into no codes.
        scannerSucheInBild(scannerLadeBild(pfad), treffer);
        return treffer;
    }
    QPdfDocument dokument;
    if (dokument.load(pfad) != QPdfDocument::Error::None)
        return treffer;
    // At most `seiten` pages, fewer for a shorter document.
    const int anzahl = std::min(dokument.pageCount(), seiten);
    for (int seite = 0; seite < anzahl; ++seite) {
        if (stopp.stop_requested())
            return {};
        const QSize groesse = renderGroesse(dokument.pagePointSize(seite));
        if (groesse.isEmpty())
            continue;
        const QImage bild = dokument.render(seite, groesse);
        // The first page with a readable code wins; a refusal from earlier pages stays in
        // `treffer` meanwhile.
        if (scannerSucheInBild(bild, treffer))
            return treffer;
    }
    return treffer;
}

} // namespace pq::GiroCodeScanner

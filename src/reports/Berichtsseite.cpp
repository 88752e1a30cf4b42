/*
 * Supplies the shared drawing layer of the report printers: fixed colours and fonts, paragraphs
 * wrapped once on a 72-dpi image so that their sizes come out in points, and a Maler that flips
 * each y against the page height it measured when made, so callers can count upward from the
 * bottom edge. drucke opens a painter on a paged device, scales it from the device resolution to
 * points and hands each page in turn to a callback. pdf sets up a margin-free PDF writer at 72 dpi
 * over an in-memory buffer and runs drucke on it. A Maler's font cache belongs to the painter it
 * was made with.
 */
#include "reports/Berichtsseite.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QTextLayout>
#include <cmath>

namespace pq::Berichtsseite {

// Each enumerator maps to one fixed RGB value; the black at the end is reached only for a value
// outside the enumeration.
QColor farbe(Farbe f)
{
    switch (f) {
    case Farbe::text:
        return QColor(0x26, 0x26, 0x26);
    case Farbe::textZweitrangig:
        return QColor(0x80, 0x80, 0x80);
    case Farbe::textDrittrangig:
        return QColor(0xBF, 0xBF, 0xBF);
    case Farbe::textViertrangig:
        return QColor(0xE6, 0xE6, 0xE6);
    case Farbe::trennlinie:
        return QColor(0xD9, 0xD9, 0xD9);
    case Farbe::rot:
        return QColor(0xFF, 0x3B, 0x30);
    }
    return Qt::black;
}

// Sizes are in points and pass through unchanged here; Maler::geraetetreu rescales them later for
// the device being painted.
QFont schrift(double punkte, bool fett)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(punkte);
    f.setWeight(fett ? QFont::Bold : QFont::Normal);
    return f;
}

namespace {

// A device of 72 dots per inch, so that one unit of a layout made on it is one point.
QPaintDevice& punktgeraet()
{
    // Made once on first use and shared by every later call; the 1×1 image serves only to carry
    // the resolution that QTextLayout reads its metrics from.
    static QImage geraet = [] {
        QImage bild(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 dots per inch expressed per metre: 72 / 0.0254 ≈ 2834.6, rounded to 2835.
        const int punkteProMeter = int(std::lround(72 / 0.0254));
        bild.setDotsPerMeterX(punkteProMeter);
        bild.setDotsPerMeterY(punkteProMeter);
        return bild;
    }();
    return geraet;
}

} // namespace

Absatz absatz(const QString& text, const QFont& font, double breite, Farbe f)
{
    QFont ungerastert(font);
    // Outline metrics, not those fitted to a screen's pixels: the same on paper and in PDF.
    ungerastert.setHintingPreference(QFont::PreferNoHinting);
    // Built on the point device, so every width and height the layout reports is in points,
    // whatever the screen is.
    auto layout = std::make_shared<QTextLayout>(text, ungerastert, &punktgeraet());
    QTextOption option;
    // Lines break between words; a single word wider than the line is broken inside it instead of
    // running over.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    double y = 0;
    layout->beginLayout();
    // Lines are stacked from y = 0 downward until the text is used up, each at the full width and
    // with its leading, so y ends as the paragraph's total height.
    for (QTextLine zeile = layout->createLine(); zeile.isValid(); zeile = layout->createLine()) {
        zeile.setLeadingIncluded(true);
        zeile.setLineWidth(breite);
        zeile.setPosition(QPointF(0, y));
        y += zeile.height();
    }
    layout->endLayout();
    // The first line's ascent is the distance from the paragraph's top to its base line; when no
    // line was made this is 0.
    const double grundlinie = layout->lineCount() > 0 ? layout->lineAt(0).ascent() : 0;
    // The 1e-9 allowance keeps a sum such as 22.000000001 from floating-point addition at 22
    // instead of rounding it up to 23.
    return Absatz { std::move(layout), std::ceil(y - 1e-9), grundlinie, f };
}

// m_hoehe is the device's height in painter units: the device rectangle mapped back through the
// inverse of the painter's current transform. A device 3508 pixels high under a scale of 300/72
// gives 841.92, so a Maler must be made after drucke has scaled the painter.
Maler::Maler(QPainter& painter)
    : m_painter(painter)
    // The PDF writer rounds the media box to whole points (842 for A4), so the page's own
    // height, not the nominal 841.89, is what y is measured up from.
    , m_hoehe(painter.transform()
                  .inverted()
                  .mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()))
                  .height())
{
}

// Divides out the device's logical resolution: at 300 dpi a 9-point font becomes 9 × 72 / 300 =
// 2.16 points, which the painter's 300/72 scale brings back to 9 points on paper; at 72 dpi the
// size is unchanged.
QFont Maler::geraetetreu(const QFont& font) const
{
    QFont f(font);
    f.setPointSizeF(font.pointSizeF() * 72.0 / m_painter.device()->logicalDpiY());
    return f;
}

// Entries are matched on the requested point size and the bold flag only, so two fonts that differ
// in anything else share one entry. The returned reference points into m_schriften, and
// emplace_back may move the elements, so a reference stays valid only until a size or weight not
// seen before is requested.
const Maler::Schrift& Maler::schrift(const QFont& font)
{
    const double punkte = font.pointSizeF();
    const bool fett = font.bold();
    for (const Schrift& s : m_schriften) {
        if (s.punkte == punkte && s.fett == fett)
            return s;
    }
    const QFont f = geraetetreu(font);
    // The descent is measured with the adjusted font on the device itself, so it is in painter
    // units like every other coordinate.
    return m_schriften.emplace_back(Schrift { punkte, fett, f, QFontMetricsF(f, m_painter.device()).descent() });
}

void Maler::zeichne(double x, double grundlinie, const QString& text, const Schrift& s, Farbe f)
{
    // QPainter::setFont resolves the font for the device each time, even the same one.
    if (m_painter.font() != s.font)
        m_painter.setFont(s.font);
    m_painter.setPen(farbe(f));
    m_painter.drawText(QPointF(x, m_hoehe - grundlinie), text);
}

void Maler::text(double x, double y, const QString& text, const QFont& font, Farbe f)
{
    // Qt draws at the base line, which stands the descent above the bottom of the line box.
    const Schrift& s = schrift(font);
    // Example: with a descent of 2 points, a line box starting at y = 100 puts the base line at
    // 102.
    zeichne(x, y + s.unterlaenge, text, s, f);
}

void Maler::rechts(double x, double y, const QString& text, const QFont& font, Farbe f)
{
    const Schrift& s = schrift(font);
    // Right alignment subtracts the text's measured width from x, so the text ends exactly at x.
    zeichne(x - textbreite(text, font), y + s.unterlaenge, text, s, f);
}

void Maler::textAufLinie(double x, double grundlinie, const QString& text, const QFont& font, Farbe f)
{
    // No descent is added here: the caller already passes a base line, such as a paragraph's top
    // minus its grundlinie.
    zeichne(x, grundlinie, text, schrift(font), f);
}

void Maler::rechtsAufLinie(double x, double grundlinie, const QString& text, const QFont& font, Farbe f)
{
    zeichne(x - textbreite(text, font), grundlinie, text, schrift(font), f);
}

void Maler::linie(double y, Farbe f)
{
    // The pen is set anew on each call because zeichne and absatz leave the text colour behind as
    // the pen.
    QPen stift(farbe(f));
    stift.setWidthF(0.5);
    m_painter.setPen(stift);
    m_painter.drawLine(QPointF(randLinks, m_hoehe - y), QPointF(randLinks + breite, m_hoehe - y));
}

void Maler::linie(double x1, double x2, double y, Farbe f, double deckkraft)
{
    QColor c = farbe(f);
    // Scales the colour's own alpha, so a deckkraft of 0.4 on an opaque colour gives an alpha of
    // 0.4.
    c.setAlphaF(float(c.alphaF() * deckkraft));
    QPen stift(c);
    stift.setWidthF(0.5);
    m_painter.setPen(stift);
    m_painter.drawLine(QPointF(x1, m_hoehe - y), QPointF(x2, m_hoehe - y));
}

void Maler::absatz(double x, double oben, const Absatz& a)
{
    // An Absatz without a layout, such as a default-constructed one, draws nothing.
    if (!a.layout)
        return;
    m_painter.setPen(farbe(a.farbe));
    // QTextLayout draws downward from its top-left corner, so only the top is flipped; the lines
    // keep the offsets absatz() gave them below that point.
    a.layout->draw(&m_painter, QPointF(x, m_hoehe - oben));
}

double Maler::textbreite(const QString& text, const QFont& font)
{
    // Measures with the cached device-adjusted font on the device, so the width matches what
    // zeichne draws.
    return QFontMetricsF(schrift(font).font, m_painter.device()).horizontalAdvance(text);
}

bool drucke(QPagedPaintDevice& geraet, int von, int bis, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    QPainter painter;
    // With bis below von the loop draws no page, and the result is still true.
    if (!painter.begin(&geraet))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale from device dots to points: 300 dpi gives 300/72 ≈ 4.17, while 72 dpi gives 1.
    const double massstab = geraet.logicalDpiY() / 72.0;
    for (int seite = von; seite <= bis; ++seite) {
        // newPage is called only between pages, because the device already stands on its first
        // page when painting begins.
        if (seite > von)
            geraet.newPage();
        // save and restore around each page undo the scale, so the next page is not scaled twice
        // and a callback's own transforms do not carry over.
        painter.save();
        painter.scale(massstab, massstab);
        zeichneSeite(painter, seite);
        painter.restore();
    }
    painter.end();
    return true;
}

std::optional<QByteArray> pdf(int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    // The header's A4 size in points.
    return pdf(QSizeF(seitenbreite, seitenhoehe), seitenzahl, zeichneSeite);
}

std::optional<QByteArray> pdf(
    QSizeF seitengroesse, int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    QByteArray daten;
    {
        QBuffer puffer(&daten);
        if (!puffer.open(QIODevice::WriteOnly))
            return std::nullopt;
        QPdfWriter schreiber(&puffer);
        schreiber.setCreator(QString());
        // At 72 dpi one device unit is one point, so the scale in drucke comes out as 1.
        schreiber.setResolution(72);
        // ExactMatch keeps the given size in points instead of letting it snap to the nearest
        // standard paper size.
        schreiber.setPageSize(QPageSize(seitengroesse, QPageSize::Point, QString(), QPageSize::ExactMatch));
        // Without margins the painter's origin is the page corner, so Maler's measured height is
        // the whole page.
        schreiber.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        if (!drucke(schreiber, 1, seitenzahl, zeichneSeite))
            return std::nullopt;
    }
    return daten;
}

} // namespace pq::Berichtsseite

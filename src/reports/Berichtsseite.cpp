#include "reports/Berichtsseite.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

namespace pq::Berichtsseite {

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

QFont schrift(double punkte, bool fett)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(punkte);
    f.setWeight(fett ? QFont::Bold : QFont::Normal);
    return f;
}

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

QFont Maler::geraetetreu(const QFont& font) const
{
    QFont f(font);
    f.setPointSizeF(font.pointSizeF() * 72.0 / m_painter.device()->logicalDpiY());
    return f;
}

void Maler::text(double x, double y, const QString& text, const QFont& font, Farbe f)
{
    const QFont schrift = geraetetreu(font);
    const QFontMetricsF masse(schrift, m_painter.device());
    m_painter.setFont(schrift);
    m_painter.setPen(farbe(f));
    // Qt draws at the base line, which stands the descent above the bottom of the line box.
    m_painter.drawText(QPointF(x, m_hoehe - y - masse.descent()), text);
}

void Maler::rechts(double x, double y, const QString& text, const QFont& font, Farbe f)
{
    this->text(x - textbreite(text, font), y, text, font, f);
}

void Maler::linie(double y, Farbe f)
{
    QPen stift(farbe(f));
    stift.setWidthF(0.5);
    m_painter.setPen(stift);
    m_painter.drawLine(QPointF(randLinks, m_hoehe - y), QPointF(randLinks + breite, m_hoehe - y));
}

double Maler::textbreite(const QString& text, const QFont& font) const
{
    return QFontMetricsF(geraetetreu(font), m_painter.device()).horizontalAdvance(text);
}

std::optional<QByteArray> pdf(int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite)
{
    QByteArray daten;
    {
        QBuffer puffer(&daten);
        if (!puffer.open(QIODevice::WriteOnly))
            return std::nullopt;
        QPdfWriter schreiber(&puffer);
        schreiber.setCreator(QString());
        schreiber.setResolution(72);
        schreiber.setPageSize(
            QPageSize(QSizeF(seitenbreite, seitenhoehe), QPageSize::Point, QString(), QPageSize::ExactMatch));
        schreiber.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&schreiber))
            return std::nullopt;
        painter.setRenderHint(QPainter::Antialiasing);
        for (int seite = 1; seite <= seitenzahl; ++seite) {
            if (seite > 1)
                schreiber.newPage();
            painter.save();
            zeichneSeite(painter, seite);
            painter.restore();
        }
        painter.end();
    }
    return daten;
}

} // namespace pq::Berichtsseite

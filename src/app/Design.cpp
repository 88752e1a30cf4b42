#include "app/Design.h"

#include "model/Suchtext.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace pq {

namespace Design {

QColor accent(bool dunkel)
{
    return dunkel ? QColor(106, 168, 224) : QColor(0, 65, 112);
}

QColor accent(const QPalette& palette)
{
    return accent(palette.color(QPalette::Window).lightness() < 128);
}

QColor accent(const QString& hex, const QPalette& palette)
{
    if (!hex.isEmpty())
        if (auto eigene = farbe(hex))
            return *eigene;
    return accent(palette);
}

namespace {

std::optional<quint32> hexZahl(const QString& text)
{
    qsizetype start = 0;
    bool negativ = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negativ = text.front() == u'-';
        start = 1;
    }
    if (start >= text.size())
        return std::nullopt;
    quint32 wert = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const int ziffer = QStringView(text).mid(i, 1).toInt(nullptr, 16);
        const QChar c = text.at(i);
        const bool istZiffer = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!istZiffer)
            return std::nullopt;
        wert = wert * 16 + quint32(ziffer);
    }
    // An unsigned number takes a minus sign only in front of zero.
    if (negativ && wert != 0)
        return std::nullopt;
    return wert;
}

} // namespace

std::optional<QColor> farbe(const QString& hex)
{
    // Blanks of every kind (the no-break space too) and tabs go at both ends; line breaks stay.
    QString rest = Suchtext::ohneLeerzeichen(hex).toString();
    rest.remove(u'#');
    if (rest.size() != 6)
        return std::nullopt;
    const auto zahl = hexZahl(rest);
    if (!zahl)
        return std::nullopt;
    return QColor(int((*zahl >> 16) & 0xFF), int((*zahl >> 8) & 0xFF), int(*zahl & 0xFF));
}

std::optional<QString> hexWert(const QColor& farbe)
{
    if (!farbe.isValid())
        return std::nullopt;
    const QColor srgb = farbe.toRgb();
    auto kanal = [](float anteil) { return int(std::lround(double(anteil) * 255.0)); };
    return QString::asprintf("%02X%02X%02X", kanal(srgb.redF()), kanal(srgb.greenF()), kanal(srgb.blueF()));
}

void toeneAnwendung(const QColor& akzent)
{
    // Windows do not inherit their parent's palette, so a tint on the main window alone would
    // miss the about window and every popup.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, akzent);
    palette.setColor(QPalette::Link, akzent);
    QApplication::setPalette(palette);
}

} // namespace Design

Karte::Karte(qreal radius, std::optional<double> fill, QWidget* parent)
    : QFrame(parent)
    , m_radius(radius)
    , m_fill(fill)
{
}

void Karte::paintEvent(QPaintEvent* event)
{
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    const QColor ton = palette().color(QPalette::Highlight);
    // Half a pixel in, so the 1-pixel outline lies inside the edge.
    const QRectF rahmen = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pfad;
    pfad.addRoundedRect(rahmen, m_radius, m_radius);
    QColor flaeche = m_fill ? ton : palette().color(QPalette::Window);
    if (m_fill)
        flaeche.setAlphaF(float(*m_fill));
    maler.fillPath(pfad, flaeche);
    QColor linie = ton;
    linie.setAlphaF(float(Design::cardStroke));
    maler.setPen(QPen(linie, 1));
    maler.drawPath(pfad);
    QFrame::paintEvent(event);
}

} // namespace pq

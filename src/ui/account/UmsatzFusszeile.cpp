/*
 * Formats the footer's count and paints the bar behind it. The static `text` builds the string
 * from `zahl`, which uses German grouping whatever the user's locale. The constructor builds one
 * centred plain-text label and shows the zero count at once. `setzeAnzahl` replaces that label's
 * text, and `angezeigt` reads it back.
 */
#include "ui/account/UmsatzFusszeile.h"

#include "model/Decimal.h"
#include "model/Lokalisierung.h"
#include "ui/common/Design.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace pq {

QString UmsatzFusszeile::zahl(qint64 n)
{
    // With de_DE and zero fraction digits, an integer comes out grouped and without decimals, e.g.
    // 1234 as "1.234".
    return Lokalisierung::zahl(Decimal::fromInt64(n), 0, 0, QStringLiteral("de_DE"));
}

QString UmsatzFusszeile::text(qint64 anzahl, std::optional<qint64> vonInsgesamt)
{
    QString t = zahl(anzahl) + u' ' + (anzahl == 1 ? QStringLiteral("Umsatz") : QStringLiteral("Umsätze"));
    // text(5, 5) gives "5 Umsätze" and text(5, 1234) gives "5 Umsätze von 1.234".
    if (vonInsgesamt && *vonInsgesamt != anzahl)
        t += QStringLiteral(" von ") + zahl(*vonInsgesamt);
    return t;
}

UmsatzFusszeile::UmsatzFusszeile(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("umsatzFusszeile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(8, 6, 8, 6);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("umsatzFusszeileText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(Design::skaliert(font(), 0.9));
    Design::alsSekundaertext(*m_text);
    zeile->addWidget(m_text, 1);
    // Starts at "0 Umsätze", so the bar is never blank before the page sets a count.
    setzeAnzahl(0);
}

void UmsatzFusszeile::setzeAnzahl(qint64 anzahl, std::optional<qint64> vonInsgesamt)
{
    m_text->setText(text(anzahl, vonInsgesamt));
}

QString UmsatzFusszeile::angezeigt() const
{
    return m_text->text();
}

void UmsatzFusszeile::paintEvent(QPaintEvent*)
{
    // A bar a shade off the window colour with a divider along its top edge.
    QPainter maler(this);
    // Both colours are the palette's text colour at low alpha, so the bar follows whatever palette
    // is active.
    QColor flaeche = palette().color(QPalette::WindowText);
    flaeche.setAlphaF(0.04);
    maler.fillRect(rect(), flaeche);
    QColor linie = palette().color(QPalette::WindowText);
    linie.setAlphaF(0.15);
    maler.fillRect(QRect(0, 0, width(), 1), linie);
}

} // namespace pq

#include "moc_UmsatzFusszeile.cpp"

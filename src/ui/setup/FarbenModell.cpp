/*
 * Reads and writes the accent colour as text under one settings key. It re-emits geaendert
 * whenever that key changes, so views redraw from the stored value rather than from what they set.
 */
#include "ui/setup/FarbenModell.h"

#include "platform/Einstellungen.h"
#include "ui/common/Design.h"

namespace pq {

FarbenModell::FarbenModell(Einstellungen& einstellungen, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
{
    einstellungen.beiAenderung(schluessel(), this, [this] { Q_EMIT geaendert(); });
}

QList<std::pair<QString, QString>> FarbenModell::vorschlaege()
{
    return {
        { QStringLiteral("Hausfarbe"), QString() },
        { QStringLiteral("Nachtblau"), QStringLiteral("1F3A5F") },
        { QStringLiteral("Tannengrün"), QStringLiteral("1F5134") },
        { QStringLiteral("Burgund"), QStringLiteral("6B1F2E") },
        { QStringLiteral("Graphit"), QStringLiteral("3A3A3C") },
        { QStringLiteral("Pflaume"), QStringLiteral("4A2C5A") },
    };
}

QString FarbenModell::akzentHex() const
{
    return m_einstellungen.text(schluessel());
}

QColor FarbenModell::farbe(const QPalette& palette) const
{
    return Design::accent(akzentHex(), palette);
}

void FarbenModell::waehle(const QString& hex)
{
    m_einstellungen.setzen(schluessel(), hex);
}

void FarbenModell::farbeGewaehlt(const QColor& farbe)
{
    // A colour without a hex value falls back to the empty text, which means the house colour.
    waehle(Design::hexWert(farbe).value_or(QString()));
}

void FarbenModell::zuruecksetzen()
{
    waehle(QString());
}

} // namespace pq

#include "moc_FarbenModell.cpp"

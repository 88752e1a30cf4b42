#pragma once

#include <QString>

// The keys of the user's settings, each written once: the defaults, the services that read
// them and the windows that change them all take their key from here.
namespace pq::Einstellungsschluessel {

// Application entry: tool tip delay in milliseconds; the sample data shown without a database.
inline QString tooltipVerzoegerung()
{
    return QStringLiteral("NSInitialToolTipDelay");
}
inline QString beispieldatenZeigen()
{
    return QStringLiteral("beispieldatenZeigen");
}
// Whether the maker's messages may be looked up.
inline QString meldungenPruefen()
{
    return QStringLiteral("meldungenPruefen");
}
// Whether the bank dialogue is logged.
inline QString protokollAktiv()
{
    return QStringLiteral("protokollAktiv");
}
// Account page: the period a list opens with, the daily balance and the balance chart.
inline QString standardzeitraum()
{
    return QStringLiteral("defaultPeriodDays");
}
inline QString tagessaldoZeigen()
{
    return QStringLiteral("showDailyBalanceDefault");
}
inline QString saldoverlaufZeigen()
{
    return QStringLiteral("saldoverlaufZeigen");
}
// Security: idle minutes before the automatic lock, the Touch ID choice.
inline QString autoLockMinuten()
{
    return QStringLiteral("autoLockMinutes");
}
inline QString touchID()
{
    return QStringLiteral("touchIDEnabled");
}
// The accent colour as hex digits; the creditor identifier.
inline QString akzentfarbe()
{
    return QStringLiteral("accentColorHex");
}
inline QString glaeubigerID()
{
    return QStringLiteral("glaeubigerID");
}

} // namespace pq::Einstellungsschluessel

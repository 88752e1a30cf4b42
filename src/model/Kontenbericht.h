#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <optional>

// The accounts report: each open account's balance at a key day (or now), optionally beside
// a comparison day, and the money, change and date texts both reports share.
namespace pq::Kontenbericht {

// The text for a balance or change that cannot be determined.
inline QString nichtVerfuegbar()
{
    return QStringLiteral("n.v.");
}

// A change from a base amount to a later one.
struct Veraenderung
{
    Decimal absolut;
    // In per cent of the base's magnitude, two decimal places.
    std::optional<Decimal> prozent;

    bool operator==(const Veraenderung&) const = default;
};

struct Zeile
{
    QString name;
    std::optional<QString> bank;
    std::optional<QString> iban;
    std::optional<QString> bic;
    std::optional<QString> inhaber;
    QString waehrung;
    std::optional<Decimal> vergleichssaldo;
    std::optional<Decimal> saldo;

    bool operator==(const Zeile&) const = default;

    // Absent unless both balances are there.
    std::optional<Veraenderung> veraenderung() const;
};

struct Bericht
{
    QString titel;
    QDateTime erstelltAm;
    std::optional<QDate> stichtag;
    std::optional<QDate> vergleichstag;
    QList<Zeile> zeilen;
    bool zeigeBankverbindung = false;
    bool zeigeInhaber = false;
    bool zeigeDatum = false;

    // The present balances added up per currency code (ascending by code); balances of
    // different currencies are never added together.
    QMap<QString, Decimal> summen() const;
};

// The rows of the open accounts in the given order; `saldo` at the end of `stichtag`, or the
// current balance without one.
QList<Zeile> zeilen(const QList<BankAccount>& konten, const std::optional<QDate>& stichtag,
    const std::optional<QDate>& vergleichstag, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The balance at the end of the day, worked back from the stored balance over the booked
// postings; absent when the booked postings do not reach back to that day.
std::optional<Decimal> saldo(
    const BankAccount& konto, const QDate& am, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The balance at the end of day `am` worked back from `stand` over the booked postings dated
// after that day. `stand` is the balance after all of them; with `bis`, the balance at the end
// of that later day, and postings after it are not counted. With `waehrung` only postings in
// that currency count (a foreign amount cannot be taken from the account's balance).
struct Rueckrechnung
{
    Decimal saldo;
    bool reichtZurueck = false; // a counted posting is dated on or before `am`
};
Rueckrechnung zurueckgerechnet(const QList<Posting>& postings, const Decimal& stand, const QDate& am,
    const std::optional<QDate>& bis = std::nullopt, const std::optional<QString>& waehrung = std::nullopt,
    const QTimeZone& zone = QTimeZone::systemTimeZone());

// The last second of the day: the start of the next day less one second, so that days with
// a clock change (23 or 25 hours) end where the calendar says.
QDateTime tagesende(const QDate& tag, const QTimeZone& zone = QTimeZone::systemTimeZone());
QDateTime tagesende(const QDateTime& zeitpunkt, const QTimeZone& zone = QTimeZone::systemTimeZone());

Veraenderung veraenderung(const Decimal& von, const Decimal& nach);

// Money in German notation with exactly two decimals and the currency sign ("1.234,50 €").
QString geld(const Decimal& betrag, const QString& waehrung);
// A number with two decimals and grouping, without a percent sign ("1.234,50").
QString prozentText(const Decimal& wert);
// "+" above zero, "–" below, nothing for zero.
QString vorzeichen(const Decimal& wert);
// "–12,50 € / –3,10 %".
QString veraenderungsText(const Veraenderung& veraenderung, const QString& waehrung);
// "05.03.2026"; a point in time counts by its day in the local time zone.
QString datumText(const QDate& tag);
QString datumText(const QDateTime& zeitpunkt);
// "05.03.2026, 14:07" in the local time zone.
QString zeitpunktText(const QDateTime& zeitpunkt);

// The report as ";"-separated lines with a final line feed.
QString csv(const Bericht& bericht);

} // namespace pq::Kontenbericht

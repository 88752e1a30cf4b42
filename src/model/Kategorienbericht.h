#pragma once

#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Decimal.h"
#include "model/Kontenbericht.h"
#include "model/Posting.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <optional>

namespace pq {

// The category report: the sums of the booked postings per category over a period.
namespace Kategorienbericht {

// The name of the row of postings that carry no category.
inline QString unkategorisiert()
{
    return QStringLiteral("Unkategorisiert");
}

// Whether the views give uncategorised postings a row unless told otherwise.
inline constexpr bool unkategorisiertStandard = true;

// One category in one currency: amounts of different currencies are never added, so a
// category with postings in two currencies has two rows.
struct Zeile
{
    std::optional<QString> kategorieID;
    QString name;
    std::optional<QString> farbe;
    Decimal summe;
    std::optional<Decimal> vergleichssumme;
    int anzahl = 0;
    // ISO code of the row's amounts; empty means the report's `waehrung`.
    QString waehrung;

    bool operator==(const Zeile&) const = default;

    std::optional<Kontenbericht::Veraenderung> veraenderung() const;
};

struct Bericht
{
    QString titel;
    QDateTime erstelltAm;
    QDate von;
    QDate bis;
    std::optional<QDate> vergleichVon;
    std::optional<QDate> vergleichBis;
    QList<Zeile> zeilen;
    // The currency of rows that name none, and of the zero totals of a report without rows.
    QString waehrung = QStringLiteral("EUR");
    bool zeigeGesamtsumme = false;
    bool zeigeDatum = false;

    bool hatVergleich() const { return vergleichVon && vergleichBis; }
    QString waehrungVon(const Zeile& zeile) const;
    // The currencies of the rows in ascending order of the code; the report's own when it
    // has no rows. One total line is made per entry.
    QStringList waehrungen() const;
    Decimal gesamtsumme(const QString& waehrung) const;
    // Absent without a comparison; a row without a comparison sum counts as 0.
    std::optional<Decimal> vergleichsgesamtsumme(const QString& waehrung) const;
    // "Zeitraum 01.01.2026 bis 31.12.2026".
    QString zeitraumText() const;
};

// Rows of the uncategorised postings (first, when asked for) and of every category in the
// given order, each split by currency (ascending code). A category without postings gets
// one row in the currency of the first account ("EUR" without accounts).
QList<Zeile> zeilen(const QList<BankAccount>& konten, const QList<Category>& kategorien, const QDate& von,
    const QDate& bis, const std::optional<QDate>& vergleichVon, const std::optional<QDate>& vergleichBis,
    bool ohneNull = false, bool mitUnkategorisiert = unkategorisiertStandard,
    const QTimeZone& zone = QTimeZone::systemTimeZone());

// The booked postings whose booking date lies within the days `von` to `bis`, both whole.
QList<Posting> umsaetze(const QList<BankAccount>& konten, const QDate& von, const QDate& bis,
    const QTimeZone& zone = QTimeZone::systemTimeZone());

QDateTime tagesbeginn(const QDate& tag, const QTimeZone& zone = QTimeZone::systemTimeZone());

// 1 January and 31 December of the year of `heute` plus `versatz`.
QDate jahresanfang(int versatz = 0, const QDate& heute = QDate::currentDate());
QDate jahresende(int versatz = 0, const QDate& heute = QDate::currentDate());

// The report as ";"-separated lines with a final line feed; the last column is the row's currency.
QString csv(const Bericht& bericht);

} // namespace Kategorienbericht
} // namespace pq

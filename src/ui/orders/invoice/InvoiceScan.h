#pragma once

#include "model/Decimal.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// The payment data found in the plain text of an invoice.
struct ErkannteRechnung
{
    std::optional<QString> empfaenger;
    std::optional<QString> iban; // normalised
    std::optional<QString> bic;
    std::optional<Decimal> betrag; // above zero
    std::optional<QString> verwendungszweck; // "Rechnung " and the number

    // Nothing worth filling in; a BIC alone does not count.
    bool istLeer() const { return !empfaenger && !iban && !betrag && !verwendungszweck; }

    bool operator==(const ErkannteRechnung&) const = default;
};

// Reads IBAN, BIC, amount, invoice number and payee out of invoice text by fixed patterns and
// word lists; it guesses nothing beyond them. Pure, any thread.
namespace InvoiceScan {

ErkannteRechnung erkenne(const QString& text);

// The first valid IBAN of the text, normalised.
std::optional<QString> findeIBAN(const QString& text);
// The first BIC written after "BIC".
std::optional<QString> findeBIC(const QString& text);
// The amount of the first line holding an amount keyword (keywords in list order, lines in
// text order). A negative amount there (a minus before it, or in parentheses) is a credit
// note: then there is no amount at all.
std::optional<Decimal> findeBetrag(const QStringList& zeilen);
// The last amount of the line; none when there is none or when it is negative.
std::optional<Decimal> letzterBetrag(const QString& zeile);
// "Rechnung " and the number after the first purpose keyword of a line.
std::optional<QString> findeVerwendungszweck(const QStringList& zeilen);
// The payee name from the first line with 3 to 120 characters and a letter that `keinName`
// does not rule out.
std::optional<QString> findeEmpfaenger(const QStringList& zeilen);
// A line that never names the payee: a heading or field label ("Rechnung Nr. 17", "Datum:"),
// a legal or closing phrase ("Allgemeine Geschäftsbedingungen", "Amtsgericht …") or bank
// details (a line with "IBAN", "BIC" or a valid IBAN).
bool keinName(const QString& zeile);
// A name line without what follows a separator, a glued column title and an address.
QString ersterTeil(const QString& zeile);

} // namespace InvoiceScan

} // namespace pq

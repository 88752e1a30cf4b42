#pragma once

#include "model/BankAccount.h"
#include "model/Decimal.h"
#include "model/Posting.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The booked postings of accounts as an MT940 customer statement file (".sta"), in the
// German usage with "?" subfields in :86:. Pending postings have no place in the format.
namespace pq::MT940Export {

struct Einstellungen
{
    bool blzStattIBAN = true; // :25: as bank code/account number instead of the IBAN
    bool zwischensalden = true; // one statement per booking day instead of one per account

    bool operator==(const Einstellungen&) const = default;
};

// The length of the lines into which the :86: field is cut.
inline constexpr int zeilenlaenge = 65;

// `text` in ISO 8859-1: "€" becomes "EUR", every other character outside that set a
// blank (never "?", which opens a subfield).
QByteArray daten(const QList<BankAccount>& konten, const Einstellungen& einstellungen = {});
// The statements of all accounts in order, lines ending in CR LF.
QString text(const QList<BankAccount>& konten, const Einstellungen& einstellungen = {});

QString kontokennung(const BankAccount& konto, const Einstellungen& einstellungen);
// "C" or "D", the date, the currency and the amount: C240131EUR1234,50.
QString saldoText(const Decimal& betrag, const QDateTime& am, const QString& waehrung);
// Value date, entry date, mark, funds code "R", amount, "NMSCNONREF".
QString umsatzzeile(const Posting& posting);
// The :86: field as finished lines, the first one beginning with ":86:". No line after
// the first begins with ":", "-", "{", "}" or a blank, so that no reader takes it for a
// field, the end of a statement or a SWIFT block; readers join the lines as they are.
QStringList verwendungszeilen(const Posting& posting);
QString datumText(const QDateTime& datum); // yyMMdd in the system's time zone
QString betragText(const Decimal& betrag); // absolute, two decimals, comma

// The text as it may stand in an MT940 text field: control and line-break characters
// become blanks, "€" becomes "EUR", other characters outside ISO 8859-1 become blanks
// (after composing accents with their letters).
QString feldtext(QStringView text);
// "?" made blank, trimmed, the first n characters.
QString kuerze(QStringView text, int n);
// Trimmed, "?" made blank, in chunks of n characters.
QStringList stuecke(QStringView text, int n);
// Lines of n characters; a line after the first never begins with one of the characters
// a reader could misread (the cut moves earlier instead).
QStringList umbrechen(QStringView text, int n);

} // namespace pq::MT940Export

#pragma once

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringView>
#include <optional>

// Pure functions to clean, show and check International Bank Account Numbers and to take
// German bank codes and account numbers out of them. Every function normalises its input
// first, accepts any text, never throws and may be called from any thread.
namespace pq::IBAN {

// Country code to the exact length of an IBAN of that country (ten countries).
const QHash<QString, int>& laengen();

// The 36 country codes that count as SEPA.
const QSet<QString>& sepa();

// Upper-cased (locale-independent, full mapping: "ß" becomes "SS"), keeping only
// Unicode letters and numbers.
QString normalized(const QString& eingabe);

// The normalised text in groups of four characters separated by one blank.
QString formatted(const QString& eingabe);

// Length, country and modulo-97 checks. Only the ASCII letters A–Z and digits 0–9 count:
// an IBAN written with other digits (full-width, Arabic-Indic …) identifies no account.
bool isValid(const QString& eingabe);

// The modulo-97 remainder of a text of digits (0–9) and letters (A or a = 10 … Z = 35), as
// the check digits of IBANs and SEPA creditor identifiers are computed; -1 when a character
// is neither an ASCII digit nor an ASCII letter. `rest` is the remainder of text that stands
// before this one, so a text can be checked in chunks.
int modulo97(QStringView text, int rest = 0);

// The two leading letters (A–Z) of the normalised IBAN.
std::optional<QString> laendercode(const QString& eingabe);

// The name of the IBAN's country in `locale`; absent without country code or without a name.
std::optional<QString> landName(const QString& eingabe, const QLocale& locale = QLocale());

bool istSepa(const QString& eingabe);

// Characters 5 to 12 of a 22-character German IBAN (no modulo-97 check).
std::optional<QString> germanBankCode(const QString& eingabe);

// Characters 13 to 22 of a 22-character German IBAN without leading zeros ("0000000000" stays).
std::optional<QString> germanAccountNumber(const QString& eingabe);

// The bank code meant by an entry that is either an eight-digit German bank code or a
// valid German IBAN.
std::optional<QString> bankCode(const QString& eingabe);

} // namespace pq::IBAN

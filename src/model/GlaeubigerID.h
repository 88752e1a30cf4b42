#pragma once

#include <QString>
#include <optional>

// The SEPA creditor identifier the user enters once in the settings: cleaned, shown in
// groups and checked. Only the ASCII letters A–Z and digits 0–9 count, as for IBANs: an
// identifier written with other digits (full-width, Arabic-Indic …) identifies no creditor.
namespace pq::GlaeubigerID {

// The settings key under which the identifier is stored ("glaeubigerID").
QString schluessel();

// Every whitespace character removed and the rest upper-cased (locale-independent, full
// mapping). Also cleans identifiers for the SEPA writers.
QString normalisiert(const QString& eingabe);

// The normalised identifier in groups of four characters separated by one blank.
QString formatiert(const QString& eingabe);

// 8 to 35 characters, country letters, check digits, only letters and digits, and the
// modulo-97 check over characters 8 to the end followed by characters 1 to 4.
bool istGueltig(const QString& eingabe);

// Characters 5 to 7 of the normalised identifier (the creditor business code); absent when
// it is shorter than 7 characters.
std::optional<QString> geschaeftsbereich(const QString& eingabe);

} // namespace pq::GlaeubigerID

#pragma once

#include "model/Empfaenger.h"
#include "model/Posting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

// The payee book's pure functions: recording uses from postings and orders (matched by
// normalised IBAN), suggestions for the payee-name field and the sort forms of the payee
// window's columns. The book is a list in order of first use; every function returns a new
// list and never fails.
namespace pq::Empfaengerbuch {

// The longest payee name a SEPA order carries; the book keeps no longer one.
inline constexpr qsizetype hoechsteNamenslaenge = 70;

// `name` cut at a character boundary to `hoechsteNamenslaenge` characters, counted as the bank
// counts them (Sepazeichen::laenge, the count of the order's check: "€" is three) and as
// characters on screen: the longest start within both.
QString gekappterName(QStringView name);

// The matching key of an IBAN: IBAN::normalized.
QString schluessel(const QString& iban);

// Records one use: raises the count of the first entry with the same key (filling in an empty
// name, an absent BIC and a later date) or appends a new entry. The name is trimmed and cut
// with `gekappterName`. A blank name or an IBAN without letters and digits leaves the book
// unchanged.
QList<Empfaenger> ergaenze(const QList<Empfaenger>& buch, const QString& name, const QString& iban,
    const std::optional<QString>& bic = std::nullopt, const std::optional<QDateTime>& datum = std::nullopt);

// Records every posting with a counterparty IBAN as one use on its booking date.
QList<Empfaenger> ausUmsaetzen(const QList<Posting>& postings, const QList<Empfaenger>& buch);

// Entries whose folded name begins with the typed text, then those that contain it in name or
// IBAN; each group by count (higher first), then name; at most `hoechstens`.
QList<Empfaenger> vorschlaege(const QString& zu, const QList<Empfaenger>& aus, int hoechstens = 5);

// The book sorted by name, case-insensitive by the rules of the user's language (stable).
QList<Empfaenger> nachNamen(const QList<Empfaenger>& buch);

// Column values of the payee window.
QString ibanFormatiert(const Empfaenger& e);
// The name without case and accents (German rules), for sorting.
QString sortName(const Empfaenger& e);
// The BIC, or a text that sorts after every BIC when there is none.
QString sortBIC(const Empfaenger& e);
// The last use, or the earliest date (1 January of year 1) when never used.
QDateTime sortZuletzt(const Empfaenger& e);

} // namespace pq::Empfaengerbuch

#pragma once

#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <utility>

// Merging what a fetch brought into what the database holds: fetched accounts into the
// stored accounts, and the orders the bank holds into the stored order list. Pure functions
// on values; the store applies their results and saves.
namespace pq::Kontenabgleich {

// The counts of one merge, for the fetch summary.
struct Bericht
{
    int aktualisierteKonten = 0; // fetched accounts merged into a stored account
    int neueKonten = 0; // fetched accounts the stored ones do not hold
    int neueUmsaetze = 0; // booked postings that met no stored posting (all booked ones of new accounts)
    int bestaetigteUmsaetze = 0; // booked postings that met a stored posting of the same id
    int ersetzteUmsaetze = 0; // booked postings that took the place of a stored one of the same day and amount
    int entfernteUmsaetze = 0; // stored booked postings of the fetched period the bank no longer reports
    int wertpapiere = 0; // securities positions reported

    bool operator==(const Bericht&) const = default;

    // Nothing the user would want to hear about: confirmations and merged accounts alone do not count.
    bool istLeer() const;
};

struct Ergebnis
{
    QList<BankAccount> aktualisierte; // merged stored accounts, in the order of the fetched list
    QList<BankAccount> neue; // fetched accounts without a stored twin, as fetched
    Bericht bericht;

    bool operator==(const Ergebnis&) const = default;
};

// How much of the fetched period a fetched posting list covers.
enum class Umfang {
    // Everything the bank books in the period: a stored posting missing from it is gone.
    ganz,
    // Only part of it (a list cut short, a reply carried out only in part): a stored posting
    // missing from it says nothing, so it stays, and it is not taken for another posting.
    teilweise,
};

// Merges the fetched accounts `frische` into the stored accounts `vorhandene` (the whole tree;
// of duplicate ids the first counts). A fetched account whose stored twin is offline or
// closed is dropped. An id that occurs more than once in `frische` is merged into the result
// of its earlier occurrence, so that no fetched posting is lost and no id is returned twice.
// The posting lists of the accounts in `teilweise` are merged as `Umfang::teilweise`.
Ergebnis zusammenfuehren(const QList<BankAccount>& vorhandene, const QList<BankAccount>& frische,
    const QDateTime& jetzt, const QSet<QString>& teilweise = {}, const QSet<QString>& lueckenhaft = {});

// The merge of one account: the stored account `alt` with the balance, history, securities and
// postings of `frisch`. Postings the bank confirms or replaces keep the user's category and
// their first-seen time; stored booked postings of the fetched period that the bank no longer
// reports are removed; stored pending postings give way to the pending postings now reported.
// With `Umfang::teilweise` fetched postings are matched by id only and no stored booked
// posting is removed or replaced: new ones are added, known ones updated.
// The report's account counts are 0.
std::pair<BankAccount, Bericht> vereine(
    const BankAccount& alt, const BankAccount& frisch, const QDateTime& jetzt, Umfang umfang = Umfang::ganz);

// The stored order list after the bank reported the orders it holds (`vonDerBank`) for the
// accounts `fuer`: stored orders at the bank of those accounts are replaced by the reported
// ones; every other stored order stays in place. A reported order with the bank id of a
// replaced stored order keeps that order's id and creation time.
QList<Zahlungsauftrag> zusammenfuehren(
    const QList<Zahlungsauftrag>& auftraege, const QList<Zahlungsauftrag>& vonDerBank, const QSet<QString>& fuer);

} // namespace pq::Kontenabgleich

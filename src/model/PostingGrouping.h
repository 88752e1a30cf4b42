#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"
#include "model/PostingFilter.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace pq {

// One section of the posting list: one booking day with the postings that pass the filter
// and the account balance at the end of that day.
struct PostingDay
{
    QDateTime id; // the start of the day
    QDateTime date; // the same value as `id`
    QList<Posting> postings; // booked, passing the filter, newest first
    std::optional<Decimal> closingBalance; // absent without a starting balance

    bool operator==(const PostingDay&) const = default;
};

namespace PostingGrouping {

// The postings newest first. Postings of the same instant stand in reverse input order,
// except that those with a (non-empty) bank reference are ordered among themselves by
// reference, the greater first, in the places they would take. This is a total order: any
// two postings of one instant keep the rule "greater reference first when both have one,
// else the later in the list first", and three or more never depend on the sort's luck.
QList<Posting> neuesteZuerst(const QList<Posting>& postings);

// The same order as indexes into `postings`, of the postings `auswahl` names.
QList<qsizetype> neuesteZuerstIndizes(const QList<Posting>& postings, QList<qsizetype> auswahl);

// A posting's place in its list and its booking time in milliseconds since the epoch.
struct Zeitpunkt
{
    qint64 zeit;
    qsizetype index;
};

// The same for postings whose times are taken already, `zeitpunkte` in rising index order.
// With `helfer` threads besides the calling one, the postings of one instant are ordered
// by reference side by side.
QList<qsizetype> neuesteZuerstIndizes(const QList<Posting>& postings, std::vector<Zeitpunkt> zeitpunkte, int helfer);

// The sections of the posting list, newest day first: booked postings only, grouped by their
// day in `zone`, each day's postings that pass `filter` (at `now`), and the running balance
// from `startingFrom` (the balance after the newest posting). A day without passing posting
// gives no section, but its postings still move the balance, so filtering never changes a
// balance shown. Only postings in `waehrung` (the currency of `startingFrom`) move the
// balance: an amount in another currency cannot be subtracted from it.
QList<PostingDay> byDay(const QList<Posting>& postings, const PostingFilter& filter = {},
    const std::optional<Decimal>& startingFrom = std::nullopt, const QString& waehrung = {},
    const QDateTime& now = QDateTime::currentDateTimeUtc(), const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace PostingGrouping

} // namespace pq

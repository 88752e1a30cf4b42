#pragma once

#include "model/Decimal.h"
#include "model/Posting.h"
#include "model/PostingFilter.h"
#include "model/Saldostand.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <utility>

namespace pq {

// One point of a balance chart: the balance at the end of the day that starts at `date`.
struct BalancePoint
{
    QDateTime date;
    Decimal balance;

    bool operator==(const BalancePoint&) const = default;

    const QDateTime& id() const { return date; }
};

// Balance series computed backwards from an account's current balance, its booked postings
// and its stored closing balances. Pure; nothing is cached between calls. `waehrung` is the
// account's currency: only postings in it change the balance (a foreign amount cannot be
// subtracted from it).
namespace BalanceSeries {

// One point per calendar day of `zone` from the day of the earlier to the day of the later
// of `from` and `to`, both included, ascending. The last day carries `currentBalance` unless
// a stored balance of that day replaces it; a stored balance resets every day before it.
QList<BalancePoint> daily(const QList<Posting>& postings, const Decimal& currentBalance, const QString& waehrung,
    const QDateTime& from, const QDateTime& to = QDateTime::currentDateTimeUtc(),
    const QList<Saldostand>& stuetzpunkte = {}, const QTimeZone& zone = QTimeZone::systemTimeZone());

// As above from the booked amounts in the account's currency already added per calendar day
// of `zone` (only the days of the range are read): a view that keeps them needs no pass over
// the postings.
QList<BalancePoint> daily(const QHash<QDate, Decimal>& tagessummen, const Decimal& currentBalance,
    const QDateTime& from, const QDateTime& to, const QList<Saldostand>& stuetzpunkte = {},
    const QTimeZone& zone = QTimeZone::systemTimeZone());

// The daily series reduced to the latest point of every month in the range, ascending.
QList<BalancePoint> monthly(const QList<Posting>& postings, const Decimal& currentBalance, const QString& waehrung,
    const QDateTime& from, const QDateTime& to = QDateTime::currentDateTimeUtc(),
    const QList<Saldostand>& stuetzpunkte = {}, const QTimeZone& zone = QTimeZone::systemTimeZone());

QList<BalancePoint> monthly(const QHash<QDate, Decimal>& tagessummen, const Decimal& currentBalance,
    const QDateTime& from, const QDateTime& to, const QList<Saldostand>& stuetzpunkte = {},
    const QTimeZone& zone = QTimeZone::systemTimeZone());

// What the account page's chart and the balance-history window draw for a chosen period:
// `spanne` gives the first and the last moment, `saldoAmEnde` the balance the series starts
// from, both windows alike.

// From the period's start (without one, 12 months before `jetzt`) to the end of the period's
// last day, or to `jetzt` when that is earlier. A period's range ends at the start of the day
// after its last, which the chart does not show.
std::pair<QDateTime, QDateTime> spanne(
    const PostingFilter::Period& zeitraum, const QDateTime& jetzt, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The balance at the end of `letzterTag` when the account's balance is `currentBalance` on
// `heute`: that balance itself on or after today; for an earlier day, the balance worked back
// over the booked postings in `waehrung` dated after that day up to today, or, when a stored
// day balance lies between (the earliest of them), from that one over the postings up to its
// day. So a past period's series is the part of the series up to today that lies in it. One
// pass over the postings, and none for a period that ends today.
Decimal saldoAmEnde(const QList<Posting>& postings, const Decimal& currentBalance, const QString& waehrung,
    const QDate& letzterTag, const QDate& heute, const QList<Saldostand>& stuetzpunkte = {},
    const QTimeZone& zone = QTimeZone::systemTimeZone());

} // namespace BalanceSeries

} // namespace pq

/*
 * Builds balance series by walking backwards day by day from a known current balance. The postings
 * overload adds booked, non-pending amounts in the account's currency into per-day sums. The sums
 * overload walks from the last day to the first, recording each day's point before subtracting
 * that day's sum, and a stored balance overrides the running value on its day. monthly keeps one
 * point per month, spanne picks the moments a chart covers, and saldoAmEnde gives the balance a
 * past period's series starts from.
 */
#include "model/BalanceSeries.h"

#include "model/Kontenbericht.h"

#include <QHash>
#include <algorithm>

namespace pq::BalanceSeries {
namespace {

QDate tagIn(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    return zeitpunkt.toTimeZone(zone).date();
}

} // namespace

QList<BalancePoint> daily(const QList<Posting>& postings, const Decimal& currentBalance, const QString& waehrung,
    const QDateTime& from, const QDateTime& to, const QList<Saldostand>& stuetzpunkte, const QTimeZone& zone)
{
    // Either order of from and to is accepted; instants are turned into calendar days of `zone`,
    // so one near midnight UTC may fall on a neighbouring day.
    const auto [frueher, spaeter] = std::minmax(from, to);
    const QDate ersterTag = tagIn(frueher, zone);
    const QDate letzterTag = tagIn(spaeter, zone);
    if (!ersterTag.isValid() || !letzterTag.isValid())
        return {};
    QHash<QDate, Decimal> tagessummen;
    for (const Posting& p : postings) {
        // Only days inside the range are summed, since the walk below never reads others.
        if (p.isPending || p.currencyCode != waehrung)
            continue;
        const QDate tag = tagIn(p.bookingDate, zone);
        if (tag >= ersterTag && tag <= letzterTag)
            tagessummen[tag] += p.amount;
    }
    return daily(tagessummen, currentBalance, from, to, stuetzpunkte, zone);
}

QList<BalancePoint> daily(const QHash<QDate, Decimal>& tagessummen, const Decimal& currentBalance,
    const QDateTime& from, const QDateTime& to, const QList<Saldostand>& stuetzpunkte, const QTimeZone& zone)
{
    const auto [frueher, spaeter] = std::minmax(from, to);
    const QDate ersterTag = tagIn(frueher, zone);
    const QDate letzterTag = tagIn(spaeter, zone);
    if (!ersterTag.isValid() || !letzterTag.isValid())
        return {};

    QHash<QDate, Decimal> gespeichert;
    for (const Saldostand& s : stuetzpunkte)
        gespeichert.insert(tagIn(s.tag, zone), s.betrag);

    QList<BalancePoint> punkte;
    punkte.reserve(ersterTag.daysTo(letzterTag) + 1);
    Decimal saldo = currentBalance;
    // Example: with a balance of 100 today and today's postings adding 30, today's point shows 100
    // and yesterday's 70. A stored balance replaces the running value before its day's point is
    // taken, so every earlier day is worked back from it.
    for (QDate tag = letzterTag; tag.isValid() && tag >= ersterTag; tag = tag.addDays(-1)) {
        if (const auto it = gespeichert.constFind(tag); it != gespeichert.constEnd())
            saldo = *it;
        // Each point is stamped at the start of its day in `zone` and kept in UTC.
        punkte.append(BalancePoint { tag.startOfDay(zone).toUTC(), saldo });
        if (const auto it = tagessummen.constFind(tag); it != tagessummen.constEnd())
            saldo -= *it;
    }
    // Built newest first, then reversed to ascending.
    std::reverse(punkte.begin(), punkte.end());
    return punkte;
}

namespace {

// The daily series is ascending, so the last point seen of a month is its latest.
QList<BalancePoint> monatsweise(const QList<BalancePoint>& taeglich, const QTimeZone& zone)
{
    QList<BalancePoint> ergebnis;
    QDate letzterMonat;
    for (const BalancePoint& p : taeglich) {
        const QDate tag = tagIn(p.date, zone);
        // Points are grouped by the first day of their month in `zone`; converting a point back
        // gives its own day because it was stamped at that day's start.
        const QDate monat(tag.year(), tag.month(), 1);
        if (!ergebnis.isEmpty() && monat == letzterMonat)
            ergebnis.last() = p;
        else
            ergebnis.append(p);
        letzterMonat = monat;
    }
    return ergebnis;
}

} // namespace

QList<BalancePoint> monthly(const QList<Posting>& postings, const Decimal& currentBalance, const QString& waehrung,
    const QDateTime& from, const QDateTime& to, const QList<Saldostand>& stuetzpunkte, const QTimeZone& zone)
{
    return monatsweise(daily(postings, currentBalance, waehrung, from, to, stuetzpunkte, zone), zone);
}

QList<BalancePoint> monthly(const QHash<QDate, Decimal>& tagessummen, const Decimal& currentBalance,
    const QDateTime& from, const QDateTime& to, const QList<Saldostand>& stuetzpunkte, const QTimeZone& zone)
{
    return monatsweise(daily(tagessummen, currentBalance, from, to, stuetzpunkte, zone), zone);
}

std::pair<QDateTime, QDateTime> spanne(
    const PostingFilter::Period& zeitraum, const QDateTime& jetzt, const QTimeZone& zone)
{
    QDateTime von = jetzt;
    QDateTime bis = jetzt;
    if (const std::optional<PostingFilter::Period::Range> bereich = zeitraum.range(jetzt, zone)) {
        von = bereich->von;
        // The range's end is exclusive, so one millisecond before it is the last moment of the
        // period's last day; a period still running ends at jetzt instead.
        const QDateTime letzterMoment = bereich->bis.addMSecs(-1);
        if (letzterMoment < jetzt)
            bis = letzterMoment;
    } else if (const QDateTime vorJahr = jetzt.toTimeZone(zone).addMonths(-12); vorJahr.isValid()) {
        von = vorJahr.toUTC();
    }
    return { von, bis };
}

Decimal saldoAmEnde(const QList<Posting>& postings, const Decimal& currentBalance, const QString& waehrung,
    const QDate& letzterTag, const QDate& heute, const QList<Saldostand>& stuetzpunkte, const QTimeZone& zone)
{
    // An invalid date, or a last day of today or later, needs no walking back.
    if (!letzterTag.isValid() || !heute.isValid() || !(letzterTag < heute))
        return currentBalance;
    // The series walks back from today: the first stored balance it meets after the day
    // replaces what it carried (of one day, the later one in the list).
    std::optional<QDate> stuetztag;
    Decimal stuetze;
    for (const Saldostand& s : stuetzpunkte) {
        const QDate tag = tagIn(s.tag, zone);
        // Keeps the earliest stored day after letzterTag and no later than today; with `<=` a
        // later entry of the same day wins. Example: letzterTag day 10, heute day 40, stored
        // balances on days 25 and 15: day 15 is used.
        if (tag > letzterTag && tag <= heute && (!stuetztag || tag <= *stuetztag)) {
            stuetztag = tag;
            stuetze = s.betrag;
        }
    }
    // The walk back then covers only the postings between letzterTag and the stored day, or today,
    // starting from the stored balance or from the current one.
    return Kontenbericht::zurueckgerechnet(
        postings, stuetztag ? stuetze : currentBalance, letzterTag, stuetztag.value_or(heute), waehrung, zone)
        .saldo;
}

} // namespace pq::BalanceSeries

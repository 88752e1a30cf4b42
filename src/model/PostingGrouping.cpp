#include "model/PostingGrouping.h"

#include "model/Umsatzfilter.h"

#include <algorithm>
#include <numeric>

namespace pq::PostingGrouping {
namespace {

bool hatReferenz(const Posting& p)
{
    return p.bankReference && !p.bankReference->isEmpty();
}

} // namespace

QList<qsizetype> neuesteZuerstIndizes(const QList<Posting>& postings, QList<qsizetype> auswahl)
{
    QList<qint64> zeit(postings.size());
    for (qsizetype i : auswahl)
        zeit[i] = postings[i].bookingDate.toMSecsSinceEpoch();
    std::sort(auswahl.begin(), auswahl.end(),
        [&](qsizetype a, qsizetype b) { return zeit[a] != zeit[b] ? zeit[a] > zeit[b] : a > b; });
    QList<qsizetype> plaetze;
    QList<qsizetype> mitReferenz;
    for (qsizetype anfang = 0; anfang < auswahl.size();) {
        qsizetype ende = anfang + 1;
        while (ende < auswahl.size() && zeit[auswahl[ende]] == zeit[auswahl[anfang]])
            ++ende;
        if (ende - anfang > 1) {
            plaetze.clear();
            mitReferenz.clear();
            for (qsizetype k = anfang; k < ende; ++k) {
                if (hatReferenz(postings[auswahl[k]])) {
                    plaetze.append(k);
                    mitReferenz.append(auswahl[k]);
                }
            }
            // Stable: equal references keep reverse input order.
            std::stable_sort(mitReferenz.begin(), mitReferenz.end(),
                [&](qsizetype a, qsizetype b) { return *postings[a].bankReference > *postings[b].bankReference; });
            for (qsizetype k = 0; k < plaetze.size(); ++k)
                auswahl[plaetze[k]] = mitReferenz[k];
        }
        anfang = ende;
    }
    return auswahl;
}

QList<Posting> neuesteZuerst(const QList<Posting>& postings)
{
    QList<qsizetype> alle(postings.size());
    std::iota(alle.begin(), alle.end(), qsizetype(0));
    QList<Posting> ergebnis;
    ergebnis.reserve(postings.size());
    for (qsizetype i : neuesteZuerstIndizes(postings, std::move(alle)))
        ergebnis.append(postings[i]);
    return ergebnis;
}

QList<PostingDay> byDay(const QList<Posting>& postings, const PostingFilter& filter,
    const std::optional<Decimal>& startingFrom, const QString& waehrung, const QDateTime& now, const QTimeZone& zone)
{
    return Umsatzfilter(postings, zone).tage(filter, startingFrom, waehrung, now);
}

} // namespace pq::PostingGrouping

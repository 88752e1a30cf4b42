#include "model/PostingGrouping.h"

#include "model/Umsatzfilter.h"
#include "platform/Auffaecherung.h"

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
    std::vector<Zeitpunkt> zeitpunkte;
    zeitpunkte.reserve(static_cast<std::size_t>(auswahl.size()));
    for (qsizetype i : std::as_const(auswahl))
        zeitpunkte.push_back({ postings[i].bookingDate.toMSecsSinceEpoch(), i });
    // Not necessarily in rising index order: then sorted below, as any order is.
    return neuesteZuerstIndizes(postings, std::move(zeitpunkte), 0);
}

QList<qsizetype> neuesteZuerstIndizes(const QList<Posting>& postings, std::vector<Zeitpunkt> zeitpunkte, int helfer)
{
    // Ordered as (time, index) pairs side by side, not as indexes that look their time up:
    // the comparisons then stay within one contiguous array. A list kept newest first (as
    // merges and imports store it) needs no sort: only its runs of one instant turn round.
    bool gereiht = true;
    for (std::size_t k = 1; gereiht && k < zeitpunkte.size(); ++k)
        gereiht = zeitpunkte[k - 1].zeit >= zeitpunkte[k].zeit && zeitpunkte[k - 1].index < zeitpunkte[k].index;
    if (gereiht) {
        for (auto anfang = zeitpunkte.begin(); anfang != zeitpunkte.end();) {
            const auto ende = std::find_if(
                anfang, zeitpunkte.end(), [zeit = anfang->zeit](const Zeitpunkt& z) { return z.zeit != zeit; });
            std::reverse(anfang, ende);
            anfang = ende;
        }
    } else {
        std::sort(zeitpunkte.begin(), zeitpunkte.end(), [](const Zeitpunkt& a, const Zeitpunkt& b) {
            return a.zeit != b.zeit ? a.zeit > b.zeit : a.index > b.index;
        });
    }
    const qsizetype n = qsizetype(zeitpunkte.size());
    QList<qsizetype> auswahl(n);
    for (qsizetype k = 0; k < n; ++k)
        auswahl[k] = zeitpunkte[std::size_t(k)].index;

    // Postings of one instant with a reference take their places by reference. Each run of
    // one instant on its own, so chunks of whole runs go to the threads.
    qsizetype* const plaetzeDerAuswahl = auswahl.data();
    const auto ordneLaeufe = [&postings, &zeitpunkte, plaetzeDerAuswahl](qsizetype von, qsizetype bis) {
        const auto referenzGroesser
            = [&postings](qsizetype a, qsizetype b) { return *postings[a].bankReference > *postings[b].bankReference; };
        QList<qsizetype> plaetze;
        QList<qsizetype> mitReferenz;
        for (qsizetype anfang = von; anfang < bis;) {
            qsizetype ende = anfang + 1;
            while (ende < bis && zeitpunkte[std::size_t(ende)].zeit == zeitpunkte[std::size_t(anfang)].zeit)
                ++ende;
            if (ende - anfang > 1) {
                plaetze.clear();
                mitReferenz.clear();
                for (qsizetype k = anfang; k < ende; ++k) {
                    if (hatReferenz(postings[plaetzeDerAuswahl[k]])) {
                        plaetze.append(k);
                        mitReferenz.append(plaetzeDerAuswahl[k]);
                    }
                }
                // Stable: equal references keep reverse input order. References already in
                // order need no sort.
                if (!std::is_sorted(mitReferenz.cbegin(), mitReferenz.cend(), referenzGroesser)) {
                    std::stable_sort(mitReferenz.begin(), mitReferenz.end(), referenzGroesser);
                    for (qsizetype k = 0; k < plaetze.size(); ++k)
                        plaetzeDerAuswahl[plaetze[k]] = mitReferenz[k];
                }
            }
            anfang = ende;
        }
    };
    // Chunks of whole runs, one for each thread.
    const int stuecke = n < 2 * (helfer + 1) ? 1 : helfer + 1;
    std::vector<qsizetype> grenzen { 0 };
    for (int i = 1; i <= stuecke && grenzen.back() < n; ++i) {
        qsizetype bis = i == stuecke ? n : std::max(grenzen.back(), n * i / stuecke);
        while (bis < n && bis > grenzen.back()
            && zeitpunkte[std::size_t(bis)].zeit == zeitpunkte[std::size_t(bis - 1)].zeit)
            ++bis;
        if (bis > grenzen.back())
            grenzen.push_back(bis);
    }
    auffaechern(
        grenzen.size() - 1, [&](std::size_t i, int) { ordneLaeufe(grenzen[i], grenzen[i + 1]); }, [](std::size_t) {});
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

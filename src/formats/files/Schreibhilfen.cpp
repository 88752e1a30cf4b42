/*
 * Computes local calendar days, sorts postings by booking instant and formats amounts for the file
 * writers. lokalerTag uses the Ortstage of the innermost live OrtstageFuerAufruf on the calling
 * thread, and asks QDateTime otherwise. Ortstage::tag caches one UTC offset together with the
 * interval in which it holds, and looks the offset up again only when an instant falls outside
 * that interval. Because the cache starts as an empty interval, the first call always performs a
 * lookup.
 */
#include "formats/files/Schreibhilfen.h"

#include "platform/Arbeitsspeicher.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace pq::schreibhilfen {

namespace {

// Thread-local, so writers on different threads never share an Ortstage. Nested scopes chain
// through m_vorher.
thread_local Ortstage* aktuelle = nullptr;

constexpr qint64 msProTag = 86'400'000;
// Julian day number of 1970-01-01. Adding whole days since the epoch to it gives the day's QDate.
constexpr qint64 julianischer1970 = 2'440'588;

qint64 abgerundetGeteilt(qint64 a, qint64 b)
{
    // Floor division, unlike C++'s truncation toward zero. For example, -1 ms divided by
    // 86,400,000 gives -1, which is 1969-12-31, where plain division would give 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

} // namespace

QDate Ortstage::tag(const QDateTime& zeitpunkt)
{
    if (!zeitpunkt.isValid())
        return {};
    const qint64 ms = zeitpunkt.toMSecsSinceEpoch();
    // With the starting values m_von 1 and m_bis 0, no instant lies inside the interval, so the
    // first call always reaches the lookup below.
    if (ms < m_von || ms >= m_bis) {
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
        m_versatz = m_zone.offsetFromUtc(utc);
        // Passing the instant plus one millisecond finds a transition that happens exactly at this
        // instant, so the interval starts at or before ms.
        const QTimeZone::OffsetData vorher = m_zone.previousTransition(utc.addMSecs(1));
        const QTimeZone::OffsetData nachher = m_zone.nextTransition(utc);
        m_von = vorher.atUtc.isValid() ? vorher.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        m_bis = nachher.atUtc.isValid() ? nachher.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
        if (m_von > ms || m_bis <= ms) {
            // A zone without usable transition data: this instant alone.
            m_von = ms;
            m_bis = ms + 1;
        }
    }
    // Example: ms 0 with an offset of 3600 s gives 3,600,000 / 86,400,000 = 0 days, which is
    // Julian day 2,440,588, or 1970-01-01.
    return QDate::fromJulianDay(julianischer1970 + abgerundetGeteilt(ms + qint64(m_versatz) * 1000, msProTag));
}

OrtstageFuerAufruf::OrtstageFuerAufruf()
    : m_vorher(aktuelle)
{
    // Saves the previous pointer and installs its own. Destruction in reverse order of
    // construction, as automatic objects have, restores each outer scope.
    aktuelle = &m_tage;
}

OrtstageFuerAufruf::~OrtstageFuerAufruf()
{
    aktuelle = m_vorher;
}

void Ausgabe::grosseSeiten(QByteArray& daten)
{
    Arbeitsspeicher::grosseSeiten(daten.data(), std::size_t(daten.size()));
}

QDate lokalerTag(const QDateTime& zeitpunkt)
{
    if (aktuelle)
        return aktuelle->tag(zeitpunkt);
    return zeitpunkt.toLocalTime().date();
}

void sortiereNachBuchungsdatum(QList<const Posting*>& liste, bool neuesteZuerst)
{
    struct Schluessel
    {
        qint64 ms;
        const Posting* posting;
    };
    std::vector<Schluessel> schluessel;
    schluessel.reserve(std::size_t(liste.size()));
    for (const Posting* p : liste) {
        // A single invalid date makes the whole list sort by QDateTime's own comparison instead,
        // and the keys gathered so far are dropped.
        if (!p->bookingDate.isValid()) {
            if (neuesteZuerst)
                std::stable_sort(liste.begin(), liste.end(),
                    [](const Posting* a, const Posting* b) { return a->bookingDate > b->bookingDate; });
            else
                std::stable_sort(liste.begin(), liste.end(),
                    [](const Posting* a, const Posting* b) { return a->bookingDate < b->bookingDate; });
            return;
        }
        schluessel.push_back({ p->bookingDate.toMSecsSinceEpoch(), p });
    }
    if (neuesteZuerst)
        std::stable_sort(
            schluessel.begin(), schluessel.end(), [](const Schluessel& a, const Schluessel& b) { return a.ms > b.ms; });
    else
        std::stable_sort(
            schluessel.begin(), schluessel.end(), [](const Schluessel& a, const Schluessel& b) { return a.ms < b.ms; });
    // At this point every posting was valid, so schluessel holds exactly liste.size() entries in
    // the new order.
    for (qsizetype i = 0; i < liste.size(); ++i)
        liste[i] = schluessel[std::size_t(i)].posting;
}

QString zweiStellen(const Decimal& wert)
{
    // More than two places are rounded by toFixed. Shorter values are padded instead: "12" becomes
    // "12.00" and "12.5" becomes "12.50".
    if (wert.nachkommastellen() > 2)
        return wert.toFixed(2);
    QString text = wert.toString();
    const qsizetype punkt = text.indexOf(u'.');
    if (punkt < 0)
        text += u".00";
    else if (text.size() - punkt == 2)
        text += u'0';
    return text;
}

} // namespace pq::schreibhilfen

/*
 * Builds and merges entries of a day-keyed balance history and writes and reads them as JSON
 * objects with the fields "tag" and "betrag". amTag keys an amount to the UTC start of its local
 * day, so ergaenzt can treat equal tags as one day.
 */
#include "model/Saldostand.h"

#include <algorithm>

namespace pq {

Saldostand Saldostand::amTag(const QDateTime& zeitpunkt, const Decimal& betrag, const QTimeZone& zone)
{
    // The calendar day is taken in `zone` and its start is stored as UTC, so two moments of one
    // local day always give equal tags.
    const QDate tag = zeitpunkt.toTimeZone(zone).date();
    return Saldostand { tag.startOfDay(zone).toUTC(), betrag };
}

QList<Saldostand> Saldostand::ergaenzt(const QList<Saldostand>& verlauf, const Saldostand& neu, int grenze)
{
    QList<Saldostand> ergebnis;
    ergebnis.reserve(verlauf.size() + 1);
    for (const Saldostand& s : verlauf) {
        // Every earlier entry of neu's day is dropped, so that day ends with neu alone.
        if (s.tag != neu.tag)
            ergebnis.append(s);
    }
    ergebnis.append(neu);
    std::stable_sort(
        ergebnis.begin(), ergebnis.end(), [](const Saldostand& a, const Saldostand& b) { return a.tag < b.tag; });
    // A negative grenze counts as zero; 2001 entries with grenze 2000 lose the single oldest,
    // which sits at the front after the sort.
    const qsizetype behalten = std::max(grenze, 0);
    if (ergebnis.size() > behalten)
        ergebnis.remove(0, ergebnis.size() - behalten);
    return ergebnis;
}

namespace json {

void Codec<Saldostand>::write(Writer& w, const Saldostand& s)
{
    w.startObject();
    w.field(u"tag", s.tag);
    w.field(u"betrag", s.betrag);
    w.endObject();
}

Saldostand Codec<Saldostand>::read(const Value& v)
{
    const ObjectReader r(v, u"Saldostand");
    return Saldostand { r.required<QDateTime>(u"tag"), r.required<Decimal>(u"betrag") };
}

} // namespace json

} // namespace pq

#include "model/Kontenabgleich.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace pq::Kontenabgleich {

bool Bericht::istLeer() const
{
    return neueKonten == 0 && neueUmsaetze == 0 && ersetzteUmsaetze == 0 && entfernteUmsaetze == 0 && wertpapiere == 0;
}

namespace {

void addierePostenzahlen(Bericht& summe, const Bericht& teil)
{
    summe.neueUmsaetze += teil.neueUmsaetze;
    summe.bestaetigteUmsaetze += teil.bestaetigteUmsaetze;
    summe.ersetzteUmsaetze += teil.ersetzteUmsaetze;
    summe.entfernteUmsaetze += teil.entfernteUmsaetze;
    summe.wertpapiere += teil.wertpapiere;
}

bool istLeer(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

// The fresh history merged into the stored one, with the result of merging each fresh
// entry in turn through Saldostand::ergaenzt: one entry per day (the fresh one wins),
// oldest first, the newest days kept. Done in one pass, since a fetched copy carries the
// whole history again and entry-by-entry merging would sort it once per entry.
std::optional<QList<Saldostand>> ergaenzterVerlauf(
    const std::optional<QList<Saldostand>>& alt, const std::optional<QList<Saldostand>>& frisch)
{
    if (!frisch || frisch->isEmpty())
        return alt;
    QHash<QDateTime, Saldostand> neueste;
    for (const Saldostand& s : *frisch)
        neueste.insert(s.tag, s);
    QList<Saldostand> verlauf;
    verlauf.reserve(alt.value_or(QList<Saldostand>()).size() + neueste.size());
    if (alt) {
        for (const Saldostand& s : *alt) {
            if (!neueste.contains(s.tag))
                verlauf.append(s);
        }
    }
    for (const Saldostand& s : std::as_const(neueste))
        verlauf.append(s);
    std::stable_sort(
        verlauf.begin(), verlauf.end(), [](const Saldostand& a, const Saldostand& b) { return a.tag < b.tag; });
    if (verlauf.size() > Saldostand::hoechstens)
        verlauf.remove(0, verlauf.size() - Saldostand::hoechstens);
    return verlauf;
}

QDate kalendertag(const QDateTime& zeitpunkt)
{
    return zeitpunkt.toLocalTime().date();
}

using TagUndBetrag = std::pair<QDate, Decimal>;

// Matches the fetched booked postings against the stored booked postings of the fetched
// period. Matching by id comes first for all fetched postings, and only then by day and
// amount: a fetched posting with a new id must not take a stored posting that a later
// fetched posting confirms by its id, which would move the user's category to the wrong
// posting and drop the confirmed one's.
struct Abgleich
{
    const QList<Posting>& fenster;
    QList<bool> benutzt;
    int benutztAnzahl = 0;

    explicit Abgleich(const QList<Posting>& f)
        : fenster(f)
        , benutzt(f.size(), false)
    {
    }

    void nimm(int position)
    {
        benutzt[position] = true;
        ++benutztAnzahl;
    }

    // Per id the stored positions in order; equal ids (from files older than numbered
    // content ids) are taken one after another, so each keeps its own category.
    QList<std::optional<int>> nachKennung(const QList<Posting>& gebuchte)
    {
        QHash<Umsatzkennung, QList<int>> positionen;
        for (int i = 0; i < fenster.size(); ++i)
            positionen[fenster[i].id].append(i);
        QList<std::optional<int>> treffer(gebuchte.size());
        for (int i = 0; i < gebuchte.size(); ++i) {
            auto it = positionen.find(gebuchte[i].id);
            if (it == positionen.end() || it->isEmpty())
                continue;
            treffer[i] = it->takeFirst();
            nimm(*treffer[i]);
        }
        return treffer;
    }

    // The first unused stored posting of the same calendar day with an equal amount.
    void nachTagUndBetrag(const QList<Posting>& gebuchte, QList<std::optional<int>>& treffer, QList<bool>& ersetzt)
    {
        QHash<TagUndBetrag, QList<int>> positionen;
        for (int i = 0; i < fenster.size(); ++i) {
            if (!benutzt[i])
                positionen[TagUndBetrag(kalendertag(fenster[i].bookingDate), fenster[i].amount)].append(i);
        }
        if (positionen.isEmpty())
            return;
        for (int i = 0; i < gebuchte.size(); ++i) {
            if (treffer[i])
                continue;
            auto it = positionen.find(TagUndBetrag(kalendertag(gebuchte[i].bookingDate), gebuchte[i].amount));
            if (it == positionen.end() || it->isEmpty())
                continue;
            treffer[i] = it->takeFirst();
            ersetzt[i] = true;
            nimm(*treffer[i]);
        }
    }
};

// The stored pending postings that stay beside the fetched postings: none when the list is
// complete or only cut short, for the bank lists every pending posting it holds then; with
// pages missing those whose id no fetched posting carries, which the missing pages may have held.
QList<Posting> bleibendeVorgemerkte(const QList<Posting>& alt, const QList<Posting>& frisch, Umfang umfang)
{
    QList<Posting> bleibende;
    if (umfang != Umfang::lueckenhaft)
        return bleibende;
    QSet<Umsatzkennung> gemeldet;
    for (const Posting& p : frisch)
        gemeldet.insert(p.id);
    for (const Posting& p : alt) {
        if (p.isPending && !gemeldet.contains(p.id))
            bleibende.append(p);
    }
    return bleibende;
}

// The new posting list of a merged account and the posting counts of the merge.
QList<Posting> vereineUmsaetze(
    const QList<Posting>& alt, const QList<Posting>& frisch, const QDateTime& jetzt, Umfang umfang, Bericht& bericht)
{
    QList<Posting> gebucht;
    QList<Posting> vorgemerkt;
    for (Posting p : frisch) {
        // Never later than the merge: a time ahead would hide the new mark of what comes after.
        if (p.addedAt && *p.addedAt > jetzt)
            p.addedAt = jetzt;
        (p.isPending ? vorgemerkt : gebucht).append(std::move(p));
    }
    vorgemerkt += bleibendeVorgemerkte(alt, frisch, umfang);

    if (gebucht.isEmpty()) {
        QList<Posting> ergebnis;
        for (const Posting& p : alt) {
            if (!p.isPending)
                ergebnis.append(p);
        }
        ergebnis.append(vorgemerkt);
        if (umfang == Umfang::lueckenhaft)
            sortiereNachBuchungsdatum(ergebnis);
        return ergebnis;
    }

    const QDateTime beginn = std::min_element(gebucht.cbegin(), gebucht.cend(), [](const Posting& a, const Posting& b) {
        return a.bookingDate < b.bookingDate;
    })->bookingDate;
    QList<Posting> ergebnis;
    QList<Posting> fenster;
    for (const Posting& p : alt) {
        if (p.isPending)
            continue; // never matched: the bank's current ones replace them (some may stay, above)
        (p.bookingDate < beginn ? ergebnis : fenster).append(p);
    }

    // Matched the same way whatever the list covers: a posting the bank re-worded between two
    // fetches has a new id and meets its stored twin by day and amount only. An incomplete list
    // may let a fetched posting take a stored one of the same day and amount that lay on a
    // missing part's edge; the next complete list puts that right.
    Abgleich abgleich(fenster);
    QList<std::optional<int>> treffer = abgleich.nachKennung(gebucht);
    QList<bool> ersetzt(gebucht.size(), false);
    abgleich.nachTagUndBetrag(gebucht, treffer, ersetzt);

    for (int i = 0; i < gebucht.size(); ++i) {
        Posting p = gebucht[i];
        if (treffer[i]) {
            const Posting& gespeichert = fenster[*treffer[i]];
            p.categoryID = gespeichert.categoryID;
            p.addedAt = gespeichert.addedAt;
            ++(ersetzt[i] ? bericht.ersetzteUmsaetze : bericht.bestaetigteUmsaetze);
        } else {
            if (!p.addedAt)
                p.addedAt = jetzt;
            ++bericht.neueUmsaetze;
        }
        ergebnis.append(p);
    }
    if (umfang == Umfang::ganz) {
        bericht.entfernteUmsaetze = int(fenster.size()) - abgleich.benutztAnzahl;
    } else {
        // A stored posting an incomplete list lacks may lie in the part that did not come.
        for (int i = 0; i < fenster.size(); ++i) {
            if (!abgleich.benutzt[i])
                ergebnis.append(fenster[i]);
        }
    }
    ergebnis.append(vorgemerkt);
    sortiereNachBuchungsdatum(ergebnis);
    return ergebnis;
}

int gebuchteAnzahl(const BankAccount& konto)
{
    return int(
        std::count_if(konto.postings.cbegin(), konto.postings.cend(), [](const Posting& p) { return !p.isPending; }));
}

} // namespace

std::pair<BankAccount, Bericht> vereine(
    const BankAccount& alt, const BankAccount& frisch, const QDateTime& jetzt, Umfang umfang)
{
    BankAccount konto = alt;
    Bericht bericht;
    // Stored times ahead of the merge would hide the new mark of the postings it adds.
    konto.machePlatzFuerNeue(jetzt);

    konto.balance = frisch.balance;
    konto.pendingTotal = frisch.pendingTotal;
    konto.currencyCode = frisch.currencyCode;
    konto.lastUpdate = frisch.lastUpdate.value_or(jetzt);
    konto.saldostaende = ergaenzterVerlauf(alt.saldostaende, frisch.saldostaende);
    if (frisch.bankVorfaelle && !frisch.bankVorfaelle->isEmpty())
        konto.bankVorfaelle = frisch.bankVorfaelle;
    if (frisch.wertpapiere) {
        konto.wertpapiere = frisch.wertpapiere;
        bericht.wertpapiere = int(frisch.wertpapiere->size());
    }
    // The bank fills in what the stored account lacks; what it has, the user may have typed.
    if (istLeer(konto.iban))
        konto.iban = frisch.iban;
    if (istLeer(konto.bic))
        konto.bic = frisch.bic;
    if (istLeer(konto.accountNumber))
        konto.accountNumber = frisch.accountNumber;
    if (istLeer(konto.productName))
        konto.productName = frisch.productName;

    konto.postings = vereineUmsaetze(konto.postings, frisch.postings, jetzt, umfang, bericht);
    return { konto, bericht };
}

Ergebnis zusammenfuehren(const QList<BankAccount>& vorhandene, const QList<BankAccount>& frische,
    const QDateTime& jetzt, const QSet<QString>& teilweise, const QSet<QString>& lueckenhaft)
{
    QHash<QString, const BankAccount*> gespeichert;
    for (const BankAccount& k : vorhandene) {
        if (!gespeichert.contains(k.id))
            gespeichert.insert(k.id, &k);
    }

    Ergebnis ergebnis;
    Bericht& summe = ergebnis.bericht;
    // Where an id of this fetch already went (list and position), for an account that occurs twice in it.
    QHash<QString, std::pair<QList<BankAccount>*, qsizetype>> bearbeitet;

    for (const BankAccount& frisch : frische) {
        const Umfang umfang = lueckenhaft.contains(frisch.id) ? Umfang::lueckenhaft
            : teilweise.contains(frisch.id)                   ? Umfang::teilweise
                                                              : Umfang::ganz;
        if (auto frueher = bearbeitet.constFind(frisch.id); frueher != bearbeitet.cend()) {
            BankAccount& ziel = (*frueher->first)[frueher->second];
            auto [konto, bericht] = vereine(ziel, frisch, jetzt, umfang);
            ziel = konto;
            addierePostenzahlen(summe, bericht);
            continue;
        }
        const BankAccount* twin = gespeichert.value(frisch.id);
        if (twin && !twin->istAbrufbar())
            continue; // the user keeps it offline or closed: a fetch does not touch it
        if (twin) {
            auto [konto, bericht] = vereine(*twin, frisch, jetzt, umfang);
            bearbeitet.insert(frisch.id, { &ergebnis.aktualisierte, ergebnis.aktualisierte.size() });
            ergebnis.aktualisierte.append(konto);
            ++summe.aktualisierteKonten;
            addierePostenzahlen(summe, bericht);
        } else {
            bearbeitet.insert(frisch.id, { &ergebnis.neue, ergebnis.neue.size() });
            ergebnis.neue.append(frisch);
            ergebnis.neue.last().machePlatzFuerNeue(jetzt);
            ++summe.neueKonten;
            summe.neueUmsaetze += gebuchteAnzahl(frisch);
            summe.wertpapiere += int(frisch.wertpapiere.value_or(QList<Wertpapier>()).size());
        }
    }
    return ergebnis;
}

QList<Zahlungsauftrag> zusammenfuehren(
    const QList<Zahlungsauftrag>& auftraege, const QList<Zahlungsauftrag>& vonDerBank, const QSet<QString>& fuer)
{
    if (fuer.isEmpty())
        return auftraege;

    QList<Zahlungsauftrag> ergebnis;
    // Only the orders being replaced lend their identity: an order that stays in the list
    // (another account, another bank with the same order number) must not end up with a twin
    // of the same id, which would make deleting one of them delete both.
    QHash<QString, const Zahlungsauftrag*> ersetzte;
    for (const Zahlungsauftrag& a : auftraege) {
        if (a.istBeiDerBank() && fuer.contains(a.kontoID)) {
            if (!ersetzte.contains(*a.bankauftrag))
                ersetzte.insert(*a.bankauftrag, &a);
        } else {
            ergebnis.append(a);
        }
    }
    for (Zahlungsauftrag gemeldet : vonDerBank) {
        if (gemeldet.bankauftrag) {
            // Each stored identity goes to one reported order only.
            if (const Zahlungsauftrag* bisher = ersetzte.take(*gemeldet.bankauftrag)) {
                gemeldet.id = bisher->id;
                gemeldet.erstelltAm = bisher->erstelltAm;
            }
        }
        ergebnis.append(gemeldet);
    }
    return ergebnis;
}

} // namespace pq::Kontenabgleich

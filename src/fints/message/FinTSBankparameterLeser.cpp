/*
 * Builds a Bankparameter from one bank answer by walking its segments in order and handing each
 * known parameter segment to its own reader, which writes into the one shared Bankparameter. A
 * later segment of the same kind overwrites what an earlier one set, except where a reader keeps
 * per-version maps, a maximum or an accumulated list. Beside this, a map of business-transaction
 * entries keyed by id is filled: merke records, for every segment except HIBPA and HIPINS, the
 * versions seen and the first two element counts, and HIPINS marks entries as TAN-bound. The map's
 * values become geschaeftsvorfaelle at the end.
 */
#include "fints/message/FinTSBankparameter.h"

#include "fints/message/FinTSLesen.h"

#include <QMap>
#include <algorithm>

// The reader of the bank parameter data. Element positions in the comments count from 1, as
// the bank's segment definitions do; the code indexes from 0.
namespace pq::FinTS {

namespace {

using Vorfaelle = QMap<QString, Geschaeftsvorfall>;

// Looks the id up and, when absent, inserts an entry with no versions and no counts, so HIPINS and
// merke fill the same entry whichever of them meets the id first.
Geschaeftsvorfall& eintrag(Vorfaelle& vorfaelle, const QString& kennung)
{
    auto it = vorfaelle.find(kennung);
    if (it == vorfaelle.end())
        it = vorfaelle.insert(kennung, Geschaeftsvorfall { kennung, {}, std::nullopt, std::nullopt, std::nullopt });
    return *it;
}

// Keeps order and drops only empty texts: {"DE", "", "EN"} gives {"DE", "EN"}.
QStringList ohneLeere(const QStringList& texte)
{
    QStringList ergebnis;
    for (const QString& t : texte)
        if (!t.isEmpty())
            ergebnis.append(t);
    return ergebnis;
}

// An absent or unreadable number reads as 0, for the parameter structs whose fields are plain
// ints.
int zahlOderNull(const QString& text)
{
    return Lesen::zahl(text).value_or(0);
}

// Each decimal digit becomes its own number and any other character is skipped, so "1;3;7" gives
// 1, 3, 7.
QList<int> ziffernEinzeln(const QString& text)
{
    QList<int> zahlen;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            zahlen.append(c.unicode() - u'0');
    return zahlen;
}

// The parameter group of a parameter segment (its fourth element) as texts, a binary part
// counting as the empty text; nothing when the segment has no such element or the group has
// fewer than `mindestens` parts.
std::optional<QStringList> parametergruppe(const Segment& s, qsizetype mindestens)
{
    // The parameter group sits at index 3, so fewer than four elements means there is no group.
    if (s.elemente.size() < 4)
        return std::nullopt;
    QStringList t = Lesen::teile(s, 3);
    if (t.size() < mindestens)
        return std::nullopt;
    return t;
}

// Element 8 (index 7) is not read; the timeout comes from element 9.
void liesHIBPA(const Segment& s, Bankparameter& bpd)
{
    bpd.bpdVersion = Lesen::zahl(Lesen::elementText(s, 0));
    // The bank identifier needs country code and bank code as two parts; with fewer, both keep
    // their earlier values.
    if (const Element* kennung = Lesen::element(s, 1); kennung && kennung->teile.size() >= 2) {
        bpd.laendercode = kennung->teile.at(0).alsText();
        bpd.bankleitzahl = kennung->teile.at(1).alsText();
    }
    bpd.institut = Lesen::elementText(s, 2);
    bpd.gvArtenProNachricht = Lesen::zahl(Lesen::elementText(s, 3));
    bpd.sprachen = ohneLeere(Lesen::teile(s, 4));
    bpd.hbciVersionen = ohneLeere(Lesen::teile(s, 5));
    bpd.maximaleNachrichtenKB = Lesen::zahl(Lesen::elementText(s, 6));
    bpd.timeoutSekunden = Lesen::zahl(Lesen::elementText(s, 8));
}

// Needs the five fixed parts (two PIN lengths, TAN length, two field labels); after them the group
// is read as pairs of transaction id and TAN flag.
void liesHIPINS(const Segment& s, Bankparameter& bpd, Vorfaelle& vorfaelle)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 5);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    bpd.pinLaengeVon = Lesen::zahl(t.at(0));
    bpd.pinLaengeBis = Lesen::zahl(t.at(1));
    bpd.tanLaenge = Lesen::zahl(t.at(2));
    bpd.textBenutzerkennung = Lesen::nichtLeer(t.at(3));
    bpd.textKundenID = Lesen::nichtLeer(t.at(4));
    // The bound i + 1 < size keeps only complete pairs, so a lone trailing id is ignored. For
    // {"5","20","6","a","b","HKCAZ","J","HKSAL","N"} the loop visits i = 5 and i = 7, setting
    // HKCAZ from "J" and HKSAL from "N".
    for (qsizetype i = 5; i + 1 < t.size(); i += 2) {
        // An id that is not five characters long is skipped together with the flag after it.
        if (t.at(i).size() != 5)
            continue;
        eintrag(vorfaelle, t.at(i)).tanPflichtig = Lesen::flag(t.at(i + 1));
    }
}

// The single retention period is overwritten by each HICAZS, even to nothing, while the
// per-version map only gains entries when a number is present.
void liesHICAZS(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 4);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    bpd.camtSpeicherzeitraum = Lesen::zahl(t.at(0));
    if (bpd.camtSpeicherzeitraum)
        bpd.camtSpeicherzeitraeume.insert(s.kopf.version, *bpd.camtSpeicherzeitraum);
    bpd.camtAnzahlErlaubt = Lesen::flag(t.at(1));
    bpd.camtFormate = namensraeume(t);
}

// The retention days are the first part of the last element. Only 1 to 3650 are taken: the overall
// value keeps the largest seen, so versions 6 with 90 and 7 with 360 give 360 in any order, while
// the per-version map keeps each.
void liesHIKAZS(const Segment& s, Bankparameter& bpd)
{
    if (s.elemente.isEmpty())
        return;
    const std::optional<int> tage = Lesen::zahl(Lesen::teile(s.elemente.back()).value(0));
    if (tage && *tage >= 1 && *tage <= 3650) {
        bpd.mt940Speicherzeitraum = std::max(*tage, bpd.mt940Speicherzeitraum.value_or(0));
        bpd.mt940Speicherzeitraeume.insert(s.kopf.version, *tage);
    }
}

// Lead times in days. Later steps count business days one by one up to them, so a number
// far beyond any real lead time would keep them busy for billions of steps: it is refused.
bool plausibleFrist(int tage)
{
    return tage >= 0 && tage <= 365;
}

// Needs at least four numbers and checks only the first four; any further ones are ignored.
std::optional<Lastschriftfristen> fristen(const QList<int>& zahlen)
{
    if (zahlen.size() < 4 || !std::all_of(zahlen.begin(), zahlen.begin() + 4, plausibleFrist))
        return std::nullopt;
    return Lastschriftfristen { zahlen.at(0), zahlen.at(1), zahlen.at(2), zahlen.at(3) };
}

// Unreadable parts are dropped rather than kept as gaps, so the numbers shift:
// {"1","x","2","3","4"} gives lead times 1, 2, 3, 4.
void liesHIDSES(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 0);
    if (!gruppe)
        return;
    QList<int> zahlen;
    for (const QString& t : *gruppe)
        if (const std::optional<int> z = Lesen::zahl(t))
            zahlen.append(*z);
    if (const std::optional<Lastschriftfristen> f = fristen(zahlen))
        bpd.lastschriftfristen = f;
}

// Requires seven parts, and the first five must all be numbers, else the earlier collective-debit
// parameters stay untouched.
void liesHIDMES(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 7);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    QList<int> zahlen;
    for (qsizetype i = 0; i < 5; ++i) {
        const std::optional<int> z = Lesen::zahl(t.at(i));
        if (!z)
            return;
        zahlen.append(*z);
    }
    // The fifth number is stored beside the four lead times; parts 6 and 7 are read as flags.
    if (const std::optional<Lastschriftfristen> f = fristen(zahlen))
        bpd.sammellastschrift
            = Sammellastschriftparameter { *f, zahlen.at(4), Lesen::flag(t.at(5)), Lesen::flag(t.at(6)) };
}

// Needs four parts: two lead times, where an unreadable one becomes 0, then two flags.
void liesHICDLS(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 4);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    bpd.dauerauftragsloeschung = Dauerauftragsloeschung { zahlOderNull(t.at(0)), zahlOderNull(t.at(1)),
        Lesen::flag(t.at(2)), Lesen::flag(t.at(3)) };
}

// Needs twelve parts: three numbers, then nine flags. The four lists after them may be missing,
// since value() gives an empty text and so an empty list.
void liesHICDNS(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 12);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    Dauerauftragsaenderung a;
    a.terminierteAenderungen = zahlOderNull(t.at(0));
    a.minVorlauf = zahlOderNull(t.at(1));
    a.maxVorlauf = zahlOderNull(t.at(2));
    // The pointer order must match the order of the flags in the group, parts 4 to 12 (indexes 3
    // to 11); swapping two entries would swap the meanings read.
    bool* const flags[] = { &a.empfaengerkontoAenderbar, &a.empfaengernameAenderbar, &a.betragAenderbar,
        &a.zweckAenderbar, &a.ersteAusfuehrungAenderbar, &a.zeiteinheitAenderbar, &a.turnusAenderbar,
        &a.ausfuehrungstagAenderbar, &a.letzteAusfuehrungAenderbar };
    for (qsizetype i = 0; i < 9; ++i)
        *flags[i] = Lesen::flag(t.at(3 + i));
    a.turnusMonate = zahlenpaare(t.value(12));
    a.ausfuehrungstage = zahlenpaare(t.value(13));
    a.turnusWochen = zahlenpaare(t.value(14));
    a.wochentage = ziffernEinzeln(t.value(15));
    bpd.dauerauftragsaenderung = a;
}

// Indexes 3 and 4 are required by the minimum of five; the weekly lists at 5 and 6 may be absent
// and then stay empty.
void liesHICDES(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 5);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    Dauerauftragsparameter p;
    p.zweckzeilen = zahlOderNull(t.at(0));
    p.minVorlauf = zahlOderNull(t.at(1));
    p.maxVorlauf = zahlOderNull(t.at(2));
    p.turnusMonate = zahlenpaare(t.at(3));
    p.ausfuehrungstage = zahlenpaare(t.at(4));
    p.turnusWochen = zahlenpaare(t.value(5));
    p.wochentage = ziffernEinzeln(t.value(6));
    bpd.dauerauftrag = p;
}

// Formats and transaction ids are each replaced only when this segment yields some, so an HIVPPS
// without them keeps the values of an earlier one.
void liesHIVPPS(const Segment& s, Bankparameter& bpd)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 1);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    const QStringList formate = namensraeume(t);
    if (!formate.isEmpty())
        bpd.vopFormate = formate;
    // Any five-character part starting with HK or DK counts as a transaction id, wherever it
    // stands in the group.
    QStringList vorfaelle;
    for (const QString& text : t)
        if (text.size() == 5 && (text.startsWith(u"HK") || text.startsWith(u"DK")))
            vorfaelle.append(text);
    if (!vorfaelle.isEmpty())
        bpd.vopVorfaelle = vorfaelle;
}

// HIEKAS and HIEKPS share the two leading flags; only HIEKAS (mitFormaten) also carries formats,
// read from index 3 on, index 2 being skipped.
void liesKontoauszug(const Segment& s, Bankparameter& bpd, bool mitFormaten)
{
    const std::optional<QStringList> gruppe = parametergruppe(s, 0);
    if (!gruppe)
        return;
    const QStringList& t = *gruppe;
    if (!t.isEmpty())
        bpd.kontoauszugsnummerErlaubt = Lesen::flag(t.at(0));
    if (t.size() >= 2)
        bpd.kontoauszugQuittung = Lesen::flag(t.at(1));
    // With three parts or fewer there is no format part to read.
    if (!mitFormaten || t.size() <= 3)
        return;
    QList<int> formate;
    // Only formats 1 to 3 are kept: {"J","N","x","1","2","7"} gives 1 and 2.
    for (qsizetype i = 3; i < t.size(); ++i) {
        const std::optional<int> f = Lesen::zahl(t.at(i));
        if (f && *f >= 1 && *f <= 3)
            formate.append(*f);
    }
    if (!formate.isEmpty())
        bpd.kontoauszugsformate = formate;
}

// The national-account flag is the second part of the last element; when it is not a yes or no,
// the earlier value stays.
void liesHISPAS(const Segment& s, Bankparameter& bpd)
{
    if (const QStringList formate = sepaFormate(s); !formate.isEmpty())
        bpd.sepaFormate = formate;
    if (s.elemente.isEmpty())
        return;
    if (const std::optional<bool> national = Lesen::jaNein(Lesen::teile(s.elemente.back()).value(1)))
        bpd.nationaleKontoverbindung = national;
}

// Methods of every HITANS accumulate. The one-step flag is taken from a segment only when its
// version is not below the one it was last taken from, so from versions 6 and 7 in either order
// the version 7 value stays, and on equal versions the later segment wins.
void liesHITANS(const Segment& s, Bankparameter& bpd)
{
    const TanVerfahrenliste liste = tanVerfahren(s);
    bpd.tanVerfahren.append(liste.verfahren);
    if (liste.einschrittErlaubt && s.kopf.version >= bpd.einschrittAusVersion) {
        bpd.einschrittErlaubt = liste.einschrittErlaubt;
        bpd.einschrittAusVersion = s.kopf.version;
    }
}

// Only segments for which kundenkennung yields an id are recorded.
void merke(const Segment& s, Vorfaelle& vorfaelle)
{
    const std::optional<QString> id = kundenkennung(s.kopf.kennung);
    if (!id)
        return;
    Geschaeftsvorfall& g = eintrag(vorfaelle, *id);
    // Kept ascending by inserting in place; a reply may repeat a parameter segment many times.
    const auto stelle = std::lower_bound(g.versionen.begin(), g.versionen.end(), s.kopf.version);
    // lower_bound points at the first version not below the new one, so an equal version there
    // means a repeat: {5, 7} plus 6 gives {5, 6, 7}, and a second 7 changes nothing.
    if (stelle == g.versionen.end() || *stelle != s.kopf.version)
        g.versionen.insert(stelle, s.kopf.version);
    // Both counts are overwritten by each later segment of the same id that has two elements, even
    // to nothing when they are unreadable.
    if (s.elemente.size() >= 2) {
        g.hoechstensProNachricht = Lesen::zahl(Lesen::elementText(s, 0));
        g.unterschriften = Lesen::zahl(Lesen::elementText(s, 1));
    }
}

} // namespace

// A segment without a fourth element passes an empty list to namensraeume.
QStringList sepaFormate(const Segment& segment)
{
    return namensraeume(parametergruppe(segment, 0).value_or(QStringList()));
}

// HIBPA and HIPINS continue straight to the next segment and so never reach merke.
Bankparameter bankparameter(const Antwort& antwort)
{
    Bankparameter bpd;
    Vorfaelle vorfaelle;
    for (const Segment& s : antwort.nachricht.segmente) {
        const QString& k = s.kopf.kennung;
        if (k == u"HIBPA") {
            liesHIBPA(s, bpd);
            continue;
        }
        if (k == u"HIPINS") {
            liesHIPINS(s, bpd, vorfaelle);
            continue;
        }
        if (k == u"HICAZS")
            liesHICAZS(s, bpd);
        else if (k == u"HIKAZS")
            liesHIKAZS(s, bpd);
        else if (k == u"HIDSES")
            liesHIDSES(s, bpd);
        else if (k == u"HIDMES")
            liesHIDMES(s, bpd);
        else if (k == u"HICDLS")
            liesHICDLS(s, bpd);
        else if (k == u"HICDNS")
            liesHICDNS(s, bpd);
        else if (k == u"HICDES")
            liesHICDES(s, bpd);
        else if (k == u"HIVPPS")
            liesHIVPPS(s, bpd);
        else if (k == u"HIEKAS")
            liesKontoauszug(s, bpd, true);
        else if (k == u"HIEKPS")
            liesKontoauszug(s, bpd, false);
        else if (k == u"HIAUPS") {
            if (const QStringList formate = sepaFormate(s); !formate.isEmpty())
                bpd.azvFormate = formate;
        } else if (k == u"HISPAS")
            liesHISPAS(s, bpd);
        else if (k == u"HITANS")
            liesHITANS(s, bpd);
        // Every other segment, whether or not a reader above handled it, is offered to merke.
        merke(s, vorfaelle);
    }
    // QMap values come in ascending id order, not in order of appearance.
    bpd.geschaeftsvorfaelle = vorfaelle.values();
    return bpd;
}

} // namespace pq::FinTS

/*
 * Builds the name-check request segments and reads the HIVPP answer into `Namensabgleich`. The
 * table `ergebnisse` gives each `Pruefergebnis` its code and title and is indexed by the enum's
 * numeric value, so its rows must stay in enum declaration order. When the result group of HIVPP
 * yields no result, `pruefbericht` reads the embedded status report as XML with a streaming
 * reader. It tracks the path of open elements to find statuses, the creditor name and the IBAN.
 */
#include "fints/message/FinTSNamensabgleich.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSTan.h"

#include <QXmlStreamReader>
#include <algorithm>

namespace pq::FinTS {

namespace {

struct Ergebniszeile
{
    Pruefergebnis ergebnis;
    const char16_t* roh;
    const char16_t* titel;
};

// Row order matches the enum: uebereinstimmung, naheDran, keineUebereinstimmung, nichtMoeglich,
// ausstehend.
const Ergebniszeile ergebnisse[] = {
    { Pruefergebnis::uebereinstimmung, u"RCVC", u"Empfänger bestätigt" },
    { Pruefergebnis::naheDran, u"RVMC", u"Name weicht leicht ab" },
    { Pruefergebnis::keineUebereinstimmung, u"RVNM", u"Name stimmt nicht" },
    { Pruefergebnis::nichtMoeglich, u"RVNA", u"Nicht prüfbar" },
    { Pruefergebnis::ausstehend, u"PDNG", u"Prüfung läuft noch" },
};

// A payment status report of one transfer is a few kilobytes; anything far larger is not
// read at all.
constexpr qsizetype groessterBericht = 1024 * 1024;
constexpr qsizetype groessteTiefe = 64;

} // namespace

Pruefbericht pruefbericht(const QByteArray& bericht)
{
    Pruefbericht ergebnis;
    // An empty or oversized report gives a report with every field empty.
    if (bericht.isEmpty() || bericht.size() > groessterBericht)
        return ergebnis;

    std::optional<Pruefergebnis> gruppe;
    QList<Pruefergebnis> posten;
    std::optional<QString> name;
    std::optional<QString> iban;
    // Names of the currently open XML elements, outermost first.
    QStringList pfad;
    QXmlStreamReader leser(bericht);
    while (!leser.atEnd()) {
        leser.readNext();
        if (leser.isStartElement()) {
            // A status report nests a dozen levels; anything far deeper is no report.
            if (pfad.size() >= groessteTiefe)
                return ergebnis;
            pfad.append(leser.name().toString());
            const QString& elementname = pfad.back();
            const bool imPosten = pfad.contains(u"TxInfAndSts");
            if (elementname == u"GrpSts" || elementname == u"TxSts") {
                // `readElementText` consumes the end tag, so no end event follows and the path
                // entry is removed by hand. An unknown code gives nothing, so a later non-result
                // group status clears `gruppe`.
                const std::optional<Pruefergebnis> e = fromRaw<Pruefergebnis>(leser.readElementText().trimmed());
                pfad.removeLast();
                if (elementname == u"GrpSts")
                    gruppe = e;
                else if (e)
                    posten.append(*e);
            } else if (imPosten && elementname == u"Nm" && pfad.contains(u"Cdtr") && !name) {
                name = leser.readElementText().trimmed();
                pfad.removeLast();
            } else if (imPosten && elementname == u"IBAN" && pfad.contains(u"CdtrAcct") && !iban) {
                iban = leser.readElementText().trimmed();
                pfad.removeLast();
            }
        } else if (leser.isEndElement() && !pfad.isEmpty()) {
            pfad.removeLast();
        }
    }
    // Any XML error discards the whole result.
    if (leser.hasError())
        return ergebnis;

    // A single transfer's result is its transaction status. Where several transactions differ,
    // the least favourable one counts: the user must see any mismatch.
    if (!posten.isEmpty()) {
        // Picks the heaviest status. For example, RCVC, RVMC and PDNG weigh 0, 2 and 1, so
        // naheDran wins; among ties the first one wins.
        ergebnis.ergebnis = *std::max_element(posten.cbegin(), posten.cend(), [](Pruefergebnis a, Pruefergebnis b) {
            const auto gewicht = [](Pruefergebnis e) {
                switch (e) {
                case Pruefergebnis::uebereinstimmung:
                    return 0;
                case Pruefergebnis::ausstehend:
                    return 1;
                case Pruefergebnis::naheDran:
                    return 2;
                case Pruefergebnis::nichtMoeglich:
                    return 3;
                case Pruefergebnis::keineUebereinstimmung:
                    return 4;
                }
                // Not reached for declared enum values; anything else counts as the worst case.
                return 4;
            };
            return gewicht(a) < gewicht(b);
        });
    } else {
        // "RVCM" (mixed) and other batch summaries name no result of their own.
        ergebnis.ergebnis = gruppe;
    }
    // A differing name is reported only together with a naheDran result.
    if (name && !name->isEmpty() && ergebnis.ergebnis == Pruefergebnis::naheDran)
        ergebnis.abweichenderName = name;
    if (iban && !iban->isEmpty())
        ergebnis.empfaengerIBAN = iban;
    return ergebnis;
}

QString rawValue(Pruefergebnis ergebnis)
{
    return QString::fromUtf16(ergebnisse[static_cast<int>(ergebnis)].roh);
}

QList<Pruefergebnis> allePruefergebnisse()
{
    QList<Pruefergebnis> alle;
    for (const Ergebniszeile& z : ergebnisse)
        alle.append(z.ergebnis);
    return alle;
}

QString titel(Pruefergebnis ergebnis)
{
    return QString::fromUtf16(ergebnisse[static_cast<int>(ergebnis)].titel);
}

bool istUnbedenklich(Pruefergebnis ergebnis)
{
    return ergebnis == Pruefergebnis::uebereinstimmung;
}

bool Namensabgleich::laeuftNoch() const
{
    // Still running when the result is pending, or when a polling id came back without a vopID.
    return ergebnis == Pruefergebnis::ausstehend || (!vopID && pollingID);
}

Segment namensabgleichAuftrag(int nummer, int version, const QStringList& formate,
    const std::optional<QByteArray>& pollingID, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    // The elements are formats, polling id (or empty), maximum count (empty text when absent) and
    // resume point. `kuerzen` drops trailing empty texts down to one element, so with none of the
    // options set, only the formats remain. A binary polling id ends the trimming.
    QList<Element> elemente { Element::gruppe(formate), pollingID ? Element::binaer(*pollingID) : Element::leer(),
        Element::text(Lesen::zahlText(hoechstens)), Element::text(aufsetzpunkt.value_or(QString())) };
    Lesen::kuerzen(elemente, 1);
    return Lesen::segment(QStringLiteral("HKVPP"), nummer, version, elemente);
}

Segment namensabgleichAusfuehren(int nummer, int version, const QByteArray& vopID)
{
    return Lesen::segment(QStringLiteral("HKVPA"), nummer, version, { Element::binaer(vopID) });
}

Segment namensabgleichVerzicht(int nummer, int version)
{
    return Lesen::segment(QStringLiteral("HKVOO"), nummer, version, {});
}

std::optional<Namensabgleich> namensabgleich(const Antwort& antwort)
{
    // Only the first HIVPP of the answer is read.
    const Segment* gefunden = antwort.erstes(QStringLiteral("HIVPP"));
    if (!gefunden)
        return std::nullopt;
    const Segment& s = *gefunden;
    Namensabgleich a;
    // Element indices count from 0 after the header: 0 vopID, 1 valid-until, 2 polling id, 3
    // descriptor, 4 report, 5 result group, 6 explanation, 7 wait time.
    a.vopID = Lesen::binaer(s, 0);
    if (s.elemente.size() >= 2)
        a.gueltigBis = zeitpunkt(s.elemente.at(1));
    a.pollingID = Lesen::binaer(s, 2);
    a.descriptor = Lesen::text(s, 3);
    a.statusReport = Lesen::binaer(s, 4);
    if (s.elemente.size() >= 6) {
        const QStringList teile = Lesen::teile(s.elemente.at(5));
        // A result group with fewer than five parts is ignored entirely. Parts 0, 2 and 4 hold the
        // IBAN, the differing name and the code, and part 5 an optional reason.
        if (teile.size() >= 5) {
            a.empfaengerIBAN = Lesen::nichtLeer(teile.at(0));
            a.abweichenderName = Lesen::nichtLeer(teile.at(2));
            a.ergebnis = fromRaw<Pruefergebnis>(teile.at(4));
            if (teile.size() >= 6)
                a.grund = Lesen::nichtLeer(teile.at(5));
        }
    }
    a.aufklaerungstext = Lesen::text(s, 6);
    // The wait time is read only when element 7 is one non-empty text part of whole digits.
    a.wartezeit = Lesen::zahl(Lesen::text(s, 7));
    // Some banks give the result only in the status report.
    if (!a.ergebnis && a.statusReport) {
        const Pruefbericht bericht = pruefbericht(*a.statusReport);
        a.ergebnis = bericht.ergebnis;
        if (!a.abweichenderName)
            a.abweichenderName = bericht.abweichenderName;
        if (!a.empfaengerIBAN)
            a.empfaengerIBAN = bericht.empfaengerIBAN;
    }
    return a;
}

} // namespace pq::FinTS

namespace pq {
template <> std::optional<FinTS::Pruefergebnis> fromRaw<FinTS::Pruefergebnis>(const QString& raw)
{
    // Linear search over the table with an exact, case-sensitive comparison; an unknown or empty
    // code gives nothing.
    for (FinTS::Pruefergebnis e : FinTS::allePruefergebnisse())
        if (rawValue(e) == raw)
            return e;
    return std::nullopt;
}
} // namespace pq

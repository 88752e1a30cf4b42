/*
 * Builds the requests for the standing orders (HKCDB) and scheduled transfers (HKCSB) held at the
 * bank, and reads the answer segments HICDB and HICSB back into one Bestandsauftrag each. Both
 * builders put the account and the format group first, then optional filters written as empty text
 * when absent, and pass the list through Lesen::kuerzen with 2 before making the segment.
 * bestaende runs bestandsauftrag over every segment and keeps those it accepts.
 */
#include "fints/message/FinTSBestaende.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSSepaAuftraege.h"
#include "fints/message/FinTSUmsaetze.h"

namespace pq::FinTS {

Segment dauerauftragsbestand(int nummer, int version, const Kontobezug& konto, const QStringList& formate,
    const std::optional<QString>& auftragsidentifikation, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    QList<Element> elemente { konto.international(), Element::gruppe(formate),
        Element::text(auftragsidentifikation.value_or(QString())), Element::text(Lesen::zahlText(hoechstens)),
        Element::text(aufsetzpunkt.value_or(QString())) };
    Lesen::kuerzen(elemente, 2);
    return Lesen::segment(QStringLiteral("HKCDB"), nummer, version, elemente);
}

Segment terminbestand(int nummer, int version, const Kontobezug& konto, const QStringList& formate,
    std::optional<QDate> von, std::optional<QDate> bis, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    QList<Element> elemente { konto.international(), Element::gruppe(formate),
        Element::text(von ? tagText(*von) : QString()), Element::text(bis ? tagText(*bis) : QString()),
        Element::text(Lesen::zahlText(hoechstens)), Element::text(aufsetzpunkt.value_or(QString())) };
    Lesen::kuerzen(elemente, 2);
    return Lesen::segment(QStringLiteral("HKCSB"), nummer, version, elemente);
}

QList<Bestandsauftrag> bestaende(const Antwort& antwort)
{
    QList<Bestandsauftrag> auftraege;
    for (const Segment& s : antwort.nachricht.segmente)
        if (std::optional<Bestandsauftrag> a = bestandsauftrag(s))
            auftraege.append(std::move(*a));
    return auftraege;
}

// Any other segment kind gives nothing, as does one without binary data at index 2.
std::optional<Bestandsauftrag> bestandsauftrag(const Segment& segment)
{
    Bestandsauftrag a;
    if (segment.kopf.kennung == u"HICDB")
        a.art = Bestandsauftrag::Art::dauerauftrag;
    else if (segment.kopf.kennung == u"HICSB")
        a.art = Bestandsauftrag::Art::termin;
    else
        return std::nullopt;
    const std::optional<QByteArray> pain = Lesen::binaer(segment, 2);
    if (!pain)
        return std::nullopt;
    a.pain = *pain;
    a.descriptor = Lesen::text(segment, 1);
    a.auftragsidentifikation = Lesen::text(segment, 3);
    // Scheduled transfers end with the deletable and changeable flags at indexes 4 and 5.
    if (a.art == Bestandsauftrag::Art::termin) {
        a.loeschbar = Lesen::jaNein(Lesen::text(segment, 4));
        a.aenderbar = Lesen::jaNein(Lesen::text(segment, 5));
        return a;
    }
    // The execution details need at least four parts; the last execution date is a fifth, optional
    // part. With fewer, all detail fields stay absent.
    const QStringList details = Lesen::teile(segment, 4);
    if (details.size() >= 4) {
        a.ersteAusfuehrung = tag(details.at(0));
        if (!details.at(1).isEmpty())
            a.zeiteinheit = details.at(1);
        a.turnus = Lesen::zahl(details.at(2));
        a.ausfuehrungstag = Lesen::zahl(details.at(3));
        if (details.size() >= 5)
            a.letzteAusfuehrung = tag(details.at(4));
    }
    // The standing-order flags are at indexes 6, 7 and 8; index 5 is not read.
    a.aenderbar = Lesen::jaNein(Lesen::text(segment, 6));
    a.aussetzbar = Lesen::jaNein(Lesen::text(segment, 7));
    a.loeschbar = Lesen::jaNein(Lesen::text(segment, 8));
    return a;
}

} // namespace pq::FinTS

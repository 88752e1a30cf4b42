/*
 * Builds the statement request segments (HKKAZ for MT940, HKCAZ for camt) and reads the replies
 * (HIKAZ, HICAZ) into an Umsatzantwort. Both builders put the account first, then a fixed "N"
 * element, then the same four date fields, and hand the list to Lesen::segment. The readers gather
 * raw bytes from every matching segment and take the continuation point from the reply's return
 * codes. Bytes stay bytes in the reply: gebuchterText and vorgemerkterText turn them into text
 * only on demand, through alsText.
 */
#include "fints/message/FinTSUmsaetze.h"

#include "fints/message/FinTSLesen.h"

#include <QStringDecoder>
#include <algorithm>

namespace pq::FinTS {

namespace {

// camt is always tried as UTF-8; MT940 only when some byte has its high bit set, since pure ASCII
// reads the same either way. If UTF-8 decoding fails, the bytes are read as Latin-1. For example,
// C3 A4 decodes as UTF-8 to one "ä", while a lone E4 fails as UTF-8 and becomes "ä" through
// Latin-1.
std::optional<QString> alsText(const std::optional<QByteArray>& bytes, Umsatzformat format)
{
    if (!bytes)
        return std::nullopt;
    // FinTS text is ISO 8859-1, but some banks deliver MT940 as UTF-8. Bytes that are valid
    // UTF-8 and hold anything beyond ASCII are almost never meant as Latin-1 ("Ã¤" for "ä").
    const bool nurAscii = std::all_of(bytes->cbegin(), bytes->cend(), [](char c) { return (c & 0x80) == 0; });
    if (format == Umsatzformat::camt || !nurAscii) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(*bytes);
        if (!utf8.hasError())
            return text;
    }
    return QString::fromLatin1(*bytes);
}

// Absent values become empty text elements, so each field keeps its position in the order: from,
// to, count, continuation point.
QList<Element> datumsfelder(std::optional<QDate> von, std::optional<QDate> bis, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    return { Element::text(von ? tagText(*von) : QString()), Element::text(bis ? tagText(*bis) : QString()),
        Element::text(Lesen::zahlText(hoechstens)), Element::text(aufsetzpunkt.value_or(QString())) };
}

} // namespace

// An empty byte array counts as empty, the same as an absent one. For camt, gebucht is a copy of
// the first document, so that check overlaps with the loop over the documents.
bool Umsatzantwort::istLeer() const
{
    if (gebucht && !gebucht->isEmpty())
        return false;
    if (vorgemerkt && !vorgemerkt->isEmpty())
        return false;
    for (const QByteArray& dokument : camtDokumente)
        if (!dokument.isEmpty())
            return false;
    return true;
}

std::optional<QString> Umsatzantwort::gebuchterText() const
{
    return alsText(gebucht, format);
}

std::optional<QString> Umsatzantwort::vorgemerkterText() const
{
    return alsText(vorgemerkt, format);
}

Segment umsatzauftrag(int nummer, int version, const Kontobezug& konto, std::optional<QDate> von,
    std::optional<QDate> bis, std::optional<int> hoechstens, const std::optional<QString>& aufsetzpunkt)
{
    // Versions below 7 address the account in national form; 7 and later in international form.
    QList<Element> elemente { version < 7 ? konto.national() : konto.international(),
        Element::text(QStringLiteral("N")) };
    elemente.append(datumsfelder(von, bis, hoechstens, aufsetzpunkt));
    Lesen::kuerzen(elemente, 2);
    return Lesen::segment(QStringLiteral("HKKAZ"), nummer, version, elemente);
}

Segment camtAuftrag(int nummer, int version, const Kontobezug& konto, const QStringList& formate,
    std::optional<QDate> von, std::optional<QDate> bis, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    // camt requests always use the international account form, followed by the accepted formats as
    // one group.
    QList<Element> elemente { konto.international(), Element::gruppe(formate), Element::text(QStringLiteral("N")) };
    elemente.append(datumsfelder(von, bis, hoechstens, aufsetzpunkt));
    Lesen::kuerzen(elemente, 3);
    return Lesen::segment(QStringLiteral("HKCAZ"), nummer, version, elemente);
}

void mt940Anfuegen(QByteArray& text, const QByteArray& stueck)
{
    if (stueck.isEmpty())
        return;
    // Nothing is inserted when the text is still empty or either side already has a line break at
    // the join. For example, "…:62F:C…" followed by ":20:…" becomes "…:62F:C…\r\n:20:…".
    const bool trennt = text.isEmpty() || text.endsWith('\n') || text.endsWith('\r') || stueck.startsWith('\n')
        || stueck.startsWith('\r');
    if (!trennt)
        text.append("\r\n");
    text.append(stueck);
}

Umsatzantwort umsaetze(const Antwort& antwort)
{
    Umsatzantwort ergebnis;
    for (const Segment& s : antwort.segmente(QStringLiteral("HIKAZ"))) {
        // Appended in place: copying the text gathered so far for every HIKAZ would make a
        // reply of many segments quadratic.
        if (const std::optional<QByteArray> gebucht = binaer(s, 0)) {
            // The optional is created only when some segment carries this element. So "absent"
            // (nullopt) stays distinct from "present but empty".
            if (!ergebnis.gebucht)
                ergebnis.gebucht.emplace();
            mt940Anfuegen(*ergebnis.gebucht, *gebucht);
        }
        if (const std::optional<QByteArray> vorgemerkt = binaer(s, 1)) {
            if (!ergebnis.vorgemerkt)
                ergebnis.vorgemerkt.emplace();
            mt940Anfuegen(*ergebnis.vorgemerkt, *vorgemerkt);
        }
    }
    ergebnis.aufsetzpunkt = aufsetzpunkt(antwort);
    return ergebnis;
}

Umsatzantwort camtUmsaetze(const Antwort& antwort)
{
    Umsatzantwort ergebnis;
    ergebnis.format = Umsatzformat::camt;
    for (const Segment& s : antwort.segmente(QStringLiteral("HICAZ"))) {
        // The descriptor and the pending bytes come from the first segment that has them; later
        // segments are ignored for these. Documents, by contrast, are collected from every
        // segment, taking each binary, non-empty part of element 2.
        if (!ergebnis.descriptor)
            ergebnis.descriptor = Lesen::text(s, 1);
        if (const Element* e = Lesen::element(s, 2)) {
            for (const Teil& teil : e->teile)
                if (teil.istBinaer() && !teil.bytes().isEmpty())
                    ergebnis.camtDokumente.append(teil.bytes());
        }
        if (!ergebnis.vorgemerkt)
            ergebnis.vorgemerkt = binaer(s, 3);
    }
    // Only the first document is mirrored into gebucht; any further ones exist only in
    // camtDokumente.
    if (!ergebnis.camtDokumente.isEmpty())
        ergebnis.gebucht = ergebnis.camtDokumente.front();
    ergebnis.aufsetzpunkt = aufsetzpunkt(antwort);
    return ergebnis;
}

std::optional<QString> aufsetzpunkt(const Antwort& antwort)
{
    for (const Rueckmeldung& r : antwort.alleRueckmeldungen()) {
        // Only the first 3040 in the reply counts. If its first parameter is missing or empty, the
        // result is none, even when a later 3040 carries a value.
        if (r.code != Meldung::weitereInformationen)
            continue;
        if (r.parameter.isEmpty() || r.parameter.front().isEmpty())
            return std::nullopt;
        return r.parameter.front();
    }
    return std::nullopt;
}

QString kurzform(const std::optional<QString>& format)
{
    if (!format || format->isEmpty())
        return QStringLiteral("ohne Format");
    // Returns the text after the last colon, or the whole text if there is no colon. For example,
    // "urn:iso:std:iso:20022:tech:xsd:camt.053.001.02" gives "camt.053.001.02".
    return format->section(u':', -1);
}

std::optional<QByteArray> binaer(const Segment& segment, qsizetype index)
{
    return Lesen::binaer(segment, index);
}

} // namespace pq::FinTS

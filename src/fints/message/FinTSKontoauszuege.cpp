/*
 * Builds the requests for electronic account statements and reads the statements out of the bank's
 * replies. The request builders trim trailing empty elements so that unset optional fields are not
 * sent. HKEKA chooses the national or international account reference by segment version. The
 * readers walk the HIEKP or HIEKA segments of a reply and skip those without a binary document.
 * Each document passes through entpackt, so base64-wrapped PDFs arrive as raw bytes.
 */
#include "fints/message/FinTSKontoauszuege.h"

#include "fints/message/FinTSLesen.h"

namespace pq::FinTS {

std::optional<Auszugsformat> auszugsformat(int wert)
{
    // Only 1 to 3 map to a format. Anything else, such as 0 or 4, gives none rather than an enum
    // value without a name.
    if (wert < 1 || wert > 3)
        return std::nullopt;
    return static_cast<Auszugsformat>(wert);
}

Segment kontoauszugAuftrag(
    int nummer, int version, const Kontobezug& konto, std::optional<int> auszugsnummer, std::optional<int> jahr)
{
    QList<Element> elemente { konto.international(), Element::text(Lesen::zahlText(auszugsnummer)),
        Element::text(Lesen::zahlText(jahr)) };
    // Unset statement number and year are trimmed from the end, but at least the account reference
    // stays.
    Lesen::kuerzen(elemente, 1);
    return Lesen::segment(QStringLiteral("HKEKP"), nummer, version, elemente);
}

Segment auszugsauftrag(int nummer, int version, const Kontobezug& konto, Auszugsformat format,
    std::optional<int> auszugsnummer, std::optional<int> jahr, std::optional<int> hoechstens,
    const std::optional<QString>& aufsetzpunkt)
{
    // Versions below 4 send the national reference; from 4 on, the international one.
    QList<Element> elemente { version < auszugAbInternational ? konto.national() : konto.international(),
        Element::text(QString::number(static_cast<int>(format))), Element::text(Lesen::zahlText(auszugsnummer)),
        Element::text(Lesen::zahlText(jahr)), Element::text(Lesen::zahlText(hoechstens)),
        Element::text(aufsetzpunkt.value_or(QString())) };
    // Account and format always stay. Unset fields are trimmed only from the end, so a later field
    // that is set keeps the empty ones before it.
    Lesen::kuerzen(elemente, 2);
    return Lesen::segment(QStringLiteral("HKEKA"), nummer, version, elemente);
}

Segment empfangsquittung(int nummer, int version, const QByteArray& code)
{
    return Lesen::segment(QStringLiteral("HKQTG"), nummer, version, { Element::binaer(code) });
}

QList<Kontoauszug> kontoauszuege(const Antwort& antwort)
{
    QList<Kontoauszug> liste;
    for (const Segment& s : antwort.segmente(QStringLiteral("HIEKP"))) {
        const std::optional<QByteArray> dokument = Lesen::binaer(s, 0);
        if (!dokument)
            continue;
        // HIEKP carries no statement number or year, so those stay empty. Element 1 is passed on
        // as read, possibly none.
        liste.append(Kontoauszug { entpackt(*dokument), Lesen::binaer(s, 1), std::nullopt, std::nullopt });
    }
    return liste;
}

QList<Kontoauszug> auszuege(const Antwort& antwort)
{
    QList<Kontoauszug> liste;
    for (const Segment& s : antwort.segmente(QStringLiteral("HIEKA"))) {
        const std::optional<int> format = Lesen::zahl(Lesen::text(s, 0));
        // A missing or non-numeric format field does not skip the segment; only a stated format
        // other than PDF does.
        if (format && *format != static_cast<int>(Auszugsformat::pdf))
            continue;
        const std::optional<QByteArray> dokument = Lesen::binaer(s, 5);
        if (!dokument)
            continue;
        // The document is element 5, and element 14 is passed on with it. Elements 4 and 3 become
        // the numeric fields, and a missing or non-numeric value becomes none.
        liste.append(Kontoauszug { entpackt(*dokument), Lesen::binaer(s, 14), Lesen::zahl(Lesen::text(s, 4)),
            Lesen::zahl(Lesen::text(s, 3)) });
    }
    return liste;
}

QByteArray entpackt(const QByteArray& daten)
{
    // Raw PDF bytes pass through without any decoding attempt.
    if (daten.startsWith("%PDF"))
        return daten;
    QByteArray ohneLeerraum;
    ohneLeerraum.reserve(daten.size());
    for (const char c : daten)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
            ohneLeerraum.append(c);
    // Standard base64 comes in whole groups of four; a text of another length is no base64
    // document, even where a lenient decoder would make bytes of it.
    if (ohneLeerraum.size() % 4 != 0)
        return daten;
    // Strict decoding: any character outside the base64 alphabet makes the result fail, and the
    // input is then returned unchanged.
    const QByteArray::FromBase64Result ergebnis
        = QByteArray::fromBase64Encoding(ohneLeerraum, QByteArray::AbortOnBase64DecodingErrors);
    // An empty decode also counts as not base64. Input that is only whitespace, for example,
    // strips to length 0, passes the length check, decodes to nothing and is returned as it was.
    if (ergebnis && !ergebnis.decoded.isEmpty())
        return ergebnis.decoded;
    return daten;
}

} // namespace pq::FinTS

/*
 * Turns a received message into an Antwort. It replaces each HNVSD encryption envelope with its
 * inner segments, leaving out the signature segments. It then collects the return codes of HIRMG
 * (for the message) and HIRMS (keyed by referenced segment), and takes the dialog id from HNHBK.
 * The lookup methods search these collected codes and segments.
 */
#include "fints/message/FinTSAntwort.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSLeser.h"

namespace pq::FinTS {

namespace {

const QString hnvsd = QStringLiteral("HNVSD");

// The bytes of the inner message, or nothing when the HNVSD does not start with a binary part.
std::optional<QByteArray> innererBlock(const Segment& segment)
{
    // The inner message must be the first part of the first element, in binary form.
    if (segment.elemente.isEmpty() || segment.elemente.front().teile.isEmpty()
        || !segment.elemente.front().teile.front().istBinaer())
        return std::nullopt;
    return segment.elemente.front().teile.front().bytes();
}

QList<Segment> ohneSignatur(const Nachricht& innere)
{
    QList<Segment> segmente;
    for (const Segment& segment : innere.segmente) {
        if (segment.kopf.kennung != QStringLiteral("HNSHK") && segment.kopf.kennung != QStringLiteral("HNSHA"))
            segmente.append(segment);
    }
    return segmente;
}

// Unwraps with or without tolerance for an unreadable HNVSD.
Nachricht entpacke(const Nachricht& nachricht, bool streng)
{
    // Inner segments take the place of their HNVSD, so segment order is kept.
    Nachricht ergebnis;
    for (const Segment& segment : nachricht.segmente) {
        if (segment.kopf.kennung != hnvsd) {
            ergebnis.segmente.append(segment);
            continue;
        }
        const std::optional<QByteArray> block = innererBlock(segment);
        if (!block) {
            // Strict mode is used by lies; the public entpacke is lenient and keeps the HNVSD as
            // it is.
            if (streng)
                throw FinTSLeser::Fehler::verschluesselteDatenUnlesbar();
            ergebnis.segmente.append(segment);
            continue;
        }
        try {
            // The inner message is read once; an HNVSD inside it is not unwrapped again.
            ergebnis.segmente.append(ohneSignatur(FinTSLeser::lies(*block)));
        } catch (const FinTSLeser::Fehler&) {
            if (streng)
                throw;
            ergebnis.segmente.append(segment);
        }
    }
    return ergebnis;
}

} // namespace

std::optional<QChar> Rueckmeldung::klasse() const
{
    if (code.isEmpty())
        return std::nullopt;
    // The first character of the code: "3997" gives '3', which is neither error nor success.
    return code.front();
}

QList<Rueckmeldung> Antwort::alleRueckmeldungen() const
{
    // HIRMG codes first. QMap iterates keys in ascending order, so HIRMS codes follow by
    // referenced segment, with key 0 first.
    QList<Rueckmeldung> alle = zurNachricht;
    for (auto it = zuSegmenten.cbegin(); it != zuSegmenten.cend(); ++it)
        alle.append(it.value());
    return alle;
}

QList<Rueckmeldung> Antwort::fehler() const
{
    QList<Rueckmeldung> ergebnis;
    for (const Rueckmeldung& r : alleRueckmeldungen()) {
        if (r.istFehler())
            ergebnis.append(r);
    }
    return ergebnis;
}

std::optional<Rueckmeldung> Antwort::meldung(const QString& code) const
{
    // The first match in alleRueckmeldungen order; a code sent several times yields only that one.
    for (const Rueckmeldung& r : alleRueckmeldungen()) {
        if (r.code == code)
            return r;
    }
    return std::nullopt;
}

QList<Segment> Antwort::segmente(const QString& kennung) const
{
    QList<Segment> ergebnis;
    for (const Segment& segment : nachricht.segmente) {
        if (segment.kopf.kennung == kennung)
            ergebnis.append(segment);
    }
    return ergebnis;
}

const Segment* Antwort::erstes(const QString& kennung) const
{
    for (const Segment& segment : nachricht.segmente) {
        if (segment.kopf.kennung == kennung)
            return &segment;
    }
    return nullptr;
}

QStringList Antwort::erlaubteTanVerfahren() const
{
    QStringList verfahren;
    for (const Rueckmeldung& r : alleRueckmeldungen()) {
        if (r.code != Meldung::zugelasseneVerfahren)
            continue;
        for (const QString& parameter : r.parameter) {
            // Only parameters that read as numbers are kept. Repeats across several 3920 codes are
            // not merged.
            if (Lesen::zahl(parameter))
                verfahren.append(parameter);
        }
    }
    return verfahren;
}

std::optional<Rueckmeldung> rueckmeldung(const Element& element)
{
    const QStringList teile = Lesen::teile(element);
    // Parts ["3920", "", "text", "912", "913"] give code 3920, no bezugselement (empty), the text
    // and parameters [912, 913].
    if (teile.isEmpty() || teile.front().isEmpty())
        return std::nullopt;
    Rueckmeldung r;
    r.code = teile[0];
    if (teile.size() > 1 && !teile[1].isEmpty())
        r.bezugselement = teile[1];
    if (teile.size() > 2)
        r.text = teile[2];
    if (teile.size() > 3)
        r.parameter = teile.mid(3);
    return r;
}

Nachricht entpacke(const Nachricht& nachricht)
{
    return entpacke(nachricht, false);
}

Antwort lies(const Nachricht& antwort)
{
    Antwort ergebnis;
    ergebnis.nachricht = entpacke(antwort, true);
    for (const Segment& segment : ergebnis.nachricht.segmente) {
        const bool nachrichtenweit = segment.kopf.kennung == QStringLiteral("HIRMG");
        if (!nachrichtenweit && segment.kopf.kennung != QStringLiteral("HIRMS"))
            continue;
        QList<Rueckmeldung>& ziel
            = nachrichtenweit ? ergebnis.zurNachricht : ergebnis.zuSegmenten[segment.kopf.bezug.value_or(0)];
        for (const Element& element : segment.elemente) {
            if (std::optional<Rueckmeldung> r = rueckmeldung(element))
                ziel.append(std::move(*r));
        }
    }
    for (const Segment& segment : ergebnis.nachricht.segmente) {
        if (segment.kopf.kennung == QStringLiteral("HNHBK")) {
            // The dialog id is the third element of the first HNHBK. With fewer elements it stays
            // unset, and later HNHBK segments are not looked at.
            if (segment.elemente.size() >= 3)
                ergebnis.dialogID = segment.elemente[2].alsText();
            break;
        }
    }
    return ergebnis;
}

} // namespace pq::FinTS

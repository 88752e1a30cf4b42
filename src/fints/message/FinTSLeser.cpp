/*
 * Reads FinTS wire text into the message model in nested passes. `scanne` splits the whole text at
 * segment ends, then each segment at data element separators, then each element at group
 * separators, and at every level it steps over escape pairs and binary blocks so their content
 * never splits anything. `segmentAus` reads the header from the group parts of the first element
 * and builds the remaining elements through `elementAus`. One `Zaehler` is shared by all segments
 * of a message, so the total part count stays bounded. Every syntax fault or limit is thrown as a
 * `Fehler` that carries its `Fall` and a capped payload.
 */
#include "fints/message/FinTSLeser.h"

#include "fints/message/FinTSLesen.h"
#include "fints/message/FinTSSyntax.h"

#include <limits>

namespace pq::FinTSLeser {

namespace {

// Caps the payload at `maxNutzlast` characters, so a huge unread rest does not become a huge error
// object.
QString gekappt(QStringView text)
{
    return text.left(Fehler::maxNutzlast).toString();
}

bool istZiffer(QChar zeichen) noexcept
{
    return zeichen >= u'0' && zeichen <= u'9';
}

// A run of ASCII digits as a length; nothing when it does not fit (far beyond any input).
std::optional<qint64> laenge(QStringView ziffern)
{
    // A binary marker with no digits before the next "@" has no length.
    if (ziffern.isEmpty())
        return std::nullopt;
    qint64 wert = 0;
    for (const QChar zeichen : ziffern) {
        // Checked before the multiply-add: if wert is at most (max−9)/10, then wert·10 plus one
        // digit (at most 9) still fits. For example, "12" gives 1, then 12.
        if (wert > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        wert = wert * 10 + (zeichen.unicode() - u'0');
    }
    return wert;
}

// Index just after the binary block that starts with the "@" at `start`. The length is
// compared with what remains before anything is taken, so a false length costs nothing.
qsizetype hinterBinaerblock(QStringView text, qsizetype start)
{
    // Walks the digits after the "@". For "@3@abc'" with start 0, i stops at 2, so n = 3, inhalt =
    // 3 and vorhanden = 4, and the call returns 6, the index of "'".
    qsizetype i = start + 1;
    while (i < text.size() && istZiffer(text[i]))
        ++i;
    const std::optional<qint64> n = laenge(text.mid(start + 1, i - start - 1));
    // Throws when there are no digits, when the length overflows, when the text ends, or when the
    // digits are not closed by a second "@".
    if (!n || i >= text.size() || text[i] != QChar(FinTSSyntax::binaer))
        throw Fehler::binaerlaengeUnlesbar(text.mid(start));
    const qsizetype inhalt = i + 1;
    const qint64 vorhanden = text.size() - inhalt;
    // The announced length is compared with the remaining text before the index moves, so a length
    // reaching past the end throws instead of skipping beyond the input.
    if (*n > vorhanden)
        throw Fehler::binaerUnvollstaendig(*n, vorhanden);
    return inhalt + qsizetype(*n);
}

// The scanning rule shared by the segment splitter and `trenne`: escapes and binary blocks
// are copied whole, so no syntax character inside them splits anything. Returns the
// finished chunks and leaves the unfinished rest in `rest`.
QList<QStringView> scanne(QStringView text, QChar trenner, QStringView& rest, qsizetype maxStuecke)
{
    QList<QStringView> stuecke;
    qsizetype anfang = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar zeichen = text[i];
        // An escape takes the following character with it. qMin keeps i within the text when the
        // escape is the last character.
        if (zeichen == QChar(FinTSSyntax::freigabe)) {
            i = qMin(i + 2, text.size());
        } else if (zeichen == QChar(FinTSSyntax::binaer)) {
            // Jumps past the whole binary block and may throw from there.
            i = hinterBinaerblock(text, i);
        } else if (zeichen == trenner) {
            // Checked before appending, so at most `maxStuecke` finished chunks are ever
            // collected.
            if (stuecke.size() >= maxStuecke)
                throw Fehler::zuUmfangreich();
            stuecke.append(text.mid(anfang, i - anfang));
            anfang = ++i;
        } else {
            ++i;
        }
    }
    // The text after the last separator. It is empty when the text ends with the separator.
    rest = text.mid(anfang);
    return stuecke;
}

QList<QStringView> trenneInAnsichten(QStringView text, QChar trenner)
{
    QStringView rest;
    // The rest is always appended, so "a:b" gives two chunks, "a:" gives "a" and an empty chunk,
    // and an empty text gives one empty chunk.
    QList<QStringView> stuecke = scanne(text, trenner, rest, maxTeile);
    stuecke.append(rest);
    return stuecke;
}

QList<QStringView> segmentAnsichten(QStringView text)
{
    QStringView rest;
    const QList<QStringView> segmente = scanne(text, QChar(FinTSSyntax::segmentende), rest, maxSegmente);
    // Only white space may follow the last segment end. An empty text gives no segments and no
    // error.
    const QStringView uebrig = rest.trimmed();
    if (!uebrig.isEmpty())
        throw Fehler::segmentOhneEnde(uebrig);
    return segmente;
}

// Counts parts across a whole message so that many tiny elements cannot exhaust memory.
struct Zaehler
{
    // Running total over every element of one message, not reset per segment.
    qsizetype teile = 0;
    void zaehle(qsizetype n)
    {
        teile += n;
        if (teile > maxTeile)
            throw Fehler::zuUmfangreich();
    }
};

FinTS::Element elementAus(QStringView text, Zaehler& zaehler)
{
    const QList<QStringView> stuecke = trenneInAnsichten(text, QChar(FinTSSyntax::gruppe));
    // Counted before any `Teil` is built, so the limit is enforced before the parts are created.
    zaehler.zaehle(stuecke.size());
    FinTS::Element element;
    element.teile.reserve(stuecke.size());
    for (const QStringView stueck : stuecke)
        element.teile.append(teil(stueck));
    return element;
}

FinTS::Segment segmentAus(QStringView text, Zaehler& zaehler)
{
    const QList<QStringView> stuecke = trenneInAnsichten(text, QChar(FinTSSyntax::datenelement));
    // `front()` always exists because `trenneInAnsichten` appends at least the rest.
    const QStringView kopftext = stuecke.front();
    const QList<QStringView> kopfteile = trenneInAnsichten(kopftext, QChar(FinTSSyntax::gruppe));
    // The header needs an identifier, a number and a version. A fourth part is the optional
    // reference.
    if (kopfteile.size() < 3)
        throw Fehler::kopfUnlesbar(kopftext);
    const std::optional<int> nummer = FinTS::Lesen::zahl(FinTSSyntax::gibFrei(kopfteile[1]));
    const std::optional<int> version = FinTS::Lesen::zahl(FinTSSyntax::gibFrei(kopfteile[2]));
    // Number and version must both be whole decimal numbers in int range; otherwise the whole
    // header is reported.
    if (!nummer || !version)
        throw Fehler::kopfUnlesbar(kopftext);

    FinTS::Segment segment;
    segment.kopf.kennung = FinTSSyntax::gibFrei(kopfteile[0]);
    segment.kopf.nummer = *nummer;
    segment.kopf.version = *version;
    if (kopfteile.size() >= 4)
        segment.kopf.bezug = FinTS::Lesen::zahl(FinTSSyntax::gibFrei(kopfteile[3]));
    // `stuecke` holds at least the header, so this size is never negative.
    segment.elemente.reserve(stuecke.size() - 1);
    for (qsizetype i = 1; i < stuecke.size(); ++i)
        segment.elemente.append(elementAus(stuecke[i], zaehler));
    return segment;
}

QStringList alsListe(const QList<QStringView>& ansichten)
{
    QStringList liste;
    liste.reserve(ansichten.size());
    for (const QStringView ansicht : ansichten)
        liste.append(ansicht.toString());
    return liste;
}

} // namespace

Fehler::Fehler(Fall fall, QString text, QString nutzlast, qint64 erwartet, qint64 vorhanden)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
    , m_nutzlast(std::move(nutzlast))
    , m_erwartet(erwartet)
    , m_vorhanden(vorhanden)
{
}

Fehler Fehler::segmentOhneEnde(QStringView rest)
{
    // The message shows only the first 40 characters, while the payload keeps up to `maxNutzlast`.
    return Fehler(Fall::segmentOhneEnde,
        QStringLiteral("Das letzte Segment hört ohne Segmentende-Zeichen auf: „") + rest.left(40)
            + QStringLiteral("…“"),
        gekappt(rest));
}

Fehler Fehler::kopfUnlesbar(QStringView kopf)
{
    return Fehler(Fall::kopfUnlesbar,
        QStringLiteral("Der Segmentkopf ist nicht zu lesen: „") + kopf.left(40) + QStringLiteral("“"), gekappt(kopf));
}

Fehler Fehler::binaerlaengeUnlesbar(QStringView abDemBinaerzeichen)
{
    return Fehler(Fall::binaerlaengeUnlesbar,
        QStringLiteral("Nach dem Binärdatenkennzeichen steht keine Länge: „") + abDemBinaerzeichen.left(20)
            + QStringLiteral("“"),
        gekappt(abDemBinaerzeichen));
}

Fehler Fehler::binaerUnvollstaendig(qint64 erwartet, qint64 vorhanden)
{
    // No payload text; both counts are kept in `erwartet` and `vorhanden` instead.
    return Fehler(Fall::binaerUnvollstaendig,
        QStringLiteral("Binärdaten abgeschnitten: ") + QString::number(erwartet) + QStringLiteral(" Byte angekündigt, ")
            + QString::number(vorhanden) + QStringLiteral(" vorhanden."),
        QString(), erwartet, vorhanden);
}

Fehler Fehler::zuUmfangreich()
{
    return Fehler(Fall::zuUmfangreich,
        QStringLiteral("Die Nachricht der Bank ist zu umfangreich, um sie zu lesen; sie wurde verworfen."), QString());
}

Fehler Fehler::verschluesselteDatenUnlesbar()
{
    return Fehler(Fall::verschluesselteDatenUnlesbar,
        QStringLiteral("Die Antwort der Bank enthält einen verschlüsselten Teil ohne lesbaren Inhalt."), QString());
}

FinTS::Nachricht lies(const QByteArray& bytes)
{
    // Latin-1 decoding maps one byte to one character, so the byte count is checked before any
    // decoding work.
    if (bytes.size() > maxZeichen)
        throw Fehler::zuUmfangreich();
    return lies(QString::fromLatin1(bytes));
}

FinTS::Nachricht lies(QStringView text)
{
    // Checked again for callers who pass text directly.
    if (text.size() > maxZeichen)
        throw Fehler::zuUmfangreich();
    const QList<QStringView> segmenttexte = segmentAnsichten(text);
    // One counter for the whole message, so the part limit covers all its segments together.
    Zaehler zaehler;
    FinTS::Nachricht nachricht;
    nachricht.segmente.reserve(segmenttexte.size());
    for (const QStringView segmenttext : segmenttexte)
        nachricht.segmente.append(segmentAus(segmenttext, zaehler));
    return nachricht;
}

QStringList zerlegeInSegmente(QStringView text)
{
    return alsListe(segmentAnsichten(text));
}

FinTS::Segment segment(QStringView segmenttext)
{
    // A fresh counter, so the part limit applies to this single segment only.
    Zaehler zaehler;
    return segmentAus(segmenttext, zaehler);
}

QStringList trenne(QStringView text, QChar trenner)
{
    return alsListe(trenneInAnsichten(text, trenner));
}

FinTS::Element element(QStringView elementtext)
{
    Zaehler zaehler;
    return elementAus(elementtext, zaehler);
}

FinTS::Teil teil(QStringView teiltext)
{
    // A part that begins with a readable "@n@" header becomes binary, taking everything after the
    // second "@" as its bytes. The length itself is only checked to be readable here.
    if (teiltext.startsWith(QChar(FinTSSyntax::binaer))) {
        qsizetype i = 1;
        while (i < teiltext.size() && istZiffer(teiltext[i]))
            ++i;
        if (laenge(teiltext.mid(1, i - 1)) && i < teiltext.size() && teiltext[i] == QChar(FinTSSyntax::binaer))
            return FinTS::Teil::binaer(teiltext.mid(i + 1).toLatin1());
    }
    // Any other part, including a malformed binary header, becomes text after
    // `FinTSSyntax::gibFrei`.
    return FinTS::Teil::text(FinTSSyntax::gibFrei(teiltext));
}

} // namespace pq::FinTSLeser

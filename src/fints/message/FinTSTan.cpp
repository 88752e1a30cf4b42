/*
 * Builds HKTAN and HKTAB and reads their answers, HITAN and HITAB. tanAuftrag writes the process
 * code from rawValue into a fixed element layout, and fromRaw turns a code back by trying every
 * entry of alleProzesse. tanAufforderung reads HITAN and uses zeitpunkt for the validity, which
 * tanMedien also uses for each HITAB medium group at version-dependent positions from medienlage.
 * A challenge image arrives either as a binary block, which matrixCode recognises with or without
 * a length-prefixed type header, or inline in the challenge text, which challengeMitBild cuts out.
 */
#include "fints/message/FinTSTan.h"

#include "fints/message/FinTSLesen.h"

#include <QStringDecoder>

namespace pq::FinTS {

namespace {

// The list fromRaw searches; a TanProzess missing here can be written but never read back.
const TanProzess alleProzesse[] = { TanProzess::variante1, TanProzess::tanEinreichen, TanProzess::neueChallenge,
    TanProzess::freigabeAnfordern, TanProzess::statusAbfragen };

// Two bytes read as a big-endian unsigned number, so 0x01 0x02 gives 258. The caller must keep an
// + 1 inside the array.
int grossEndian16(const QByteArray& daten, qsizetype an)
{
    return (static_cast<unsigned char>(daten.at(an)) << 8) | static_cast<unsigned char>(daten.at(an + 1));
}

// The layout is a 2-byte length l, l bytes of UTF-8 media type, a 2-byte length n, then n image
// bytes. Example: l = 9 for "image/png" puts n at bytes 11 and 12 and the image from byte 13.
std::optional<MatrixCode> mitKopf(const QByteArray& daten)
{
    if (daten.size() <= 4)
        return std::nullopt;
    const int l = grossEndian16(daten, 0);
    // The type must be 1 to 64 bytes long, and size >= l + 4 makes sure the second length field
    // can be read.
    if (l < 1 || l > 64 || daten.size() < l + 4)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString art = utf8.decode(daten.mid(2, l));
    // The type must decode as UTF-8 and start with "image/" in any letter case.
    if (utf8.hasError() || !art.toLower().startsWith(u"image/"))
        return std::nullopt;
    const int n = grossEndian16(daten, 2 + l);
    // A zero-length image, or one that runs past the end, is refused; bytes after the image are
    // ignored.
    if (n == 0 || daten.size() < qsizetype(l) + 4 + n)
        return std::nullopt;
    return MatrixCode { art, daten.mid(l + 4, n) };
}

// Where the fields of one medium group lie, counted from 0. Version 5 inserts the security
// function after the status, which moves every later field by one.
struct Medienlage
{
    qsizetype gueltigBis;
    qsizetype bezeichnung;
    qsizetype handynummer;
};

// From version 5: validity 11, name 13, phone 14; below version 5: 10, 12, 13.
Medienlage medienlage(int version)
{
    if (version >= 5)
        return { 11, 13, 14 };
    return { 10, 12, 13 };
}

} // namespace

// statusAbfragen leaves the switch and gets "S"; the other processes are "1" to "4".
QString rawValue(TanProzess prozess)
{
    switch (prozess) {
    case TanProzess::variante1:
        return QStringLiteral("1");
    case TanProzess::tanEinreichen:
        return QStringLiteral("2");
    case TanProzess::neueChallenge:
        return QStringLiteral("3");
    case TanProzess::freigabeAnfordern:
        return QStringLiteral("4");
    case TanProzess::statusAbfragen:
        break;
    }
    return QStringLiteral("S");
}

// Both fields must be absent or hold their placeholder; a real order reference with a placeholder
// challenge is no placeholder.
bool TanAufforderung::istPlatzhalter() const
{
    return (!auftragsreferenz || *auftragsreferenz == keineAuftragsreferenz)
        && (!challenge || *challenge == keineChallenge);
}

// The elements in order are process, segment id, two empty elements, order reference, further-TAN
// flag, four empty elements and the medium. The flag is N for processes 1, 2 and S and empty for 3
// and 4.
Segment tanAuftrag(int nummer, int version, TanProzess prozess, const std::optional<QString>& segmentkennung,
    const std::optional<QString>& auftragsreferenz, const std::optional<QString>& tanMedium)
{
    const bool keineWeitereTan = prozess == TanProzess::variante1 || prozess == TanProzess::tanEinreichen
        || prozess == TanProzess::statusAbfragen;
    QList<Element> elemente;
    elemente.append(Element::text(rawValue(prozess)));
    elemente.append(Element::text(segmentkennung.value_or(QString())));
    elemente.append(Element::leer());
    elemente.append(Element::leer());
    elemente.append(Element::text(auftragsreferenz.value_or(QString())));
    elemente.append(Element::text(keineWeitereTan ? QStringLiteral("N") : QString()));
    for (int i = 0; i < 4; ++i)
        elemente.append(Element::leer());
    elemente.append(Element::text(tanMedium.value_or(QString())));
    Lesen::kuerzen(elemente, 1);
    return Lesen::segment(QStringLiteral("HKTAN"), nummer, version, elemente);
}

// Element 1 is not read. A missing element 0 leaves the process empty instead of rejecting the
// segment.
std::optional<TanAufforderung> tanAufforderung(const Segment& segment)
{
    if (segment.kopf.kennung != u"HITAN")
        return std::nullopt;
    TanAufforderung a;
    a.prozess = Lesen::text(segment, 0).value_or(QString());
    a.auftragsreferenz = Lesen::text(segment, 2);
    a.challenge = Lesen::text(segment, 3);
    // The HHDUC challenge is taken only when the first part of element 4 is binary.
    if (segment.elemente.size() > 4) {
        const Element& e = segment.elemente.at(4);
        if (!e.teile.isEmpty() && e.teile.front().istBinaer())
            a.challengeHHDUC = e.teile.front().bytes();
    }
    if (segment.elemente.size() > 5)
        a.gueltigBis = zeitpunkt(segment.elemente.at(5));
    a.tanMedium = Lesen::text(segment, 6);
    return a;
}

// Empty parts are dropped first, so the time is the second non-empty part.
std::optional<QDateTime> zeitpunkt(const Element& element)
{
    QStringList teile;
    for (const Teil& teil : element.teile) {
        const std::optional<QString> text = teil.alsText();
        if (text && !text->isEmpty())
            teile.append(*text);
    }
    if (teile.isEmpty())
        return std::nullopt;
    const std::optional<QDate> tag = FinTS::tag(teile.front());
    QTime zeit(0, 0);
    // Only a six-character time counts: 143005 becomes 14:30:05 through /10000, /100 % 100 and %
    // 100. Any other length leaves midnight.
    if (teile.size() > 1 && teile.at(1).size() == 6) {
        if (const std::optional<int> t = Lesen::zahl(teile.at(1)); t && *t >= 0)
            zeit = QTime(*t / 10000, *t / 100 % 100, *t % 100);
    }
    // Components out of range form no date here; such a validity is treated as not sent.
    if (!tag || !zeit.isValid())
        return std::nullopt;
    // The date and time are read as local time, and a combination QDateTime rejects yields
    // nothing.
    const QDateTime ergebnis(*tag, zeit, Qt::LocalTime);
    if (!ergebnis.isValid())
        return std::nullopt;
    return ergebnis;
}

namespace {

// After a marker: blanks, then up to four digits giving the length of what follows.
std::optional<std::pair<qsizetype, qsizetype>> laengenfeld(const QString& text, qsizetype ab)
{
    // Blanks after the marker are skipped. The result pairs the position just after the digits
    // with the length.
    while (ab < text.size() && text[ab] == u' ')
        ++ab;
    qsizetype ende = ab;
    // At most four digits are read, so "12345" gives 1234 and the fifth digit becomes content.
    while (ende < text.size() && ende - ab < 4 && text[ende].isDigit())
        ++ende;
    bool ok = false;
    const qsizetype laenge = text.mid(ab, ende - ab).toLongLong(&ok);
    // No digits or a zero length give nothing.
    if (!ok || laenge <= 0)
        return std::nullopt;
    return std::pair(ende, laenge);
}

} // namespace

std::optional<ChallengeMitBild> challengeMitBild(const QString& challenge)
{
    static const QString bildMarke = QStringLiteral("CHLGUC");
    static const QString textMarke = QStringLiteral("CHLGTEXT");
    // The text before CHLGUC, trimmed, opens the result text. The digits after the marker count
    // the base64 characters that follow them.
    const qsizetype start = challenge.indexOf(bildMarke);
    if (start < 0)
        return std::nullopt;
    const auto feld = laengenfeld(challenge, start + bildMarke.size());
    // A declared image length reaching past the end rejects the whole block.
    if (!feld || feld->first + feld->second > challenge.size())
        return std::nullopt;
    const auto bild = QByteArray::fromBase64Encoding(
        challenge.mid(feld->first, feld->second).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bild)
        return std::nullopt;
    QString art;
    if (bild.decoded.startsWith("\x89PNG\r\n\x1a\n"))
        art = QStringLiteral("image/png");
    else if (bild.decoded.startsWith("\xff\xd8\xff"))
        art = QStringLiteral("image/jpeg");
    else
        return std::nullopt;

    QString text = challenge.left(start).trimmed();
    QString rest = challenge.mid(feld->first + feld->second);
    // Text after the image may sit behind CHLGTEXT with its own length; mid() cuts that length at
    // the end of the string.
    if (rest.startsWith(textMarke)) {
        // A length beyond the end (some banks count a final byte they leave out) takes the rest.
        if (const auto textfeld = laengenfeld(rest, textMarke.size()))
            rest = rest.mid(textfeld->first, textfeld->second);
        else
            rest = rest.mid(textMarke.size());
    }
    rest = rest.trimmed();
    if (!rest.isEmpty())
        text = text.isEmpty() ? rest : text + QStringLiteral("\n\n") + rest;
    return ChallengeMitBild { text, MatrixCode { art, bild.decoded } };
}

std::optional<MatrixCode> matrixCode(const QByteArray& daten)
{
    // The header form is tried first. Otherwise the bytes count as an image only when they start
    // with a PNG, JPEG or GIF signature, and nothing is stripped from them.
    if (std::optional<MatrixCode> code = mitKopf(daten))
        return code;
    if (daten.startsWith("\x89PNG"))
        return MatrixCode { QStringLiteral("image/png"), daten };
    if (daten.startsWith("\xFF\xD8\xFF"))
        return MatrixCode { QStringLiteral("image/jpeg"), daten };
    if (daten.startsWith("GIF8"))
        return MatrixCode { QStringLiteral("image/gif"), daten };
    return std::nullopt;
}

Segment tanMedienAuftrag(int nummer, int version)
{
    QList<Element> elemente { Element::text(QStringLiteral("0")) };
    // Element 0 is always "0"; only versions above 3 get the second element "A".
    if (version > 3)
        elemente.append(Element::text(QStringLiteral("A")));
    return Lesen::segment(QStringLiteral("HKTAB"), nummer, version, elemente);
}

QList<TanMedium> tanMedien(const Segment& segment)
{
    QList<TanMedium> medien;
    const int version = segment.kopf.version;
    // Versions below 2, or a segment with fewer than two elements, give an empty list. Otherwise
    // every element from index 1 on is read as one medium group.
    if (segment.kopf.kennung != u"HITAB" || version < 2 || segment.elemente.size() < 2)
        return medien;
    const Medienlage lage = medienlage(version);
    for (qsizetype n = 1; n < segment.elemente.size(); ++n) {
        const QStringList teile = Lesen::teile(segment.elemente.at(n));
        // Groups too short to reach the name, or with an empty name, are skipped, because the name
        // serves as the medium's id.
        if (teile.size() <= lage.bezeichnung || teile.at(lage.bezeichnung).isEmpty())
            continue;
        TanMedium m;
        m.kategorie = teile.at(0);
        m.status = teile.at(1);
        m.bezeichnung = teile.at(lage.bezeichnung);
        // The phone number is read only from version 3 on.
        if (version >= 3 && teile.size() > lage.handynummer && !teile.at(lage.handynummer).isEmpty())
            m.handynummer = teile.at(lage.handynummer);
        // value() yields an empty string for a group too short to hold the validity, so it is
        // skipped. The text is wrapped in an Element so that zeitpunkt can read it.
        if (!teile.value(lage.gueltigBis).isEmpty())
            m.gueltigBis = zeitpunkt(Element::text(teile.at(lage.gueltigBis)));
        medien.append(m);
    }
    return medien;
}

} // namespace pq::FinTS

namespace pq {
// Inverse of rawValue by linear search over alleProzesse; an unknown code gives nothing.
template <> std::optional<FinTS::TanProzess> fromRaw<FinTS::TanProzess>(const QString& raw)
{
    for (FinTS::TanProzess p : FinTS::alleProzesse)
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}
} // namespace pq

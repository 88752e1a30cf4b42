#include "model/Eingabetext.h"

#include "model/Posting.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>

namespace pq::Eingabetext {

namespace {

constexpr char32_t zwnj = 0x200C;
constexpr char32_t zwj = 0x200D;
constexpr char32_t schwarzeFahne = 0x1F3F4; // the base of the flags written with tags
constexpr char32_t tagEnde = 0xE007F;

bool istUmbruch(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029 || c == u'\v' || c == u'\f';
}

bool istSteuerzeichen(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Whether a code unit may need cleaning. Below U+034F (the combining grapheme joiner) the soft
// hyphen is the only character besides the controls that shows nothing, so Latin text with
// umlauts and accents passes as plain as ASCII does.
bool fraglich(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00AD || c >= 0x034F;
}

// Whether the text may need cleaning; a line feed in a text that keeps its lines needs none.
bool brauchtArbeit(QStringView text, bool mitZeilen)
{
    return std::any_of(text.begin(), text.end(), [mitZeilen](QChar c) {
        const char16_t u = c.unicode();
        return fraglich(u) && !(mitZeilen && u == u'\n');
    });
}

bool istVariationswahl(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool istMongolischeVariationswahl(char32_t c)
{
    return (c >= 0x180B && c <= 0x180D) || c == 0x180F;
}

bool istTag(char32_t c)
{
    return c >= 0xE0020 && c <= tagEnde;
}

bool hat(char32_t c, UProperty eigenschaft)
{
    return u_hasBinaryProperty(UChar32(c), eigenschaft) != 0;
}

bool istVirama(char32_t c)
{
    return u_getCombiningClass(UChar32(c)) == 9;
}

int verbindung(char32_t c)
{
    return u_getIntPropertyValue(UChar32(c), UCHAR_JOINING_TYPE);
}

// The code point that ends `text`, 0 when it is empty.
char32_t letzter(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

// The code point at `i` of `text`, with its length in code units; a lone surrogate is
// reported as itself.
char32_t punktBei(QStringView text, qsizetype i, qsizetype& laenge)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        laenge = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    laenge = 1;
    return c.unicode();
}

// Whether a letter that joins towards its following neighbour stands before (skipping
// transparent marks) and one that joins towards its preceding neighbour after: the place
// where a (non-)joiner in Arabic, Syriac, N'Ko or Mongolian script decides the letters' form.
bool zwischenVerbindendenBuchstaben(QStringView davor, QStringView danach)
{
    bool links = false;
    for (qsizetype i = davor.size(); i > 0;) {
        qsizetype laenge = 1;
        if (i >= 2 && davor[i - 1].isLowSurrogate() && davor[i - 2].isHighSurrogate())
            laenge = 2;
        i -= laenge;
        qsizetype l = 0;
        const int art = verbindung(punktBei(davor, i, l));
        if (art == U_JT_TRANSPARENT)
            continue;
        links = art == U_JT_LEFT_JOINING || art == U_JT_DUAL_JOINING;
        break;
    }
    if (!links)
        return false;
    for (qsizetype i = 0; i < danach.size();) {
        qsizetype laenge = 1;
        const int art = verbindung(punktBei(danach, i, laenge));
        i += laenge;
        if (art == U_JT_TRANSPARENT)
            continue;
        return art == U_JT_RIGHT_JOINING || art == U_JT_DUAL_JOINING;
    }
    return false;
}

// Whether an invisible character does its work where it stands, after the kept text
// `davor` and before the rest `danach` of the input.
bool bleibt(char32_t c, QStringView davor, QStringView danach)
{
    const char32_t vorher = letzter(davor);
    if (c == zwj || c == zwnj) {
        if (c == zwj) {
            // An emoji made of emoji: 👩‍💻, 🏳️‍🌈, 🧑🏽‍🚀.
            const bool emojiVorher = hat(vorher, UCHAR_EXTENDED_PICTOGRAPHIC) || hat(vorher, UCHAR_EMOJI_MODIFIER)
                || vorher == 0xFE0F || istTag(vorher);
            qsizetype laenge = 0;
            if (emojiVorher && !danach.isEmpty() && hat(punktBei(danach, 0, laenge), UCHAR_EXTENDED_PICTOGRAPHIC))
                return true;
        }
        // A half form or an explicit virama in the Indic scripts, and the joining scripts.
        return istVirama(vorher) || zwischenVerbindendenBuchstaben(davor, danach);
    }
    if (istVariationswahl(c))
        return hat(vorher, UCHAR_EMOJI) || hat(vorher, UCHAR_IDEOGRAPHIC);
    if (istMongolischeVariationswahl(c)) {
        UErrorCode fehler = U_ZERO_ERROR;
        return vorher != 0 && uscript_getScript(UChar32(vorher), &fehler) == USCRIPT_MONGOLIAN;
    }
    if (istTag(c)) // the flags of England, Scotland and Wales
        return vorher == schwarzeFahne || (istTag(vorher) && vorher != tagEnde);
    return false;
}

void bereinigeIn(QStringView text, bool mitZeilen, QString& aus)
{
    aus.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = text[i].unicode();
        if (!fraglich(u) && !text[i].isSurrogate()) {
            aus.append(QChar(u));
            ++i;
            continue;
        }
        if (istUmbruch(u)) {
            i += (u == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
            aus.append(mitZeilen ? QChar(u'\n') : QChar(u' '));
            continue;
        }
        if (u == u'\t') {
            aus.append(QChar(u' '));
            ++i;
            continue;
        }
        qsizetype laenge = 1;
        const char32_t c = punktBei(text, i, laenge);
        i += laenge;
        if (istSteuerzeichen(c) || (laenge == 1 && QChar::isSurrogate(c)))
            continue; // a lone half of a pair is no character
        if (hat(c, UCHAR_BIDI_CONTROL))
            continue;
        if (hat(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) && !bleibt(c, aus, text.sliced(i)))
            continue;
        aus.append(text.sliced(i - laenge, laenge));
    }
}

// A field of a posting: cleaned and trimmed, left as it is (and shared) when nothing changes.
bool bereinigeFeld(QString& text, bool mitZeilen)
{
    if (!brauchtArbeit(text, mitZeilen))
        return false;
    QString aus;
    bereinigeIn(text, mitZeilen, aus);
    aus = std::move(aus).trimmed();
    if (aus == text)
        return false;
    text = std::move(aus);
    return true;
}

} // namespace

bool istRichtungszeichen(char32_t c)
{
    return hat(c, UCHAR_BIDI_CONTROL);
}

QString bereinigt(QStringView text, bool mitZeilen)
{
    if (!brauchtArbeit(text, mitZeilen))
        return text.toString();
    QString aus;
    bereinigeIn(text, mitZeilen, aus);
    return aus;
}

bool bereinigeTexte(Posting& p)
{
    const bool name = bereinigeFeld(p.counterpartyName, false);
    if (name && p.counterpartyName.isEmpty())
        p.counterpartyName = QStringLiteral("Unbekannt");
    const bool zweck = bereinigeFeld(p.purpose, true); // a purpose may have lines, a name has none
    if (p.transactionText)
        bereinigeFeld(*p.transactionText, false);
    return name || zweck;
}

QString ohneSteuerzeichen(QString text)
{
    const auto steuer = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F || (u >= 0x80 && u < 0xA0);
    };
    if (std::any_of(text.cbegin(), text.cend(), steuer))
        text.removeIf(steuer);
    return text;
}

QString gekappt(QStringView text, qsizetype hoechstens)
{
    return Graphem::erste(text, std::max<qsizetype>(hoechstens, 0)).toString();
}

QString gekappt(QStringView text, qsizetype hoechstens, const Graphem::Mass& mass)
{
    return Graphem::innerhalb(text, hoechstens, mass).toString();
}

} // namespace pq::Eingabetext

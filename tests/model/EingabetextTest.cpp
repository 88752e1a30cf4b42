#include "model/Eingabetext.h"
#include "model/Posting.h"
#include "model/Sepazeichen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

// Control characters and direction marks never reach an order; line breaks stay only where
// the field has lines.
TEST(Eingabetext, CleansControlAndDirectionCharacters)
{
    struct Fall
    {
        QString ein;
        bool mitZeilen;
        QString aus;
    };
    const Fall faelle[] = {
        { u"Miete\u202EMai"_s, true, u"MieteMai"_s },
        { u"\u2066Anna\u2069 \u200F\u061C"_s, false, u"Anna "_s },
        { u"a\x07"
          "b\x1b"
          "c\x7f"
          "d"_s + QChar(0x85)
                + u"e"_s,
            false, u"abcd e"_s },
        { u"a\r\nb\rc\u2028d"_s, true, u"a\nb\nc\nd"_s },
        { u"a\r\nb\tc"_s, false, u"a b c"_s },
        { QString(QChar(0xFEFF)) + u"x"_s, false, u"x"_s },
        { u"Müller & Söhne 😀"_s, false, u"Müller & Söhne 😀"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.ein.toStdString());
        EXPECT_EQ(Eingabetext::bereinigt(f.ein, f.mitZeilen), f.aus);
    }
    EXPECT_EQ(Eingabetext::gekappt(u"abcdef"_s, 4), u"abcd"_s);
    EXPECT_EQ(Eingabetext::gekappt(u"ab"_s, 4), u"ab"_s);
}

// Characters that show nothing make two names look alike and go; what joins letters or
// builds an emoji stays where it does that.
TEST(Eingabetext, RemovesInvisibleCharactersButKeepsJoinersThatShape)
{
    const QString familie = u"\U0001F469\u200D\U0001F469\u200D\U0001F467"_s; // woman, woman, girl
    const QString regenbogen = u"\U0001F3F3\uFE0F\u200D\U0001F308"_s; // rainbow flag
    const QString astronautin = u"\U0001F9D1\U0001F3FD\u200D\U0001F680"_s; // astronaut with a skin tone
    const QString england = u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"_s;
    const QString persisch = u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"_s;
    const QString devanagari = u"\u0915\u094D\u200D\u0937"_s; // a half form
    const QString ideogramm = u"\u845B\U000E0100"_s; // an ideographic variation sequence
    const struct
    {
        const char* wie;
        QString ein;
        QString aus;
    } faelle[] = {
        { "zero-width space", u"An\u200Bna"_s, u"Anna"_s },
        { "word joiner and invisible operators", u"A\u2060n\u2061n\u2062a\u2063\u2064"_s, u"Anna"_s },
        { "soft hyphen", u"Stra\u00ADße"_s, u"Straße"_s },
        { "Hangul fillers", u"\u3164Anna\u115F\u1160\uFFA0"_s, u"Anna"_s },
        { "combining grapheme joiner", u"A\u034Fnna"_s, u"Anna"_s },
        { "byte order mark inside", u"An\uFEFFna"_s, u"Anna"_s },
        { "direction controls", u"\u202EAnna\u2066\u2069\u200E\u061C"_s, u"Anna"_s },
        { "variation selector on a letter", u"An\uFE0Fna"_s, u"Anna"_s },
        { "tag outside a flag", u"An\U000E0067na"_s, u"Anna"_s },
        { "joiners between Latin letters", u"An\u200Dn\u200Ca"_s, u"Anna"_s },
        { "joiners alone", u"\u200C\u200D"_s, u""_s },
        { "lone surrogate", QString(QChar(0xD83D)) + u"Anna"_s, u"Anna"_s },
        { "emoji with joiners", familie, familie },
        { "emoji with variation selector and joiner", regenbogen, regenbogen },
        { "emoji with skin tone and joiner", astronautin, astronautin },
        { "flag written with tags", england, england },
        { "red heart", u"\u2764\uFE0F"_s, u"\u2764\uFE0F"_s },
        { "keycap", u"1\uFE0F\u20E3"_s, u"1\uFE0F\u20E3"_s },
        { "non-joiner between Persian letters", persisch, persisch },
        { "joiner after a virama", devanagari, devanagari },
        { "ideographic variation", ideogramm, ideogramm },
        { "joiner between an emoji and a letter", u"\U0001F469\u200Da"_s, u"\U0001F469a"_s },
        { "German text", u"Müller & Söhne – „Bäckerei“ 5 €"_s, u"Müller & Söhne – „Bäckerei“ 5 €"_s },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        EXPECT_EQ(Eingabetext::bereinigt(fall.ein, false), fall.aus);
    }
    EXPECT_TRUE(Eingabetext::istRichtungszeichen(0x2067));
    EXPECT_FALSE(Eingabetext::istRichtungszeichen(U'A'));
}

// A posting's texts are cleaned in place; plain texts stay the very same strings.
TEST(Eingabetext, CleansThePostingsTexts)
{
    Posting p;
    p.counterpartyName = u"\u200B\u2060"_s;
    p.purpose = u"Miete\u200B Mai\n2026\u0007 "_s;
    p.transactionText = u"Gut\u00ADschrift"_s;
    Eingabetext::bereinigeTexte(p);
    EXPECT_EQ(p.counterpartyName, u"Unbekannt"_s) << "a name of nothing visible is no name";
    EXPECT_EQ(p.purpose, u"Miete Mai\n2026"_s) << "a purpose keeps its lines";
    EXPECT_EQ(p.transactionText, u"Gutschrift"_s);

    Posting q;
    q.counterpartyName = u"Bäcker Müller"_s;
    q.purpose = u"Rechnung 4711\nEREF+42"_s; // a purpose's line break is no work
    const QString name = q.counterpartyName;
    const QString zweck = q.purpose;
    Eingabetext::bereinigeTexte(q);
    EXPECT_EQ(q.counterpartyName.constData(), name.constData());
    EXPECT_EQ(q.purpose.constData(), zweck.constData());
    EXPECT_FALSE(q.transactionText);

    // Only the control characters that never belong to a file's content go from a whole file.
    EXPECT_EQ(Eingabetext::ohneSteuerzeichen(u"a\u0000b\tc\r\nd\u001B\u007Fe\u0085\u200B"_s), u"ab\tc\r\nde\u200B"_s);
}

// A cut never splits a character: no half of a surrogate pair, no accent torn from its
// letter. Against a bank's count it ends at the last boundary within the bank's limit.
TEST(Eingabetext, CutsAtCharacterBoundaries)
{
    EXPECT_EQ(Eingabetext::gekappt(u"abc\U0001F600"_s, 4), u"abc\U0001F600"_s);
    EXPECT_EQ(Eingabetext::gekappt(u"abcd\U0001F600"_s, 4), u"abcd"_s);
    EXPECT_EQ(Eingabetext::gekappt(u"abca\u0308x"_s, 4), u"abca\u0308"_s);
    EXPECT_EQ(Eingabetext::gekappt(u"abc\U0001F44D\U0001F3FDx"_s, 4), u"abc\U0001F44D\U0001F3FD"_s);

    const Graphem::Mass bank = Sepazeichen::laenge;
    const struct
    {
        QString text;
        qsizetype hoechstens;
        QString aus;
    } faelle[] = {
        { u"Preis 5 €"_s, 8, u"Preis 5 "_s }, // "€" is "EUR" to the bank
        { u"Preis 5 €"_s, 11, u"Preis 5 €"_s },
        { QString(69, u'n') + u"\U0001F600"_s, 70, QString(69, u'n') + u"\U0001F600"_s },
        { QString(70, u'n') + u"a\u0308"_s, 70, QString(70, u'n') },
        { QString(69, u'n') + u"a\u0308b"_s, 70, QString(69, u'n') + u"a\u0308"_s },
        { u"Æbc"_s, 3, u"Æb"_s },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        const QString aus = Eingabetext::gekappt(fall.text, fall.hoechstens, bank);
        EXPECT_EQ(aus, fall.aus);
        EXPECT_LE(Sepazeichen::laenge(aus), fall.hoechstens);
    }
}

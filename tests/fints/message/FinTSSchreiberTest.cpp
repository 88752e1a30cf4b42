/*
 * Checks the writing side of the message layer: escaping and unescaping of text, and the wire text
 * of headers, groups, binary parts and segments. It also covers the Latin-1 encoding of whole
 * messages, and checks that a written message read back by FinTSLeser equals the model.
 */
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNachricht.h"
#include "fints/message/FinTSSyntax.h"

#include "support/FinTSTestdaten.h"

#include <gtest/gtest.h>

using namespace pq;
using FinTS::Element;
using FinTS::Kopf;
using FinTS::Nachricht;
using FinTS::Segment;
using FinTS::Teil;

namespace {

// Builds a segment. bezug fills the optional fourth header number, which is written after the
// version, as in HIRMS:4:2:3.
Segment seg(
    const QString& kennung, int nummer, int version, QList<Element> elemente, std::optional<int> bezug = std::nullopt)
{
    return Segment { Kopf { kennung, nummer, version, bezug }, std::move(elemente) };
}

} // namespace

TEST(FinTSSyntax, EscapingRoundTripsAndUnescapingFollowsTheEscapeRule)
{
    EXPECT_EQ(FinTSSyntax::entwerte(u"a+b:c'd?e@f"), QStringLiteral("a?+b?:c?'d??e?@f"));
    EXPECT_EQ(FinTSSyntax::gibFrei(u"a?+b?:c?'d??e?@f"), QStringLiteral("a+b:c'd?e@f"));
    // Line breaks, blanks and umlauts pass unchanged.
    EXPECT_EQ(FinTSSyntax::entwerte(u"Zeile 1\nGrüße"), QStringLiteral("Zeile 1\nGrüße"));

    const struct
    {
        const char16_t* eingabe;
        const char16_t* erwartet;
    } faelle[] = {
        { u"?", u"?" }, // a lone trailing escape stays
        { u"ab?", u"ab?" },
        { u"???+", u"?+" },
        { u"g?ltig", u"gltig" }, // an escape before a letter gives the letter
        { u"", u"" },
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(FinTSSyntax::gibFrei(fall.eingabe), QString::fromUtf16(fall.erwartet))
            << QString::fromUtf16(fall.eingabe).toStdString();
}

TEST(FinTSSchreiber, WritesTheModelAsWireText)
{
    EXPECT_EQ(FinTS::schreibe(seg(QStringLiteral("HNHBS"), 5, 1, { Element::text(QStringLiteral("2")) })),
        QStringLiteral("HNHBS:5:1+2'"));
    EXPECT_EQ(FinTS::schreibe(Kopf { QStringLiteral("HIRMS"), 4, 2, 3 }.element()), QStringLiteral("HIRMS:4:2:3"));
    // A binary part is written as @length@ followed by the raw bytes, and an empty one as @0@.
    EXPECT_EQ(FinTS::schreibe(Teil::binaer(QByteArrayLiteral("abc"))), QStringLiteral("@3@abc"));
    EXPECT_EQ(FinTS::schreibe(Teil::binaer({})), QStringLiteral("@0@"));
    // Parts of a group are joined by colons, and a colon inside a part is escaped.
    EXPECT_EQ(
        FinTS::schreibe(Element::gruppe({ QStringLiteral("a:b"), QStringLiteral("c") })), QStringLiteral("a?:b:c"));

    // An element without parts is written as nothing; empty trailing elements stay.
    EXPECT_EQ(
        FinTS::schreibe(seg(QStringLiteral("HKXYZ"), 3, 1, { Element::gruppe({}) })), QStringLiteral("HKXYZ:3:1+'"));
    EXPECT_EQ(FinTS::schreibe(seg(QStringLiteral("HKTAN"), 3, 7,
                  { Element::text(QStringLiteral("4")), Element::leer(), Element::leer() })),
        QStringLiteral("HKTAN:3:7+4++'"));

    // Binary content is never escaped, and the bytes reach the wire unchanged.
    const QByteArray roh("x'+y\0\xff", 6);
    const Nachricht n { { seg(QStringLiteral("HIXYZ"), 1, 1, { Element::binaer(roh) }) } };
    EXPECT_EQ(FinTS::daten(n), QByteArray("HIXYZ:1:1+@6@") + roh + "'");
}

TEST(FinTSSchreiber, RefusesTextOutsideLatin1InsteadOfReplacingIt)
{
    const auto nachrichtMit = [](const QString& text) {
        return Nachricht { { seg(QStringLiteral("HKCCS"), 3, 1, { Element::text(text) }) } };
    };
    // The euro sign and these Polish letters lie outside Latin-1, so daten returns no bytes at
    // all.
    EXPECT_FALSE(FinTS::daten(nachrichtMit(QStringLiteral("Miete 100 €"))).has_value());
    EXPECT_FALSE(FinTS::daten(nachrichtMit(QStringLiteral("Łódź"))).has_value());
    const std::optional<QByteArray> umlaute = FinTS::daten(nachrichtMit(QStringLiteral("äß")));
    ASSERT_TRUE(umlaute.has_value());
    // Umlauts and ß become single Latin-1 bytes, 0xE4 and 0xDF.
    EXPECT_EQ(*umlaute, QByteArray("HKCCS:3:1+\xe4\xdf'"));
}

TEST(FinTSSchreiber, WrittenMessagesReadBackEqual)
{
    // The model mixes characters that need escaping, an element combining text and binary parts,
    // an empty binary, an empty element, and binary that looks like syntax, so the round trip
    // covers each writer path.
    const Nachricht n { {
        seg(QStringLiteral("HNHBK"), 1, 3, { Element::text(QStringLiteral("000000000000")) }),
        seg(QStringLiteral("HIRMS"), 2, 2,
            { Element::gruppe({ QStringLiteral("3920"), QString(), QStringLiteral("Text: 'mit' +Zeichen? @"),
                QStringLiteral("912") }) },
            4),
        seg(QStringLiteral("HNVSK"), 998, 3,
            { Element { { Teil::text(QStringLiteral("2")), Teil::binaer(QByteArray(8, '\0')),
                  Teil::text(QStringLiteral("ü")) } },
                Element::binaer({}), Element::leer() }),
        seg(QStringLiteral("HIXYZ"), 3, 1, { Element::binaer(QByteArray("@12@'+:?", 8)) }),
    } };
    const std::optional<QByteArray> bytes = FinTS::daten(n);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(FinTSLeser::lies(*bytes), n);
}

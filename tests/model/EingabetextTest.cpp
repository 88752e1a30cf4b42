#include "model/Eingabetext.h"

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
    EXPECT_EQ(Eingabetext::gekappt(u"abc😀"_s, 4), u"abc"_s) << "a surrogate pair is never split";
    EXPECT_EQ(Eingabetext::gekappt(u"ab"_s, 4), u"ab"_s);
}

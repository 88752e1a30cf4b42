#include "model/Graphem.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

TEST(Graphem, CountsAndCutsUserPerceivedCharacters)
{
    const QString aUmlautZerlegt = u"a\u0308"_s; // "ä" as a and a combining diaeresis
    const QString daumen = u"\U0001F44D\U0001F3FD"_s; // thumbs up with a skin tone: one character
    const struct
    {
        QString text;
        qsizetype anzahl;
        qsizetype ersteZwei; // code units of the first two characters
    } faelle[] = {
        { u"Miete"_s, 5, 2 },
        { u""_s, 0, 0 },
        { u"Zahlung 5 €"_s, 11, 2 },
        { u"„Zitat“"_s, 7, 2 },
        { aUmlautZerlegt + u"b"_s, 2, 3 },
        { daumen + daumen + u"x"_s, 3, 8 },
        { u"\r\nx"_s, 2, 3 },
        { u"x\r"_s, 2, 2 },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        EXPECT_EQ(Graphem::anzahl(fall.text), fall.anzahl);
        EXPECT_EQ(Graphem::erste(fall.text, 2).size(), fall.ersteZwei);
        // The chunks put together are the text, each chunk at most n characters.
        const QList<QStringView> stuecke = Graphem::stuecke(fall.text, 2);
        QString zusammen;
        for (QStringView s : stuecke) {
            EXPECT_LE(Graphem::anzahl(s), 2);
            zusammen += s;
        }
        EXPECT_EQ(zusammen, fall.text);
        EXPECT_EQ(stuecke.size(), (fall.anzahl + 1) / 2);
    }
}

TEST(Graphem, CodePointLimitNeverSplitsACharacter)
{
    const QString text = u"ab\U0001F600c\u0308d"_s; // a b 😀 c̈ d: 6 code points, 5 characters
    const struct
    {
        qsizetype n;
        QString erwartet;
    } faelle[] = {
        { 0, u""_s },
        { 2, u"ab"_s },
        { 3, u"ab\U0001F600"_s },
        { 4, u"ab\U0001F600"_s }, // c without its diaeresis would be another letter
        { 5, u"ab\U0001F600c\u0308"_s },
        { 6, text },
        { 100, text },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.n);
        EXPECT_EQ(Graphem::hoechstensCodepunkte(text, fall.n).toString(), fall.erwartet);
    }
}

// Against a measure that grows with the text, the cut ends at the last character boundary
// within the limit.
TEST(Graphem, CutWithinAMeasure)
{
    // Counts "€" three times, as a bank writes it "EUR".
    const Graphem::Mass mass = [](QStringView t) { return t.size() + 2 * t.count(u'€'); };
    const QString text = u"ab€c\u0308d\U0001F600"_s;
    const struct
    {
        qsizetype n;
        QString erwartet;
    } faelle[] = {
        { -1, u""_s },
        { 0, u""_s },
        { 2, u"ab"_s },
        { 4, u"ab"_s },
        { 5, u"ab€"_s },
        { 6, u"ab€"_s }, // c without its diaeresis would be another letter
        { 7, u"ab€c\u0308"_s },
        { 9, u"ab€c\u0308d"_s }, // never half of the emoji
        { 10, text },
        { 100, text },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.n);
        EXPECT_EQ(Graphem::innerhalb(text, fall.n, mass).toString(), fall.erwartet);
    }
}

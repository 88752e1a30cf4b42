/*
 * Runs the Lastschriftregeln validators over tables of accepted and rejected mandate references
 * and amounts.
 */
#include "model/Lastschriftregeln.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

// The rules the pain.008 writer holds a mandate reference and an amount to.
TEST(Lastschriftregeln, MandatsreferenzUndBetrag)
{
    // Each case gives the verdict without and with the second argument set to true.
    struct Fall
    {
        QString referenz;
        bool gueltig;
        bool mitLeerzeichen;
    };
    // Surrounding whitespace passes in both modes, and the reference with one inner space is the
    // only case that the second argument turns valid.
    const QList<Fall> faelle {
        { u"MANDAT-0001"_s, true, true },
        { u"  M-1\t"_s, true, true },
        { u"+?/-:().,'"_s, true, true },
        { QString(35, u'a'), true, true },
        { QString(36, u'a'), false, false },
        { u""_s, false, false },
        { u" \t "_s, false, false },
        { u"MÜLLER"_s, false, false },
        { u"M&1"_s, false, false },
        { u"M_1"_s, false, false },
        { u"M 1"_s, false, true },
        { u"M\n1"_s, false, false },
        { u"１２３"_s, false, false },
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Lastschriftregeln::istMandatsreferenz(f.referenz), f.gueltig) << f.referenz.toStdString();
        EXPECT_EQ(Lastschriftregeln::istMandatsreferenz(f.referenz, true), f.mitLeerzeichen)
            << f.referenz.toStdString();
    }

    // Amounts must be positive, have at most two decimals and stay below one billion: 999999999.99
    // passes, while 1000000000 and 999999999.991 fail.
    const QList<std::pair<const char*, bool>> betraege { { "0.01", true }, { "999999999.99", true }, { "12.5", true },
        { "12.50", true }, { "0", false }, { "-1", false }, { "0.001", false }, { "12.345", false },
        { "1000000000", false }, { "999999999.991", false } };
    for (const auto& [betrag, gueltig] : betraege)
        EXPECT_EQ(Lastschriftregeln::istBetrag(test::d(betrag)), gueltig) << betrag;
}

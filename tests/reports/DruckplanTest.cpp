#include "reports/Druckplan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pq;

TEST(Druckplan, SeitenKeepRowsWholeAndCarryAHeadingWithItsRow)
{
    using Z = Druckplan::Zeile;
    const Z kopf5 { 5, true };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* fall;
        QList<Z> zeilen;
        double platz;
        QList<Druckplan::Seite> seiten;
    } faelle[] = {
        { "no rows", {}, 20, {} },
        { "no room", { { 10 } }, 0, {} },
        { "negative room", { { 10 } }, -5, {} },
        { "room not a number", { { 10 } }, nan, {} },
        { "third row opens a page", { { 10 }, { 10 }, { 10 } }, 20, { { 0, 1 }, { 2 } } },
        { "an exact fit stays", { { 10 }, { 10 } }, 20, { { 0, 1 } } },
        { "a tall row alone", { { 5 }, { 50 }, { 5 } }, 20, { { 0 }, { 1 }, { 2 } } },
        { "a tall first row", { { 50 }, { 5 } }, 20, { { 0 }, { 1 } } },
        { "a heading moves with its row", { { 10 }, kopf5, { 10 } }, 20, { { 0 }, { 1, 2 } } },
        { "a final heading stays", { { 10 }, kopf5 }, 20, { { 0, 1 } } },
        { "only the last heading moves", { { 5 }, kopf5, kopf5, { 10 } }, 20, { { 0, 1 }, { 2, 3 } } },
        // The moved heading's height counts on the new page, so the next row opens another.
        { "a moved heading fills the new page", { { 15 }, kopf5, { 15 }, { 1 } }, 20, { { 0 }, { 1, 2 }, { 3 } } },
        // A heading alone on a page with a row too tall for both: no empty page is left behind.
        { "a lone heading leaves no empty page", { kopf5, { 30 }, { 5 } }, 20, { { 0, 1 }, { 2 } } },
        { "fractions", { { 16 }, { 16 }, { 16 } }, 32.0, { { 0, 1 }, { 2 } } },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        EXPECT_EQ(Druckplan::seiten(fall.zeilen, fall.platz), fall.seiten);
    }
}

// Every position appears exactly once and in ascending order whatever the heights.
TEST(Druckplan, SeitenHoldEveryRowOnceInOrder)
{
    QList<Druckplan::Zeile> zeilen;
    for (int i = 0; i < 500; ++i)
        zeilen.append({ double((i * 37) % 61 + 1), i % 7 == 3 });
    const auto seiten = Druckplan::seiten(zeilen, 120);
    int naechste = 0;
    for (const auto& seite : seiten) {
        ASSERT_FALSE(seite.isEmpty());
        for (int position : seite)
            EXPECT_EQ(position, naechste++);
    }
    EXPECT_EQ(naechste, zeilen.size());
}

/*
 * Checks that per-currency totals are joined with " · ", with EUR first and then the other codes
 * in order. The map's key order alone would put CHF before EUR. A single currency gives its
 * formatted amount, and an empty map gives an empty string.
 */
#include "ui/common/Geldtexte.h"
#include "model/Geldformat.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

TEST(Geldtexte, SummenJeWaehrung)
{
    // Euros first, then by currency code; never added across currencies.
    const QMap<QString, Decimal> summen { { u"USD"_s, d("10") }, { u"CHF"_s, d("-2.5") }, { u"EUR"_s, d("1234.5") } };
    EXPECT_EQ(Geldtexte::summen(summen),
        formattedMoney(d("1234.5"), u"EUR"_s) + u" · "_s + formattedMoney(d("-2.5"), u"CHF"_s) + u" · "_s
            + formattedMoney(d("10"), u"USD"_s));
    EXPECT_EQ(Geldtexte::summen({ { u"USD"_s, d("1") } }), formattedMoney(d("1"), u"USD"_s));
    EXPECT_TRUE(Geldtexte::summen({}).isEmpty());
}

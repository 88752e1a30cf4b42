/*
 * Fixes the list and order of common currency codes and the label form "code – localized name".
 * The default locale follows the German test environment, and unknown or malformed codes come back
 * unchanged.
 */
#include "model/Waehrungen.h"

#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

TEST(Waehrungen, CommonCodesAndTheirLabels)
{
    EXPECT_EQ(Waehrungen::gaengig(),
        (QStringList { u"CHF"_s, u"USD"_s, u"GBP"_s, u"DKK"_s, u"NOK"_s, u"SEK"_s, u"PLN"_s, u"CZK"_s, u"HUF"_s,
            u"CAD"_s, u"AUD"_s, u"JPY"_s, u"TRY"_s }));
    EXPECT_EQ(Waehrungen::name(u"USD"_s, u"de_DE"_s), u"USD \u2013 US-Dollar"_s);
    EXPECT_EQ(Waehrungen::name(u"CHF"_s, u"de_DE"_s), u"CHF \u2013 Schweizer Franken"_s);
    EXPECT_EQ(Waehrungen::name(u"USD"_s), u"USD \u2013 US-Dollar"_s) << "the tests run in German";
    for (const QString& code : { u"QQQ"_s, u"US"_s, u""_s, u"12€"_s }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(Waehrungen::name(code, u"de_DE"_s), code) << "no name: the code alone";
    }
}

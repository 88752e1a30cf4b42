#include "model/CSV.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"

#include <QTimeZone>

using namespace pq;
using test::berlin;

TEST(CSV, DateStringIsTheCalendarDayInTheZone)
{
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(berlin.isValid() && newYork.isValid());
    const struct
    {
        const char* zeitpunkt; // UTC
        QTimeZone zone;
        const char* text;
    } faelle[] = {
        { "2026-03-05T12:00:00Z", berlin, "05.03.2026" },
        // Near midnight UTC the day in Berlin is already the next one (winter +1 h, summer +2 h).
        { "2025-12-31T23:30:00Z", berlin, "01.01.2026" },
        { "2024-06-30T22:15:00Z", berlin, "01.07.2024" },
        { "2024-06-30T21:59:59Z", berlin, "30.06.2024" },
        { "2025-12-31T23:30:00Z", QTimeZone::utc(), "31.12.2025" },
        { "2026-01-01T03:00:00Z", newYork, "31.12.2025" },
        { "0999-01-02T12:00:00Z", QTimeZone::utc(), "02.01.0999" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeitpunkt);
        const QDateTime zeitpunkt = QDateTime::fromString(QString::fromUtf8(fall.zeitpunkt), Qt::ISODate);
        ASSERT_TRUE(zeitpunkt.isValid());
        EXPECT_EQ(CSV::dateString(zeitpunkt, fall.zone).toStdString(), fall.text);
    }
    // Without a zone the system's is used; tests run in Europe/Berlin.
    const QDateTime kurzVorMitternacht = QDateTime::fromString(QStringLiteral("2025-12-31T23:30:00Z"), Qt::ISODate);
    EXPECT_EQ(CSV::dateString(kurzVorMitternacht).toStdString(), "01.01.2026");
}

TEST(CSV, DecimalStringUsesACommaAndTheCanonicalDigits)
{
    const struct
    {
        const char* wert;
        const char* text;
    } faelle[] = {
        { "2.5", "2,5" },
        { "12.50", "12,5" },
        { "-0.005", "-0,005" },
        { "1234567.891", "1234567,891" },
        { "-1000", "-1000" },
        { "-0.00", "0" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wert);
        const auto wert = Decimal::parse(QByteArrayView(fall.wert));
        ASSERT_TRUE(wert.has_value());
        EXPECT_EQ(CSV::decimalString(*wert).toStdString(), fall.text);
    }
}

TEST(CSV, GeldStringHasTwoDecimalsRoundedToEven)
{
    const struct
    {
        const char* wert;
        const char* text;
    } faelle[] = {
        { "1234.5", "1234,50" },
        { "2.345", "2,34" },
        { "2.355", "2,36" },
        { "-7", "-7,00" },
        { "-0.35", "-0,35" },
        { "0", "0,00" },
        { "12345678901234567890.125", "12345678901234567890,12" },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.wert);
        const auto wert = Decimal::parse(QByteArrayView(fall.wert));
        ASSERT_TRUE(wert.has_value());
        EXPECT_EQ(CSV::geldString(*wert).toStdString(), fall.text);
    }
}

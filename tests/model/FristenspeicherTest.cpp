/*
 * Tests per-bank storage of direct-debit lead times and batch parameters in Einstellungen, kept as
 * colon-separated text under "lastschriftfristen." or "sammellastschrift." plus the bank code. The
 * same text is read back only when it has the exact shape. Also tests the counting of business
 * days, both against a day-by-day count and at the largest int. fruehester combines the two: it
 * reads the stored lead times and adds their minimum as business days. Each test gets a new
 * settings file in a temporary folder.
 */
#include "model/Fristenspeicher.h"

#include "support/ModelTestHilfen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace pq {
namespace {

using test::berlin;

class FristenspeicherTest : public ::testing::Test
{
protected:
    // Declared before einstellungen: members are built in declaration order, and the settings
    // file's path comes from this folder.
    QTemporaryDir ordner;
    Einstellungen einstellungen { ordner.filePath(QStringLiteral("test.conf")) };
};

TEST_F(FristenspeicherTest, StoresAndReadsLeadTimes)
{
    // minimum(true) gives the third number (5) and minimum(false) the first (2).
    const FinTS::Lastschriftfristen fristen { 2, 30, 5, 60 };
    Fristenspeicher::merke(fristen, QStringLiteral("12030000"), einstellungen);
    EXPECT_EQ(einstellungen.text(QStringLiteral("lastschriftfristen.12030000")), QStringLiteral("2:30:5:60"));
    EXPECT_EQ(Fristenspeicher::fuer(QStringLiteral("12030000"), einstellungen), fristen);
    EXPECT_EQ(fristen.minimum(true), 5);
    EXPECT_EQ(fristen.minimum(false), 2);

    // Absent times or an empty bank code write nothing.
    Fristenspeicher::merke(std::optional<FinTS::Lastschriftfristen>(), QStringLiteral("12030000"), einstellungen);
    Fristenspeicher::merke(FinTS::Lastschriftfristen { 9, 9, 9, 9 }, QString(), einstellungen);
    EXPECT_EQ(Fristenspeicher::fuer(QStringLiteral("12030000"), einstellungen), fristen);
    // The empty bank code would have made the key end at the dot; that key stays unset.
    EXPECT_FALSE(einstellungen.hatWert(QStringLiteral("lastschriftfristen.")));

    struct Fall
    {
        const char* text;
        std::optional<FinTS::Lastschriftfristen> erwartet;
    };
    // A field that is empty or not a number is skipped, and a sign is allowed. Exactly four
    // numbers must remain, with no blanks inside a field, and each of them at most 365.
    const QList<Fall> faelle = {
        { "1:2:3:4", FinTS::Lastschriftfristen { 1, 2, 3, 4 } },
        { "1:2:x:3:4", FinTS::Lastschriftfristen { 1, 2, 3, 4 } },
        { "::1:+2:-3::4:", FinTS::Lastschriftfristen { 1, 2, -3, 4 } },
        { "1:2:3:4:5", std::nullopt },
        { "1:2:3", std::nullopt },
        { "1: 2:3:4", std::nullopt },
        { "1:2:3:99999999999", std::nullopt },
        { "0:365:7:365", FinTS::Lastschriftfristen { 0, 365, 7, 365 } },
        // A lead time of more than a year is no lead time a bank asks for.
        { "1:2:366:4", std::nullopt },
        { "2147483647:2:3:4", std::nullopt },
        { "", std::nullopt },
    };
    for (const Fall& f : faelle) {
        einstellungen.setzen(QStringLiteral("lastschriftfristen.1"), QString::fromLatin1(f.text));
        EXPECT_EQ(Fristenspeicher::fuer(QStringLiteral("1"), einstellungen), f.erwartet) << f.text;
    }
    // A bank code with nothing stored gives no lead times.
    EXPECT_EQ(Fristenspeicher::fuer(QStringLiteral("99999999"), einstellungen), std::nullopt);
}

TEST_F(FristenspeicherTest, StoresAndReadsBatchParameters)
{
    // The four lead times, a number and two flags; the flags are written as J for true and N for
    // false.
    const FinTS::Sammellastschriftparameter p { { 1, 2, 3, 4 }, 500, true, false };
    Fristenspeicher::merke(p, QStringLiteral("100"), einstellungen);
    EXPECT_EQ(einstellungen.text(QStringLiteral("sammellastschrift.100")), QStringLiteral("1:2:3:4:500:J:N"));
    EXPECT_EQ(Fristenspeicher::sammel(QStringLiteral("100"), einstellungen), p);

    struct Fall
    {
        const char* text;
        std::optional<FinTS::Sammellastschriftparameter> erwartet;
    };
    // Only an upper-case J reads as true. Unlike the lead times, a field that is not a number
    // rejects the whole text, and exactly seven fields are needed.
    const QList<Fall> faelle = {
        { "1:2:3:4:5:j:J", FinTS::Sammellastschriftparameter { { 1, 2, 3, 4 }, 5, false, true } },
        { "1:2:3:4:5:J", std::nullopt },
        { "1:2:x:4:5:J:J", std::nullopt },
        { "1:2:3:4:5:J:J:J", std::nullopt },
        { "1:2:3:2147483647:5:J:J", std::nullopt },
    };
    for (const Fall& f : faelle) {
        einstellungen.setzen(QStringLiteral("sammellastschrift.1"), QString::fromLatin1(f.text));
        EXPECT_EQ(Fristenspeicher::sammel(QStringLiteral("1"), einstellungen), f.erwartet) << f.text;
    }
}

TEST_F(FristenspeicherTest, BusinessDays)
{
    struct Fall
    {
        int tage;
        QDate ab;
        QDate erwartet;
    };
    // Saturday and Sunday are skipped, holidays are not, a count of zero or less keeps even a
    // Sunday, and the clock time stays 14:30 across the change to summer time.
    const QList<Fall> faelle = {
        { 2, QDate(2026, 3, 6), QDate(2026, 3, 10) }, // Friday → Tuesday
        { 1, QDate(2026, 3, 7), QDate(2026, 3, 9) }, // Saturday → Monday
        { 0, QDate(2026, 3, 8), QDate(2026, 3, 8) }, // Sunday stays
        { -4, QDate(2026, 3, 8), QDate(2026, 3, 8) },
        { 3, QDate(2026, 12, 30), QDate(2027, 1, 4) }, // New Year's Day counts
        { 5, QDate(2026, 3, 25), QDate(2026, 4, 1) }, // across the change to summer time
        { 5, QDate(2026, 3, 7), QDate(2026, 3, 13) }, // Saturday → Friday
        { 10, QDate(2026, 3, 8), QDate(2026, 3, 20) }, // Sunday → Friday a week later
        { 7, QDate(2026, 3, 11), QDate(2026, 3, 20) }, // Wednesday → Friday a week later
    };
    for (const Fall& f : faelle) {
        const QDateTime ab(f.ab, QTime(14, 30), berlin);
        const QDateTime ergebnis = Fristenspeicher::geschaeftstage(f.tage, ab, berlin);
        EXPECT_EQ(ergebnis, QDateTime(f.erwartet, QTime(14, 30), berlin)) << f.ab.toString().toStdString();
    }

    // Every count from every weekday as counted one day at a time.
    const auto schrittweise = [](int tage, QDate tag) {
        for (int i = 0; i < tage; ++i) {
            tag = tag.addDays(1);
            while (tag.dayOfWeek() >= Qt::Saturday)
                tag = tag.addDays(1);
        }
        return tag;
    };
    for (int wochentag = 0; wochentag < 7; ++wochentag) {
        // 2 March 2026 is a Monday, so the loop starts from each weekday once and covers counts
        // from 0 to 23.
        const QDate ab = QDate(2026, 3, 2).addDays(wochentag);
        for (int tage = 0; tage <= 23; ++tage) {
            EXPECT_EQ(Fristenspeicher::geschaeftstage(tage, QDateTime(ab, QTime(9, 0), berlin), berlin),
                QDateTime(schrittweise(tage, ab), QTime(9, 0), berlin))
                << ab.toString().toStdString() << " + " << tage;
        }
    }

    // The largest count takes whole weeks at once instead of billions of steps.
    const QDateTime mittwochAb(QDate(2026, 3, 11), QTime(14, 30), berlin);
    // Worked: 2147483647 / 5 = 429496729 whole weeks with 2 business days left, and Wednesday plus
    // 2 is Friday, hence 7 × weeks + 2 days.
    const int groesste = std::numeric_limits<int>::max();
    EXPECT_EQ(Fristenspeicher::geschaeftstage(groesste, mittwochAb, berlin).toTimeZone(berlin).date(),
        QDate(2026, 3, 11).addDays(7 * static_cast<qint64>(groesste / 5) + 2));

    Fristenspeicher::merke(FinTS::Lastschriftfristen { 2, 30, 5, 60 }, QStringLiteral("1"), einstellungen);
    const QDateTime mittwoch(QDate(2026, 12, 30), QTime(8, 0), berlin);
    // Wednesday 30 December plus minimum(false) = 2 business days: Thursday, then Friday 1
    // January, which counts because holidays are not skipped.
    EXPECT_EQ(Fristenspeicher::fruehester(QStringLiteral("1"), false, mittwoch, einstellungen, berlin),
        QDateTime(QDate(2027, 1, 1), QTime(8, 0), berlin));
    // Plus minimum(true) = 5 business days: 31 December, 1, 4, 5 and 6 January.
    EXPECT_EQ(Fristenspeicher::fruehester(QStringLiteral("1"), true, mittwoch, einstellungen, berlin),
        QDateTime(QDate(2027, 1, 6), QTime(8, 0), berlin));
    EXPECT_EQ(Fristenspeicher::fruehester(QStringLiteral("2"), true, mittwoch, einstellungen, berlin), std::nullopt);
    einstellungen.setzen(QStringLiteral("lastschriftfristen.3"), QStringLiteral("2147483647:1:2147483647:1"));
    // Lead times above 365 do not read back, so no earliest date is given rather than a count of
    // the largest int.
    EXPECT_EQ(Fristenspeicher::fruehester(QStringLiteral("3"), true, mittwoch, einstellungen, berlin), std::nullopt);
}

} // namespace
} // namespace pq

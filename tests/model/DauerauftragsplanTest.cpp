/*
 * Checks the static helpers of Dauerauftragsplan: the label for a day number, the allowed days and
 * rhythms derived from a restriction plus the current value, and the next or current execution
 * moment for a day number. The expected moments are dates taken at the start of day in the Berlin
 * zone. Table-driven cases cover month ends, leap years, year rollover, non-positive days and a
 * UTC start that already falls on the next local day.
 */
#include "model/Dauerauftragsplan.h"

#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

namespace pq {
namespace {

using R = Zahlungsauftrag::Rhythmus;
using test::berlin;
using test::lokal;

TEST(Dauerauftragsplan, DaysAndRhythms)
{
    EXPECT_EQ(Dauerauftragsplan::tagTitel(1), QStringLiteral("1. Tag"));
    EXPECT_EQ(Dauerauftragsplan::tagTitel(31), QStringLiteral("31. Tag"));
    EXPECT_EQ(Dauerauftragsplan::tagTitel(Dauerauftragsplan::monatsletzter), QStringLiteral("Letzter Tag"));

    QList<int> alle;
    for (int t = 1; t <= 31; ++t)
        alle.append(t);
    alle.append(99);
    // An empty restriction allows every day from 1 to 31, followed by 99.
    EXPECT_EQ(Dauerauftragsplan::erlaubteTage({}), alle);
    // The restriction comes back sorted. A current value outside it is appended, as 99 is here. A
    // current value already inside it, like 15 on the next line, is not added twice.
    EXPECT_EQ(Dauerauftragsplan::erlaubteTage({ 15, 1 }, 99), (QList<int> { 1, 15, 99 }));
    EXPECT_EQ(Dauerauftragsplan::erlaubteTage({ 15, 1 }, 15), (QList<int> { 1, 15 }));
    // Duplicates in the restriction are kept, not merged.
    EXPECT_EQ(Dauerauftragsplan::erlaubteTage({ 15, 1, 15 }), (QList<int> { 1, 15, 15 }));

    // With both lists empty, every rhythm is allowed. Month counts 1 and 3 map to monthly and
    // quarterly in that order, whatever their input order. A week count of 1 puts the weekly
    // rhythm in front.
    EXPECT_EQ(Dauerauftragsplan::erlaubteRhythmen({}, {}), Zahlungsauftrag::allCases<R>());
    EXPECT_EQ(Dauerauftragsplan::erlaubteRhythmen({ 1, 3 }, {}), (QList<R> { R::monatlich, R::vierteljaehrlich }));
    EXPECT_EQ(Dauerauftragsplan::erlaubteRhythmen({ 3, 1 }, { 1 }),
        (QList<R> { R::woechentlich, R::monatlich, R::vierteljaehrlich }));
    // A current rhythm outside the restriction is appended after the allowed ones.
    EXPECT_EQ(Dauerauftragsplan::erlaubteRhythmen({ 1, 3 }, {}, R::jaehrlich),
        (QList<R> { R::monatlich, R::vierteljaehrlich, R::jaehrlich }));
    EXPECT_EQ(Dauerauftragsplan::erlaubteRhythmen({}, { 2 }), QList<R> { R::woechentlich });
}

TEST(Dauerauftragsplan, NextExecutionDate)
{
    struct Fall
    {
        // tag is the day number. ab is the moment from which the next date is searched, and
        // erwartet is the local calendar date expected.
        int tag;
        QDateTime ab;
        QDate erwartet;
    };
    // A start on the day itself, at any hour, gives that day; a later start moves to the next
    // month. Days beyond a month's length clamp to its last day, for example 31 in February 2024
    // gives 29 February. Day 0 and negative days behave as day 1, so -5 from 2 March gives 1
    // April.
    const QList<Fall> faelle = {
        { 15, lokal(2026, 3, 10), QDate(2026, 3, 15) },
        { 15, lokal(2026, 3, 15, 0), QDate(2026, 3, 15) },
        { 15, lokal(2026, 3, 15, 23), QDate(2026, 3, 15) },
        { 15, lokal(2026, 3, 16), QDate(2026, 4, 15) },
        { 31, lokal(2024, 2, 10), QDate(2024, 2, 29) },
        { 31, lokal(2023, 2, 10), QDate(2023, 2, 28) },
        { 31, lokal(2026, 4, 1), QDate(2026, 4, 30) },
        { 30, lokal(2026, 5, 31), QDate(2026, 6, 30) },
        { 31, lokal(2026, 1, 31), QDate(2026, 1, 31) },
        { 99, lokal(2026, 2, 1), QDate(2026, 2, 28) },
        { 99, lokal(2026, 12, 31, 23), QDate(2026, 12, 31) },
        { 1, lokal(2026, 12, 2), QDate(2027, 1, 1) },
        { 0, lokal(2026, 3, 1), QDate(2026, 3, 1) },
        { -5, lokal(2026, 3, 2), QDate(2026, 4, 1) },
        // 23:30 UTC on 31 March is already 1 April in Berlin.
        { 1, QDateTime(QDate(2026, 3, 31), QTime(23, 30), Qt::UTC), QDate(2026, 4, 1) },
    };
    for (const Fall& f : faelle) {
        // Each case must yield a value, and it is compared with midnight in Berlin on the expected
        // date.
        const auto naechster = Dauerauftragsplan::naechsterTag(f.tag, f.ab, berlin);
        ASSERT_TRUE(naechster.has_value());
        EXPECT_EQ(*naechster, f.erwartet.startOfDay(berlin)) << f.tag << " " << f.ab.toString().toStdString();
    }
    // amTag keeps the month of the given moment, so 99 from 10 April gives 30 April rather than
    // moving on.
    EXPECT_EQ(Dauerauftragsplan::amTag(99, lokal(2026, 4, 10), berlin), QDate(2026, 4, 30).startOfDay(berlin));
}

} // namespace
} // namespace pq

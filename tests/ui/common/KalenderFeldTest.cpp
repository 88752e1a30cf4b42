/*
 * Tests the month grid logic and the date field with its popup. Monatsraster::wochen lays a month
 * out as Monday-to-Sunday ISO weeks, padded with neighbouring months' days. markierung chooses a
 * cell's text colour, selection fill and today outline. The KalenderFeld tests open the popup,
 * leaf through months and click days. A pick sets that day at 00:00, reports it and closes the
 * popup.
 */
#include "ui/common/KalenderFeld.h"
#include "ui/common/Monatsraster.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Each entry gives a day inside the month and the expected grid: row count, first and last ISO
// week number, and first and last day shown.
struct Monat
{
    QDate tag;
    int zeilen;
    int ersteWoche;
    int letzteWoche;
    QDate erster;
    QDate letzter;
};

} // namespace

// Four to six rows of ISO weeks, filled with the neighbouring months' days; weeks 52, 53 and 1
// at the turn of the year.
TEST(Monatsraster, EachMonthCoversItsWeeksFromMondayToSunday)
{
    // February 2027 starts on a Monday and has 28 days, so it fills exactly 4 rows. January 2027
    // starts in week 53 of 2026 on 28 December. The December 2025 grid ends on 4 January 2026,
    // which is in week 1.
    const Monat monate[] = {
        { QDate(2027, 2, 10), 4, 5, 8, QDate(2027, 2, 1), QDate(2027, 2, 28) },
        { QDate(2026, 3, 31), 6, 9, 14, QDate(2026, 2, 23), QDate(2026, 4, 5) },
        { QDate(2027, 1, 1), 5, 53, 4, QDate(2026, 12, 28), QDate(2027, 1, 31) },
        { QDate(2026, 12, 24), 5, 49, 53, QDate(2026, 11, 30), QDate(2027, 1, 3) },
        { QDate(2025, 12, 1), 5, 49, 1, QDate(2025, 12, 1), QDate(2026, 1, 4) },
        { QDate(2022, 1, 15), 6, 52, 5, QDate(2021, 12, 27), QDate(2022, 2, 6) },
    };
    for (const Monat& m : monate) {
        SCOPED_TRACE(m.tag.toString(Qt::ISODate).toStdString());
        const QList<Kalenderwoche> w = Monatsraster::wochen(m.tag);
        ASSERT_EQ(w.size(), m.zeilen);
        EXPECT_EQ(w.front().nummer, m.ersteWoche);
        EXPECT_EQ(w.back().nummer, m.letzteWoche);
        EXPECT_EQ(w.front().tage.front(), m.erster);
        EXPECT_EQ(w.back().tage.back(), m.letzter);
        for (const Kalenderwoche& reihe : w) {
            ASSERT_EQ(reihe.tage.size(), 7);
            EXPECT_EQ(reihe.tage.front().dayOfWeek(), 1);
            // A week's id is its Monday.
            EXPECT_EQ(reihe.id(), reihe.tage.front());
        }
    }
    // An invalid date yields no rows.
    EXPECT_TRUE(Monatsraster::wochen(QDate()).isEmpty());
    EXPECT_EQ(Monatsraster::spalten(), (QStringList { u"MO"_s, u"DI"_s, u"MI"_s, u"DO"_s, u"FR"_s, u"SA"_s, u"SO"_s }));
}

TEST(Monatsraster, CellsAreMarkedBySelectionMonthWeekendAndToday)
{
    using F = Monatsraster::Textfarbe;
    using M = Monatsraster::Markierung;
    const QDate april(2026, 4, 15);
    const QDate heute(2026, 4, 8);
    struct Fall
    {
        const char* was;
        QDate tag;
        QDate datum;
        M erwartet;
    };
    // The second flag marks the selected cell and the third the outline for today. Selection wins
    // over today, and days outside the shown month are dimmed even on weekends.
    const Fall faelle[] = {
        { "selected", QDate(2026, 4, 15), QDate(2026, 4, 15), { F::weiss, true, false } },
        { "selected today: no outline", heute, heute, { F::weiss, true, false } },
        { "weekday in month", QDate(2026, 4, 14), april, { F::primaer, false, false } },
        { "weekend in month", QDate(2026, 4, 11), april, { F::rot, false, false } },
        { "today, not selected", heute, april, { F::primaer, false, true } },
        { "weekend of the month before: dimmed, not red", QDate(2026, 3, 29), april, { F::gedimmt, false, false } },
        { "weekday of the month after", QDate(2026, 5, 1), april, { F::gedimmt, false, false } },
        { "selected day of another month", QDate(2026, 3, 30), QDate(2026, 3, 30), { F::weiss, true, false } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(Monatsraster::markierung(f.tag, f.datum, april, heute), f.erwartet);
    }
}

// In April 2026 the first row starts on Monday 30 March: a click there binds 30 March at 00:00,
// closes the popup, and the next opening shows March.
TEST(KalenderFeld, ClickingADayOfTheFirstRowBindsItsStartAndCloses)
{
    // The time 14:30 is kept in the value, but the text shows only the date. The second argument
    // becomes the button's tooltip.
    KalenderFeld feld(QDateTime(QDate(2026, 4, 15), QTime(14, 30)), u"Termin wählen"_s);
    feld.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&feld));
    EXPECT_EQ(feld.textfeld()->text(), u"15.04.2026"_s);
    EXPECT_EQ(feld.knopf()->toolTip(), u"Termin wählen"_s);
    QList<QDateTime> gemeldet;
    QObject::connect(&feld, &KalenderFeld::datumGeaendert, [&](const QDateTime& d) { gemeldet.append(d); });

    QTest::mouseClick(feld.knopf(), Qt::LeftButton);
    MonatsAnsicht* ansicht = feld.ansicht();
    ASSERT_TRUE(ansicht);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ansicht));
    EXPECT_EQ(ansicht->titel(), u"April 2026"_s);
    // April 2026 needs five rows, from Monday 30 March (week 14) to week 18.
    EXPECT_EQ(ansicht->wochennummern(), (QList<int> { 14, 15, 16, 17, 18 }));
    QAbstractButton* tag = ansicht->tagFeld(QDate(2026, 3, 30));
    ASSERT_TRUE(tag);
    QTest::mouseClick(tag, Qt::LeftButton);

    // A picked day is bound at 00:00, whatever time was set before.
    EXPECT_EQ(feld.datum(), QDateTime(QDate(2026, 3, 30), QTime(0, 0)));
    EXPECT_EQ(gemeldet, (QList<QDateTime> { QDateTime(QDate(2026, 3, 30), QTime(0, 0)) }));
    EXPECT_EQ(feld.textfeld()->text(), u"30.03.2026"_s);
    // The popup closes only after the click is handled, so the test waits for offen to fall.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feld.offen(); }));

    // Reopening shows the month of the new value, March, not the month shown last.
    feld.umschalten();
    ASSERT_TRUE(feld.ansicht());
    EXPECT_EQ(feld.ansicht()->titel(), u"März 2026"_s);
}

TEST(KalenderFeld, LeafingMovesByCalendarMonthsAndAPickReplacesTheTimeOfDay)
{
    // Without a tooltip argument the button says "Datum wählen".
    KalenderFeld feld(QDateTime(QDate(2026, 1, 31), QTime(9, 0)));
    EXPECT_EQ(feld.knopf()->toolTip(), u"Datum wählen"_s);
    feld.show();
    feld.umschalten();
    MonatsAnsicht* ansicht = feld.ansicht();
    ASSERT_TRUE(ansicht);
    // Leafing moves by calendar month, so 31 January goes to February rather than spilling into
    // March.
    QTest::mouseClick(ansicht->vor(), Qt::LeftButton);
    EXPECT_EQ(ansicht->angezeigterMonat().month(), 2) << "31 January and one month is February";
    EXPECT_EQ(ansicht->titel(), u"Februar 2026"_s);
    QTest::mouseClick(ansicht->zurueck(), Qt::LeftButton);
    QTest::mouseClick(ansicht->zurueck(), Qt::LeftButton);
    EXPECT_EQ(ansicht->titel(), u"Dezember 2025"_s);
    // A date set from outside moves the mark, not the month.
    feld.setzeDatum(QDateTime(QDate(2026, 5, 15), QTime(14, 30)));
    // The field's text follows the new date, but the open popup keeps showing December 2025.
    EXPECT_EQ(feld.textfeld()->text(), u"15.05.2026"_s);
    EXPECT_EQ(ansicht->titel(), u"Dezember 2025"_s);
    // Closing the view directly also ends offen.
    ansicht->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feld.offen(); }));
    feld.umschalten();
    ASSERT_TRUE(feld.ansicht());
    // The new popup opens on May 2026, so 20 May can be clicked, and its pick replaces 14:30 with
    // 00:00.
    QTest::mouseClick(feld.ansicht()->tagFeld(QDate(2026, 5, 20)), Qt::LeftButton);
    EXPECT_EQ(feld.datum(), QDateTime(QDate(2026, 5, 20), QTime(0, 0)));
}

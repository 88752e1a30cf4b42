/*
 * Tests for BalanceChart cover its static helpers and the widget itself. The helpers pick the
 * value range, choose between day and month marks, place and label the marks, and convert
 * granularities to and from text. The widget tests cover the granularity buttons, the expand
 * button and the drawing of the balance line. The local helpers build BalancePoint series at fixed
 * intervals from a start day in one fixed year, so every case runs on known calendar dates. Widget
 * tests show a real window and wait until it is exposed before they measure geometry or click,
 * because layout and visibility settle only then.
 */
#include "ui/charts/BalanceChart.h"
#include "support/ModelTestHilfen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Returns midnight at the start of the given day, so tests reason in whole days with no
// time-of-day part.
QDateTime tagImJahr(int monat, int tag)
{
    return QDate(2026, monat, tag).startOfDay();
}

// Builds one point per entry of werte, the i-th at anfang plus i times abstand seconds. The
// default of 86400 seconds gives one point per day, so three values from the first of a month
// cover the first to the third.
QList<BalancePoint> reihe(const QDateTime& anfang, const QList<const char*>& werte, qint64 abstand = 86400)
{
    QList<BalancePoint> punkte;
    for (qsizetype i = 0; i < werte.size(); ++i)
        punkte.append({ anfang.addSecs(i * abstand), d(werte[i]) });
    return punkte;
}

} // namespace

// The expected bounds encode the range rules. An empty series gives 0 to 1. A flat series widens
// by ten percent of its value, but at least by 1 (500 gives 450 to 550, 5 gives 4 to 6, 0 gives -1
// to 1). A spread series gets twenty percent of its span on each side (100 to 200 has span 100, so
// 80 to 220).
TEST(BalanceChart, Wertebereich)
{
    const struct
    {
        const char* name;
        QList<const char*> werte;
        double von;
        double bis;
    } faelle[] = {
        { "no points", {}, 0, 1 },
        { "one point at 0", { "0" }, -1, 1 },
        { "two points at 0", { "0", "0" }, -1, 1 },
        { "flat at 500", { "500", "500", "500" }, 450, 550 },
        { "flat at 5: at least 1", { "5", "5" }, 4, 6 },
        { "flat at -500", { "-500", "-500" }, -550, -450 },
        { "100 to 200", { "100", "200", "150" }, 80, 220 },
        { "negative to positive", { "-50", "50" }, -70, 70 },
        { "cents", { "0.10", "0.20" }, 0.08, 0.22 },
    };
    for (const auto& f : faelle) {
        // SCOPED_TRACE tags any failing expectation inside this iteration with the case name.
        SCOPED_TRACE(f.name);
        const auto bereich = BalanceChart::wertebereich(reihe(tagImJahr(3, 1), f.werte));
        // A tolerance is used because the bounds are computed in double; 0.08 and 0.22, for
        // example, have no exact binary form.
        EXPECT_NEAR(bereich.von, f.von, 1e-9);
        EXPECT_NEAR(bereich.bis, f.bis, 1e-9);
    }
}

// Probes the edge of monatsschwelle. A span equal to it still yields day marks, and only one
// second more switches to month marks. An empty series falls back to day marks.
TEST(BalanceChart, NinetyDaysDecideBetweenDayAndMonthMarks)
{
    const QDateTime anfang = tagImJahr(1, 10);
    const struct
    {
        const char* name;
        qint64 spanne;
        BalanceChart::Markenart art;
    } faelle[] = {
        { "one second short", BalanceChart::monatsschwelle - 1, BalanceChart::Markenart::tage },
        { "exactly 90 days", BalanceChart::monatsschwelle, BalanceChart::Markenart::tage },
        { "one second more", BalanceChart::monatsschwelle + 1, BalanceChart::Markenart::monate },
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QList<BalancePoint> punkte { { anfang, d("1") }, { anfang.addSecs(f.spanne), d("2") } };
        EXPECT_EQ(BalanceChart::markenart(punkte), f.art);
    }
    EXPECT_EQ(BalanceChart::markenart({}), BalanceChart::Markenart::tage);
}

TEST(BalanceChart, MarksOnMonthsAndOnRoundDays)
{
    // Five months: one mark on the first of every month inside the range, month and year.
    const QList<BalancePoint> lang { { tagImJahr(1, 10), d("1") }, { tagImJahr(6, 2), d("2") } };
    // Over a span from the tenth of the first month to the second of the sixth, every mark sits at
    // midnight on a first of the month. The first month is skipped because its first day lies
    // before the start.
    QStringList texte;
    for (const auto& m : BalanceChart::marken(lang)) {
        EXPECT_EQ(m.zeit.date().day(), 1);
        EXPECT_EQ(m.zeit.time(), QTime(0, 0));
        texte.append(m.text);
    }
    EXPECT_EQ(texte, (QStringList { u"Feb. 26"_s, u"März 26"_s, u"Apr. 26"_s, u"Mai 26"_s, u"Juni 26"_s }));

    // Three weeks of days: weekly marks on Mondays, day and month.
    const auto wochen = BalanceChart::marken(reihe(tagImJahr(3, 1), QList<const char*>(22, "1")));
    // Twenty-two daily points cover 21 days and contain three Mondays, the first on the second day
    // of the month. The ASSERT stops the test before first() could run on a shorter list.
    ASSERT_EQ(wochen.size(), 3);
    EXPECT_EQ(wochen.first().zeit, tagImJahr(3, 2));
    EXPECT_EQ(wochen.first().zeit.date().dayOfWeek(), Qt::Monday);
    EXPECT_EQ(wochen.first().text, u"2. März"_s);

    // Around five marks for every span up to 90 days, every mark on a whole day inside the range.
    for (int tage : { 1, 4, 6, 12, 30, 60, 90 }) {
        SCOPED_TRACE(tage);
        const QList<BalancePoint> punkte { { tagImJahr(2, 1), d("1") }, { tagImJahr(2, 1).addDays(tage), d("2") } };
        const auto marken = BalanceChart::marken(punkte);
        // For spans from 1 to 90 days there must be between one and six marks, each at midnight
        // and none before the first or after the last point.
        EXPECT_GE(marken.size(), 1);
        EXPECT_LE(marken.size(), 6);
        for (const auto& m : marken) {
            EXPECT_GE(m.zeit, punkte.first().date);
            EXPECT_LE(m.zeit, punkte.last().date);
            EXPECT_EQ(m.zeit.time(), QTime(0, 0));
        }
    }
    // A single point spans no time, so no marks are produced.
    EXPECT_TRUE(BalanceChart::marken(reihe(tagImJahr(2, 1), { "1" })).isEmpty());
}

// Every granularity survives a round trip through rawValue and granularityAus.
TEST(BalanceChart, GranularityTexts)
{
    EXPECT_EQ(BalanceChart::alleGranularitaeten(),
        (QList { BalanceChart::Granularity::days, BalanceChart::Granularity::months }));
    for (auto g : BalanceChart::alleGranularitaeten())
        EXPECT_EQ(BalanceChart::granularityAus(BalanceChart::rawValue(g)), g);
    EXPECT_EQ(BalanceChart::rawValue(BalanceChart::Granularity::days), u"days"_s);
    EXPECT_EQ(BalanceChart::kuerzel(BalanceChart::Granularity::months), u"M"_s);
    EXPECT_EQ(BalanceChart::beschreibung(BalanceChart::Granularity::days), u"Tagesweise"_s);
    // The lookup is case-sensitive ("Days" is rejected), and unknown names such as "weeks" give
    // nullopt instead of a default.
    EXPECT_EQ(BalanceChart::granularityAus(u"Days"_s), std::nullopt);
    EXPECT_EQ(BalanceChart::granularityAus(u"weeks"_s), std::nullopt);
}

TEST(BalanceChart, ButtonsChooseTheGranularityAndOpenTheWindow)
{
    QWidget fenster;
    // The constructor argument 48 is expected as the laid-out height even though the window is 80
    // high.
    auto* chart = new BalanceChart(48, &fenster);
    (new QVBoxLayout(&fenster))->addWidget(chart);
    fenster.resize(400, 80);
    fenster.show();
    // Waiting for exposure makes visibility and geometry real before isVisible and mapTo are
    // checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    EXPECT_EQ(chart->height(), 48);
    // The spy records every granularityGeaendert emission with its arguments, so its size counts
    // the requests for a new series.
    QSignalSpy gewaehlt(chart, &BalanceChart::granularityGeaendert);

    // Without an action only the two letters; the chosen one is highlighted.
    EXPECT_FALSE(chart->erweiternKnopf()->isVisible());
    EXPECT_TRUE(chart->knopf(BalanceChart::Granularity::days)->isChecked());
    EXPECT_EQ(chart->knopf(BalanceChart::Granularity::days)->toolTip(), u"Tagesweise"_s);
    QTest::mouseClick(chart->knopf(BalanceChart::Granularity::months), Qt::LeftButton);
    ASSERT_EQ(gewaehlt.size(), 1);
    // The first argument of the first emission carries the newly chosen granularity, read back
    // through QVariant::value.
    EXPECT_EQ(gewaehlt.first().first().value<BalanceChart::Granularity>(), BalanceChart::Granularity::months);
    EXPECT_TRUE(chart->knopf(BalanceChart::Granularity::months)->isChecked());
    EXPECT_FALSE(chart->knopf(BalanceChart::Granularity::days)->isChecked());
    // Pressing the chosen one again keeps it chosen and asks for no new series.
    QTest::mouseClick(chart->knopf(BalanceChart::Granularity::months), Qt::LeftButton);
    // A second click on the already checked button must not emit again.
    EXPECT_EQ(gewaehlt.size(), 1);
    EXPECT_TRUE(chart->knopf(BalanceChart::Granularity::months)->isChecked());
    // Setting it from outside only highlights.
    chart->setzeGranularity(BalanceChart::Granularity::days);
    // setzeGranularity moves the highlight without emitting, so setting it from outside does not
    // loop back into a new request.
    EXPECT_TRUE(chart->knopf(BalanceChart::Granularity::days)->isChecked());
    EXPECT_EQ(gewaehlt.size(), 1);

    // With an action the expand button comes first, above the letters, inside the chart.
    int geoeffnet = 0;
    // A non-empty callback shows the expand button, and clicking it runs the callback once.
    // Passing an empty function hides the button again.
    chart->setzeOnExpand([&] { ++geoeffnet; });
    QAbstractButton* erweitern = chart->erweiternKnopf();
    ASSERT_TRUE(erweitern->isVisible());
    EXPECT_EQ(erweitern->toolTip(), u"In eigenem Fenster öffnen"_s);
    // Both positions are mapped into chart coordinates. The expand button must sit above the day
    // button and not above the chart's top. The day button must start at least 17 pixels before
    // the chart's right edge.
    const QPoint oben = erweitern->mapTo(chart, QPoint(0, 0));
    const QPoint tage = chart->knopf(BalanceChart::Granularity::days)->mapTo(chart, QPoint(0, 0));
    EXPECT_LT(oben.y(), tage.y());
    EXPECT_GE(oben.y(), 0);
    EXPECT_LE(tage.x() + 17, chart->width());
    QTest::mouseClick(erweitern, Qt::LeftButton);
    EXPECT_EQ(geoeffnet, 1);
    chart->setzeOnExpand({});
    EXPECT_FALSE(chart->erweiternKnopf()->isVisible());
}

TEST(BalanceChart, DrawsTheLineOnlyFromTwoPoints)
{
    // Pixels in the accent appear in the plot for a line, and only text for a single point.
    const auto getoent = [](const QList<BalancePoint>& punkte) {
        // getoent renders a 300 by 48 chart and counts pixels in the left 270 columns whose summed
        // RGB distance to the palette's Highlight colour is under 40.
        BalanceChart chart(48);
        chart.resize(300, 48);
        chart.setzeVerlauf(punkte);
        // grab renders the widget into a pixmap without it being shown on screen.
        const QImage bild = chart.grab().toImage();
        const QColor tint = chart.palette().color(QPalette::Highlight);
        int treffer = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < 270; ++x) {
                const QColor c = bild.pixelColor(x, y);
                // The comparison yields a bool, which adds 0 or 1 to the count.
                treffer += std::abs(c.red() - tint.red()) + std::abs(c.green() - tint.green())
                        + std::abs(c.blue() - tint.blue())
                    < 40;
            }
        return treffer;
    };
    // One point must leave no accent pixels at all, while four points must draw more than 100 of
    // them.
    EXPECT_EQ(getoent(reihe(tagImJahr(3, 1), { "100" })), 0);
    EXPECT_GT(getoent(reihe(tagImJahr(3, 1), { "100", "200", "150", "300" })), 100);
}

/*
 * Tests the categories overview in two layers: the model's static functions grenzen and berechne,
 * which turn accounts, a period and a fixed now into date bounds, rows with bars, totals per
 * currency and chart data; and the KategorienUebersicht page built over them. The page tests check
 * what a click on a row opens, and that the chart's open state and kind go into Einstellungen and
 * come back in a new page or a new settings object over the same file. They also check how the
 * switches move with the page width and how the account picker follows setzeDaten. Every case
 * passes the same fixed now, 29 February 2024, so the periods do not depend on the day the tests
 * run.
 */
#include "ui/categories/KategorienUebersicht.h"

#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/AusgabeMenue.h"
#include "ui/charts/AnteilsGrafik.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

using KU = KategorienUebersichtModell;

// Builds a posting booked at noon on the given day. The static counter gives each posting an id
// that is unique across all tests in the run, and d() turns the amount text into a decimal.
Posting kuUmsatz(const QDate& tag, const char* betrag, const std::optional<QString>& kategorie, const QString& waehrung = u"EUR"_s)
{
    static int n = 0;
    Posting p;
    p.id = u"p%1"_s.arg(++n);
    p.bookingDate = QDateTime(tag, QTime(12, 0));
    p.amount = d(betrag);
    p.currencyCode = waehrung;
    p.categoryID = kategorie;
    return p;
}

// An account whose shown name is "Konto " plus its id, which is the text the account picker test
// expects.
BankAccount kuKonto(const QString& id, const QString& waehrung, QList<Posting> umsaetze)
{
    BankAccount k;
    k.id = id;
    k.displayName = u"Konto "_s + id;
    k.currencyCode = waehrung;
    k.postings = std::move(umsaetze);
    return k;
}

// Three categories. Postings without one form a row of their own, keyed with an empty category id,
// as "|EUR" below shows.
const QList<Category> kuKategorien {
    Category { u"essen"_s, u"Essen"_s, u"rot"_s, {} },
    Category { u"miete"_s, u"Miete"_s, u"blau"_s, {} },
    Category { u"lohn"_s, u"Lohn"_s, u"gruen"_s, {} },
};

// A leap day, so the twelve-months case has to fall back to 28 February.
const QDateTime kuJetzt(QDate(2024, 2, 29), QTime(15, 0));

} // namespace

TEST(KategorienUebersicht, PeriodBounds)
{
    const QList<BankAccount> konten { kuKonto(u"a"_s, u"EUR"_s, { kuUmsatz(QDate(2019, 7, 3), "-1", {}) }),
        kuKonto(u"b"_s, u"EUR"_s, { kuUmsatz(QDate(2023, 12, 31), "-1", {}) }) };
    struct Fall
    {
        KU::Zeitraum zeitraum;
        QDateTime jetzt;
        QList<BankAccount> konten;
        QDate von;
        QDate bis;
    };
    // Each case gives period, now, accounts and the expected bounds. For alles the bounds run from
    // the earliest to the latest posting over all accounts, 3 July 2019 to 31 December 2023, and
    // without postings both fall on today. Twelve months taken at 00:05 on 1 January 2025 run from
    // 1 January 2024 to that day.
    const Fall faelle[] = {
        { KU::Zeitraum::diesesJahr, kuJetzt, {}, QDate(2024, 1, 1), QDate(2024, 12, 31) },
        { KU::Zeitraum::letztesJahr, kuJetzt, {}, QDate(2023, 1, 1), QDate(2023, 12, 31) },
        // Twelve months before 29 February is 28 February.
        { KU::Zeitraum::zwoelfMonate, kuJetzt, {}, QDate(2023, 2, 28), QDate(2024, 2, 29) },
        { KU::Zeitraum::zwoelfMonate, QDateTime(QDate(2025, 1, 1), QTime(0, 5)), {}, QDate(2024, 1, 1),
            QDate(2025, 1, 1) },
        { KU::Zeitraum::letztesJahr, QDateTime(QDate(2025, 1, 1), QTime(0, 5)), {}, QDate(2024, 1, 1),
            QDate(2024, 12, 31) },
        { KU::Zeitraum::alles, kuJetzt, konten, QDate(2019, 7, 3), QDate(2023, 12, 31) },
        { KU::Zeitraum::alles, kuJetzt, {}, QDate(2024, 2, 29), QDate(2024, 2, 29) },
    };
    for (const Fall& f : faelle) {
        const auto [von, bis] = KU::grenzen(f.zeitraum, f.konten, f.jetzt);
        EXPECT_EQ(von, f.von) << KU::id(f.zeitraum).toStdString();
        EXPECT_EQ(bis, f.bis) << KU::id(f.zeitraum).toStdString();
    }
    // "Alle" takes its bounds from every account, also when narrowed to one.
    const KU::Stand s = KU::berechne(
        kuKategorien, konten, u"b"_s, KU::Zeitraum::alles, true, true, KU::Seite::ausgaben, kuJetzt);
    EXPECT_EQ(s.von, QDate(2019, 7, 3));
}

TEST(KategorienUebersicht, RowsBarsTotalsAndTheChartPerCurrency)
{
    const QDate tag(2024, 2, 10);
    const QList<BankAccount> konten {
        kuKonto(u"usd"_s, u"USD"_s, { kuUmsatz(tag, "-300", u"essen"_s, u"USD"_s) }),
        kuKonto(u"eur"_s, u"EUR"_s,
            { kuUmsatz(tag, "-50", u"essen"_s), kuUmsatz(tag, "-100", u"miete"_s), kuUmsatz(tag, "200", u"lohn"_s),
                kuUmsatz(tag, "-25", {}) }),
    };
    // Worked numbers: the EUR rows are 50, 100, 200 and 25, so each bar is its amount over the
    // largest in that currency, 200, giving 0.25, 0.5, 1.0 and 0.125; the only USD row, 300, gets
    // 1.0. The EUR total is -50 - 100 + 200 - 25 = 25.
    const KU::Stand s = KU::berechne(
        kuKategorien, konten, std::nullopt, KU::Zeitraum::diesesJahr, true, true, KU::Seite::ausgaben, kuJetzt);
    // Each row keeps its currency; the bars scale within it.
    QMap<QString, double> balken;
    // A row's key is the category id and the currency joined by a bar.
    for (const KU::Zeile& z : s.zeilen)
        balken.insert(z.schluessel(), z.balken);
    EXPECT_DOUBLE_EQ(balken.value(u"essen|USD"_s), 1.0);
    EXPECT_DOUBLE_EQ(balken.value(u"essen|EUR"_s), 0.25);
    EXPECT_DOUBLE_EQ(balken.value(u"miete|EUR"_s), 0.5);
    EXPECT_DOUBLE_EQ(balken.value(u"lohn|EUR"_s), 1.0);
    EXPECT_DOUBLE_EQ(balken.value(u"|EUR"_s), 0.125);
    // One total per currency, EUR first.
    ASSERT_EQ(s.gesamt.size(), 2);
    EXPECT_EQ(s.gesamt[0].first, u"EUR"_s);
    EXPECT_EQ(s.gesamt[0].second, d("25"));
    EXPECT_EQ(s.gesamt[1].first, u"USD"_s);
    EXPECT_EQ(s.gesamt[1].second, d("-300"));
    EXPECT_TRUE(s.gesamtText().contains(u" · "_s));
    // The chart takes the EUR rows only, with the hint.
    EXPECT_EQ(s.grafikWaehrung, u"EUR"_s);
    EXPECT_EQ(s.gezeigt, KU::Seite::ausgaben);
    // The chart holds the three EUR expense rows, 50 + 100 + 25 = 175; the 200 of income is not
    // among them.
    ASSERT_EQ(s.aufteilung.stuecke.size(), 3);
    EXPECT_EQ(s.aufteilung.summe(), d("175"));
    EXPECT_EQ(s.hinweis, u"Beträge in anderen Währungen sind nicht abgebildet."_s);

    // Only dollars: the chart takes them, no hint.
    const KU::Stand dollar = KU::berechne(
        kuKategorien, { konten[0] }, std::nullopt, KU::Zeitraum::diesesJahr, true, true, KU::Seite::ausgaben, kuJetzt);
    EXPECT_EQ(dollar.grafikWaehrung, u"USD"_s);
    EXPECT_FALSE(dollar.hinweis);
    EXPECT_FALSE(dollar.aufteilung.istZeigbar());

    // Expenses only: the side "Einnahmen" gives way.
    const KU::Stand nurAus = KU::berechne(
        kuKategorien, { konten[0] }, std::nullopt, KU::Zeitraum::diesesJahr, true, true, KU::Seite::einnahmen, kuJetzt);
    EXPECT_EQ(nurAus.gezeigt, KU::Seite::ausgaben);
    // Nothing in the period, empty ones shown: every row zero, the side gives way to income.
    const KU::Stand leer = KU::berechne(
        kuKategorien, konten, std::nullopt, KU::Zeitraum::letztesJahr, false, true, KU::Seite::ausgaben, kuJetzt);
    EXPECT_EQ(leer.zeilen.size(), 4);
    EXPECT_EQ(leer.gezeigt, KU::Seite::einnahmen);
    for (const KU::Zeile& z : leer.zeilen)
        EXPECT_EQ(z.balken, 0.0);
}

TEST(KategorienUebersicht, ThePageOpensRowsAndKeepsTheChartSettings)
{
    QTemporaryDir tmp;
    UIState ui;
    const QDate tag(2024, 2, 10);
    const QList<BankAccount> konten { kuKonto(u"eur"_s, u"EUR"_s,
        { kuUmsatz(tag, "-50", u"essen"_s), kuUmsatz(tag, "-100", u"miete"_s), kuUmsatz(tag, "-25", {}) }) };
    QList<std::optional<QString>> geoeffnet;
    {
        Einstellungen e(tmp.filePath(u"e.conf"_s));
        e.registriereStandardwerte(Einstellungen::standardwerte());
        KategorienUebersicht seite(kuKategorien, konten, ui, e,
            [&](const std::optional<QString>& id) { geoeffnet.append(id); }, [] { return kuJetzt; });
        seite.resize(900, 700);
        seite.show();
        // Three rows, for Essen, Miete and the uncategorised postings. Clicking the first and the
        // third opens the uncategorised row and then Miete, so the first row is the one without a
        // category.
        ASSERT_EQ(seite.zeilen().size(), 3);
        QTest::mouseClick(seite.zeilen().at(0), Qt::LeftButton);
        QTest::mouseClick(seite.zeilen().at(2), Qt::LeftButton);
        EXPECT_EQ(geoeffnet, (QList<std::optional<QString>> { std::nullopt, u"miete"_s }));
        ASSERT_NE(seite.grafik(), nullptr);
        EXPECT_EQ(seite.grafikKnopf()->text(), u"Verteilung der Ausgaben"_s);
        EXPECT_FALSE(seite.seitenwahl()->isVisibleTo(&seite));
        EXPECT_EQ(seite.zeitraumText()->text(), u"01.01.2024 – 31.12.2024"_s);
        // Picking the bar kind changes the model; collapsing then removes the chart widget
        // altogether, so grafik() is null.
        seite.grafik()->knopf(AnteilsGrafik::Art::balken)->click();
        EXPECT_EQ(seite.modell().art(), AnteilsGrafik::Art::balken);
        seite.grafikKnopf()->click();
        EXPECT_EQ(seite.grafik(), nullptr);
        EXPECT_EQ(seite.grafikKnopf()->toolTip(), u"Grafik aufklappen"_s);

        // A new page over the same settings keeps both.
        KategorienUebersicht zweite(kuKategorien, konten, ui, e, {}, [] { return kuJetzt; });
        EXPECT_FALSE(zweite.modell().grafikOffen());
        zweite.grafikKnopf()->click();
        ASSERT_NE(zweite.grafik(), nullptr);
        EXPECT_EQ(zweite.grafik()->art(), AnteilsGrafik::Art::balken);

        // The output menu without the print entries.
        QStringList texte;
        for (QAction* a : seite.ausgabe()->menu()->actions())
            if (!a->isSeparator())
                texte.append(a->text());
        EXPECT_EQ(texte,
            (QStringList { u"Konten drucken …"_s, u"Kategorien drucken …"_s, u"Umsätze importieren …"_s,
                u"Umsätze exportieren …"_s }));
        // actions() also counts separators, unlike texte above, so index 1 is the second menu
        // entry only while no separator comes before it; triggering it sets the report flag in
        // UIState.
        seite.ausgabe()->menu()->actions().at(1)->trigger();
        EXPECT_TRUE(ui.zeigeKategorienbericht());
    }
    // And a new settings object over the same file.
    Einstellungen wieder(tmp.filePath(u"e.conf"_s));
    wieder.registriereStandardwerte(Einstellungen::standardwerte());
    KategorienUebersicht dritte(kuKategorien, konten, ui, wieder, {}, [] { return kuJetzt; });
    EXPECT_TRUE(dritte.modell().grafikOffen());
    EXPECT_EQ(dritte.modell().art(), AnteilsGrafik::Art::balken);

    // Nothing in the period: the empty state, no chart area.
    dritte.resize(800, 600);
    dritte.show();
    // Index 1 picks a period in which the February 2024 postings do not fall, as the empty state
    // shows.
    dritte.zeitraumWahl()->setCurrentIndex(1);
    EXPECT_TRUE(dritte.leer()->isVisibleTo(&dritte));
    EXPECT_FALSE(dritte.grafikbereich()->isVisibleTo(&dritte));

    // A narrow page gives the two switches a line of their own, so no label is cut; a wide one
    // takes them back beside the choosers.
    const auto mitte = [&](QWidget* w) { return w->mapTo(&dritte, QPoint(0, w->height() / 2)).y(); };
    // Narrow, then wide, then narrow again, so the switches are checked moving both ways.
    for (const int breite : { 480, 1100, 480 }) {
        SCOPED_TRACE(breite);
        dritte.resize(breite, 600);
        QCoreApplication::processEvents();
        const int abstand = mitte(dritte.leereSchalter()) - mitte(dritte.zeitraumWahl());
        // Under 600 pixels the switches sit below the period chooser, more than half its height
        // lower; otherwise their centres are within 3 pixels of its centre.
        if (breite < 600)
            EXPECT_GT(abstand, dritte.zeitraumWahl()->height() / 2);
        else
            EXPECT_LE(std::abs(abstand), 3);
        // Both switches share a line, the right one ends inside the page, and it gets at least its
        // size hint, so its label is not cut.
        EXPECT_EQ(mitte(dritte.leereSchalter()), mitte(dritte.ohneKategorieSchalter()));
        EXPECT_LE(dritte.ohneKategorieSchalter()->mapTo(&dritte, QPoint(dritte.ohneKategorieSchalter()->width(), 0)).x(),
            breite);
        EXPECT_GE(dritte.ohneKategorieSchalter()->width(), dritte.ohneKategorieSchalter()->sizeHint().width());
    }
}

// The account picker follows the accounts while the page stays open: a new account appears, a
// renamed one shows its new name, and a removed one that was picked gives way to all accounts.
TEST(KategorienUebersicht, TheAccountPickerFollowsTheAccounts)
{
    QTemporaryDir tmp;
    UIState ui;
    Einstellungen e(tmp.filePath(u"e.conf"_s));
    e.registriereStandardwerte(Einstellungen::standardwerte());
    const QDate tag(2024, 2, 10);
    BankAccount giro = kuKonto(u"giro"_s, u"EUR"_s, { kuUmsatz(tag, "-50", u"essen"_s) });
    const BankAccount spar = kuKonto(u"spar"_s, u"EUR"_s, { kuUmsatz(tag, "-20", u"miete"_s) });
    KategorienUebersicht seite(kuKategorien, { giro }, ui, e, {}, [] { return kuJetzt; });
    seite.show();
    // Collects the picker's entries in order; the first is the all-accounts entry.
    const auto eintraege = [&] {
        QStringList texte;
        for (int i = 0; i < seite.kontoWahl()->count(); ++i)
            texte.append(seite.kontoWahl()->itemText(i));
        return texte;
    };
    EXPECT_EQ(eintraege(), (QStringList { u"Alle Konten"_s, u"Konto giro"_s }));

    // New data goes through the model, and the picker follows without any call on the page.
    seite.modell().setzeDaten(kuKategorien, { giro, spar });
    EXPECT_EQ(eintraege(), (QStringList { u"Alle Konten"_s, u"Konto giro"_s, u"Konto spar"_s }));
    // Index 2 is the spar account, so the filter holds its id and only its Miete row remains.
    seite.kontoWahl()->setCurrentIndex(2);
    EXPECT_EQ(seite.modell().kontoFilter(), u"spar"_s);
    ASSERT_EQ(seite.zeilen().size(), 1);

    // Renamed: the new name, the pick kept.
    giro.displayName = u"Gemeinsames Giro"_s;
    seite.modell().setzeDaten(kuKategorien, { giro, spar });
    EXPECT_EQ(eintraege(), (QStringList { u"Alle Konten"_s, u"Gemeinsames Giro"_s, u"Konto spar"_s }));
    EXPECT_EQ(seite.kontoWahl()->currentText(), u"Konto spar"_s);
    EXPECT_EQ(seite.modell().kontoFilter(), u"spar"_s);

    // The picked account removed: all accounts again, and their rows.
    seite.modell().setzeDaten(kuKategorien, { giro });
    EXPECT_EQ(eintraege(), (QStringList { u"Alle Konten"_s, u"Gemeinsames Giro"_s }));
    EXPECT_EQ(seite.kontoWahl()->currentIndex(), 0);
    EXPECT_FALSE(seite.modell().kontoFilter());
    EXPECT_EQ(seite.zeilen().size(), 1);
    EXPECT_EQ(seite.zeilen().at(0)->findChild<QLabel*>(u"name"_s)->text(), u"Essen"_s);
}

/*
 * Tests KategorienberichtView and its model. The view lists an "Unkategorisiert" row followed by
 * one row per category. A count label and the output button follow the selection. Return or the
 * output button passes a Bericht and the chosen Berichtsausgabe to a callback, and Escape calls a
 * close callback. Default periods come from an injected clock. KgBlatt records both callbacks so
 * the tests can check what was handed over.
 */
#include "ui/reports/KategorienberichtView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Fixed clock: with this time the default period is 2026 and the comparison period is 2025.
const QDateTime kgJetzt(QDate(2026, 5, 14), QTime(9, 30));

// Category ids run k0 to k(n-1); in the list, row i+1 shows category ki.
QList<Category> kgKategorien(int n)
{
    QList<Category> liste;
    for (int i = 0; i < n; ++i)
        liste.append(Category { u"k%1"_s.arg(i), u"Kategorie %1"_s.arg(i), u"blau"_s, {} });
    return liste;
}

BankAccount kgKonto(const QString& id, const QString& waehrung)
{
    BankAccount k;
    k.id = id;
    k.displayName = u"Konto "_s + id;
    k.currencyCode = waehrung;
    return k;
}

// gesichert and geschlossen are declared before view, so they exist before the view's callbacks
// can run, and they outlive it.
struct KgBlatt
{
    QList<std::pair<Kategorienbericht::Bericht, Berichtsausgabe>> gesichert;
    int geschlossen = 0;
    KategorienberichtView view;

    // The arguments are categories, accounts, the output callback, the close callback and the
    // clock.
    KgBlatt(const QList<Category>& kategorien, const QList<BankAccount>& konten)
        : view(
              kategorien, konten,
              [this](const Kategorienbericht::Bericht& b, Berichtsausgabe a) { gesichert.append({ b, a }); },
              [this] { ++geschlossen; }, [] { return kgJetzt; })
    {
        view.show();
    }
};

} // namespace

TEST(Kategorienbericht, CountsAndTheOutputButton)
{
    KgBlatt b(kgKategorien(10), { kgKonto(u"a"_s, u"EUR"_s) });
    // Ten categories plus the uncategorised row give 11, and all of them start ticked.
    EXPECT_EQ(b.view.anzahl()->text(), u"11 Kategorien ausgewählt."_s);
    EXPECT_EQ(b.view.ausgebenKnopf()->text(), u"Drucken …"_s);
    EXPECT_TRUE(b.view.ausgebenKnopf()->isEnabled());
    EXPECT_EQ(b.view.liste()->count(), 11);
    EXPECT_EQ(b.view.liste()->item(0)->text(), u"Unkategorisiert"_s);

    b.view.keineKnopf()->click();
    EXPECT_EQ(b.view.anzahl()->text(), u"0 Kategorien ausgewählt."_s);
    // With nothing ticked, output is disabled.
    EXPECT_FALSE(b.view.ausgebenKnopf()->isEnabled());
    b.view.liste()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(b.view.anzahl()->text(), u"Eine Kategorie ausgewählt."_s);
    EXPECT_TRUE(b.view.ausgebenKnopf()->isEnabled());
    b.view.liste()->item(3)->setCheckState(Qt::Checked);
    // Row 3 is k2, because row 0 is the uncategorised row. That row is ticked but is not part of
    // gewaehlt, which holds category ids only.
    EXPECT_EQ(b.view.modell().gewaehlt(), (QSet<QString> { u"k2"_s }));
    b.view.liste()->item(3)->setCheckState(Qt::Unchecked);
    // Return triggers output. Only the uncategorised row is left ticked, so the report has one row
    // with no category id.
    QTest::keyClick(&b.view, Qt::Key_Return);
    ASSERT_EQ(b.gesichert.size(), 1);
    // Output does not close the view; only the close callback counts closings.
    EXPECT_EQ(b.geschlossen, 0);
    const Kategorienbericht::Bericht& r = b.gesichert.first().first;
    ASSERT_EQ(r.zeilen.size(), 1);
    EXPECT_FALSE(r.zeilen.first().kategorieID);

    b.view.alleKnopf()->click();
    EXPECT_EQ(b.view.anzahl()->text(), u"11 Kategorien ausgewählt."_s);
    QTest::keyClick(&b.view, Qt::Key_Escape);
    EXPECT_EQ(b.geschlossen, 1);
    EXPECT_EQ(b.gesichert.size(), 1);

    // Without categories, only the uncategorised row remains, and it is ticked.
    KgBlatt ohne({}, {});
    EXPECT_EQ(ohne.view.anzahl()->text(), u"Eine Kategorie ausgewählt."_s);
    // The account choice has one entry ahead of the accounts, so with two accounts index 2 selects
    // the second.
    EXPECT_EQ(ohne.view.kontoWahl()->count(), 1);
}

TEST(Kategorienbericht, PeriodValidationAndPresets)
{
    KgBlatt b(kgKategorien(2), { kgKonto(u"a"_s, u"EUR"_s) });
    KategorienberichtModell& m = b.view.modell();
    EXPECT_EQ(m.von(), QDate(2026, 1, 1));
    EXPECT_EQ(m.bis(), QDate(2026, 12, 31));
    EXPECT_EQ(m.vergleichVon(), QDate(2025, 1, 1));
    EXPECT_EQ(m.vergleichBis(), QDate(2025, 12, 31));
    // Defaults span the clock's calendar year, and the comparison period is the year before.
    EXPECT_FALSE(b.view.warnung()->isVisibleTo(&b.view));

    b.view.vonFeld()->setDate(QDate(2026, 3, 10));
    // An end date one day before the start raises the warning and disables output.
    b.view.bisFeld()->setDate(QDate(2026, 3, 9));
    EXPECT_TRUE(b.view.warnung()->isVisibleTo(&b.view));
    EXPECT_EQ(b.view.warnung()->text(), u"Das Ende liegt vor dem Anfang."_s);
    EXPECT_FALSE(b.view.ausgebenKnopf()->isEnabled());
    // Equal start and end dates are accepted.
    b.view.bisFeld()->setDate(QDate(2026, 3, 10));
    EXPECT_FALSE(b.view.warnung()->isVisibleTo(&b.view));
    EXPECT_TRUE(b.view.ausgebenKnopf()->isEnabled());

    // A reversed comparison period is handed on; the presets touch only the period.
    b.view.vergleichSchalter()->click();
    b.view.vergleichVonFeld()->setDate(QDate(2020, 6, 1));
    b.view.vergleichBisFeld()->setDate(QDate(2020, 5, 1));
    // The comparison period is not validated: an end date before the start still leaves output
    // enabled.
    EXPECT_TRUE(b.view.ausgebenKnopf()->isEnabled());
    // The presets reset only the main period and leave the comparison dates as they were.
    b.view.letztesJahrKnopf()->click();
    EXPECT_EQ(m.von(), QDate(2025, 1, 1));
    EXPECT_EQ(m.bis(), QDate(2025, 12, 31));
    EXPECT_EQ(m.vergleichVon(), QDate(2020, 6, 1));
    b.view.diesesJahrKnopf()->click();
    EXPECT_EQ(m.von(), QDate(2026, 1, 1));
    EXPECT_TRUE(m.mitVergleich());
    // ausloesen on the model hands over the report just as the button does.
    m.ausloesen();
    ASSERT_EQ(b.gesichert.size(), 1);
    EXPECT_EQ(b.gesichert[0].first.vergleichVon, QDate(2020, 6, 1));
    EXPECT_EQ(b.gesichert[0].first.vergleichBis, QDate(2020, 5, 1));

    b.view.vergleichSchalter()->click();
    m.ausloesen();
    // With comparison switched off, the report carries no comparison dates, even though some were
    // set.
    EXPECT_FALSE(b.gesichert[1].first.vergleichVon);
    EXPECT_FALSE(b.gesichert[1].first.vergleichBis);
}

TEST(Kategorienbericht, TitleCurrencyAndSwitches)
{
    struct Fall
    {
        QString eingabe;
        QString erwartet;
    };
    // Blanks or a tab alone fall back to "Kategorien". A newline is kept, and text that is not
    // blank is kept untrimmed.
    for (const Fall& f : { Fall { u"   "_s, u"Kategorien"_s }, Fall { u" Haushalt "_s, u" Haushalt "_s },
             Fall { u"\t"_s, u"Kategorien"_s }, Fall { u"\n"_s, u"\n"_s } })
        EXPECT_EQ(KategorienberichtModell::berichtstitel(f.eingabe), f.erwartet);

    KgBlatt b(kgKategorien(1), { kgKonto(u"usd"_s, u"USD"_s), kgKonto(u"eur"_s, u"EUR"_s) });
    KategorienberichtModell& m = b.view.modell();
    m.ausloesen();
    // With all accounts chosen, the currency is taken from the first account, here USD.
    EXPECT_EQ(b.gesichert.last().first.waehrung, u"USD"_s);
    // Choosing the EUR account makes both the filter and the report currency follow it.
    b.view.kontoWahl()->setCurrentIndex(2);
    EXPECT_EQ(m.kontoFilter(), u"eur"_s);
    // The grand total starts on, so one click turns it off.
    b.view.gesamtsummeSchalter()->click();
    b.view.ausgabeKnopf(Berichtsausgabe::csv)->click();
    EXPECT_EQ(b.view.ausgebenKnopf()->text(), u"Sichern …"_s);
    b.view.ausgebenKnopf()->click();
    const auto& [r, a] = b.gesichert.last();
    EXPECT_EQ(a, Berichtsausgabe::csv);
    EXPECT_EQ(r.waehrung, u"EUR"_s);
    EXPECT_FALSE(r.zeigeGesamtsumme);
    EXPECT_TRUE(r.zeigeDatum);
    // The title field starts empty, so the fallback title is used.
    EXPECT_EQ(r.titel, u"Kategorien"_s);
    EXPECT_EQ(r.erstelltAm, kgJetzt);

    KgBlatt leer(kgKategorien(1), {});
    leer.view.modell().ausloesen();
    // Without accounts, the currency is EUR.
    EXPECT_EQ(leer.gesichert.last().first.waehrung, u"EUR"_s);
}

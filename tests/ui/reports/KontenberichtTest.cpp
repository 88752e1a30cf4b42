/*
 * Tests KontenberichtView and its model, which are built from an AccountGroup tree. Every account
 * starts ticked. The key day defaults to the clock's day, and the comparison day falls one year
 * earlier. The output button or ausloesen passes a Kontenbericht::Bericht to a callback, and the
 * switches decide which fields and dates the report carries. KbBlatt records the output and close
 * callbacks in the same way as in the category tests.
 */
#include "ui/reports/KontenberichtView.h"

#include "ui/common/Kontenauswahl.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Every field is filled, so the tests can see which ones the switches clear; aufgeloest marks a
// closed account.
BankAccount kbKonto(const QString& id, bool aufgeloest = false)
{
    BankAccount k;
    k.id = id;
    k.displayName = id;
    k.productName = u"Girokonto"_s;
    k.iban = u"DE02120300000000202051"_s;
    k.bic = u"BYLADEM1001"_s;
    k.owner = u"Erika Mustermann"_s;
    k.balance = Decimal::fromInt64(100);
    if (aufgeloest)
        k.aufgeloest = true;
    return k;
}

// The group's own account "eigen" comes before the sub-group's "unten" in the report, after it
// in the check list.
AccountGroup kbBaum(bool mitAufgeloestem = false)
{
    AccountGroup unten;
    unten.id = u"u"_s;
    unten.name = u"Unten"_s;
    unten.accounts = { kbKonto(u"unten"_s) };
    AccountGroup wurzel;
    wurzel.id = u"w"_s;
    wurzel.accounts = { kbKonto(u"eigen"_s) };
    if (mitAufgeloestem)
        wurzel.accounts.append(kbKonto(u"zu"_s, true));
    // The sub-group is added after the group's own accounts, and this order decides which comes
    // first in the report.
    wurzel.groups = { unten };
    return wurzel;
}

// A leap day, used to check how the comparison day is derived.
const QDateTime kbJetzt(QDate(2024, 2, 29), QTime(10, 0));

// The recorders are declared before view, so they exist before the view's callbacks run.
struct KbBlatt
{
    QList<std::pair<Kontenbericht::Bericht, Berichtsausgabe>> gesichert;
    int geschlossen = 0;
    KontenberichtView view;

    explicit KbBlatt(const AccountGroup& wurzel = kbBaum())
        : view(
              wurzel, [this](const Kontenbericht::Bericht& b, Berichtsausgabe a) { gesichert.append({ b, a }); },
              [this] { ++geschlossen; }, [] { return kbJetzt; })
    {
        view.show();
    }
};

} // namespace

TEST(Kontenbericht, StartsWithEveryAccountTickedAndFixedValues)
{
    KbBlatt b;
    const KontenberichtModell& m = b.view.modell();
    // Ids from every level of the tree are ticked.
    EXPECT_EQ(m.gewaehlt(), (QSet<QString> { u"eigen"_s, u"unten"_s }));
    EXPECT_EQ(b.view.anzahl()->text(), u"2 Konten ausgewählt."_s);
    EXPECT_EQ(m.stichtag(), QDate(2024, 2, 29));
    // One year before 29 February is 28 February.
    EXPECT_EQ(m.vergleichstag(), QDate(2023, 2, 28));
    EXPECT_EQ(b.view.titelFeld()->text(), u"Kontenübersicht"_s);
    EXPECT_EQ(b.view.ausgebenKnopf()->text(), u"Drucken …"_s);
    EXPECT_TRUE(b.view.ausgebenKnopf()->isEnabled());
    // The key-day field is hidden while current balances are chosen.
    EXPECT_FALSE(b.view.stichtagFeld()->isVisibleTo(&b.view));
}

TEST(Kontenbericht, CountTextsAndTheOutputButton)
{
    // anzahlText uses a special text for 0 and 1 and a number for anything larger.
    EXPECT_EQ(KontenberichtModell::anzahlText(0), u"Kein Konto ausgewählt."_s);
    EXPECT_EQ(KontenberichtModell::anzahlText(1), u"Ein Konto ausgewählt."_s);
    EXPECT_EQ(KontenberichtModell::anzahlText(12), u"12 Konten ausgewählt."_s);

    KbBlatt leer { AccountGroup {} };
    EXPECT_EQ(leer.view.anzahl()->text(), u"Kein Konto ausgewählt."_s);
    // An empty tree selects nothing, so output is disabled.
    EXPECT_FALSE(leer.view.ausgebenKnopf()->isEnabled());

    KbBlatt b;
    b.view.auswahl()->keineKnopf()->click();
    EXPECT_EQ(b.view.anzahl()->text(), u"Kein Konto ausgewählt."_s);
    EXPECT_FALSE(b.view.ausgebenKnopf()->isEnabled());
    // In the check list the sub-group comes first, so row 0 is "Unten"; ticking it ticks its one
    // account.
    b.view.auswahl()->modell().schalte(0, true); // the group "Unten"
    EXPECT_EQ(b.view.anzahl()->text(), u"Ein Konto ausgewählt."_s);
    b.view.ausgabeKnopf(Berichtsausgabe::csv)->click();
    // The button text follows the output kind: CSV saves, printing prints.
    EXPECT_EQ(b.view.ausgebenKnopf()->text(), u"Sichern …"_s);
    b.view.ausgabeKnopf(Berichtsausgabe::drucken)->click();
    EXPECT_EQ(b.view.ausgebenKnopf()->text(), u"Drucken …"_s);
}

TEST(Kontenbericht, TitleFallsBackOnlyForBlanksAndTabs)
{
    struct Fall
    {
        QString eingabe;
        QString erwartet;
    };
    // Blanks and tabs fall back to the default title, while a newline is kept and surrounding
    // blanks are not trimmed.
    const Fall faelle[] = {
        { u""_s, u"Kontenübersicht"_s },
        { u"   "_s, u"Kontenübersicht"_s },
        { u" \t "_s, u"Kontenübersicht"_s },
        { u"  Stand  "_s, u"  Stand  "_s },
        { u"\n"_s, u"\n"_s },
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(KontenberichtModell::berichtstitel(f.eingabe), f.erwartet) << f.eingabe.toStdString();
}

TEST(Kontenbericht, HandsOverTheReportAsSet)
{
    KbBlatt b { kbBaum(true) };
    KontenberichtModell& m = b.view.modell();
    // Key day chosen, then back to current balances: no key day; the day picked stays.
    b.view.tagessaldoKnopf()->click();
    EXPECT_TRUE(b.view.stichtagFeld()->isVisibleTo(&b.view));
    m.setzeStichtag(QDate(2030, 1, 1));
    // Switching back to current balances drops the key day from the report but keeps the date in
    // the field.
    b.view.aktuellKnopf()->click();
    b.view.vergleichSchalter()->click();
    m.setzeVergleichstag(QDate(2031, 5, 5));
    // Comparison switched on and then off again, so the report has no comparison day.
    b.view.vergleichSchalter()->click();
    // Bank details start on, so this click clears bank, IBAN and BIC from the rows.
    b.view.bankverbindungSchalter()->click();
    b.view.ausgabeKnopf(Berichtsausgabe::pdf)->click();
    b.view.ausgebenKnopf()->click();
    ASSERT_EQ(b.gesichert.size(), 1);
    const auto& [bericht, ausgabe] = b.gesichert.first();
    EXPECT_EQ(ausgabe, Berichtsausgabe::pdf);
    EXPECT_EQ(bericht.titel, u"Kontenübersicht"_s);
    EXPECT_EQ(bericht.erstelltAm, kbJetzt);
    EXPECT_FALSE(bericht.stichtag);
    EXPECT_FALSE(bericht.vergleichstag);
    EXPECT_FALSE(bericht.zeigeBankverbindung);
    // Owners start on.
    EXPECT_TRUE(bericht.zeigeInhaber);
    // The closed account is ticked but leaves no row; the group's own account comes first.
    ASSERT_EQ(bericht.zeilen.size(), 2);
    EXPECT_EQ(bericht.zeilen[0].name, u"eigen"_s);
    EXPECT_EQ(bericht.zeilen[1].name, u"unten"_s);
    for (const Kontenbericht::Zeile& z : bericht.zeilen) {
        EXPECT_FALSE(z.bank);
        EXPECT_FALSE(z.iban);
        EXPECT_FALSE(z.bic);
        EXPECT_EQ(z.inhaber, u"Erika Mustermann"_s);
    }
    EXPECT_EQ(b.geschlossen, 0);

    // A future key day and a later comparison day go through unchanged; owners cleared.
    b.view.tagessaldoKnopf()->click();
    // The key day picked earlier is still in the field.
    EXPECT_EQ(b.view.stichtagFeld()->date(), QDate(2030, 1, 1));
    b.view.vergleichSchalter()->click();
    b.view.inhaberSchalter()->click();
    b.view.bankverbindungSchalter()->click();
    m.setzeTitel(u" Stand "_s);
    m.ausloesen();
    ASSERT_EQ(b.gesichert.size(), 2);
    const Kontenbericht::Bericht& zwei = b.gesichert.last().first;
    EXPECT_EQ(zwei.titel, u" Stand "_s);
    EXPECT_EQ(zwei.stichtag, QDate(2030, 1, 1));
    // Neither date is checked against today or against each other.
    EXPECT_EQ(zwei.vergleichstag, QDate(2031, 5, 5));
    // With bank details on, the bank column shows the account's product name.
    EXPECT_EQ(zwei.zeilen.value(0).bank, u"Girokonto"_s);
    EXPECT_FALSE(zwei.zeilen.value(0).inhaber);

    // Only the closed account: the button stays on, the report has no rows.
    m.setzeGewaehlt({ u"zu"_s, u"fremd"_s });
    EXPECT_TRUE(b.view.ausgebenKnopf()->isEnabled());
    m.ausloesen();
    EXPECT_TRUE(b.gesichert.last().first.zeilen.isEmpty());

    // "Abbrechen" only asks the owner; Escape asks too.
    b.view.abbrechenKnopf()->click();
    EXPECT_EQ(b.geschlossen, 1);
    // Closing is left to the owner, so the view stays visible after the callback.
    EXPECT_TRUE(b.view.isVisible());
    QTest::keyClick(&b.view, Qt::Key_Escape);
    EXPECT_EQ(b.geschlossen, 2);
}

/*
 * Tests the overview of an account group: how balances are split into chart slices with hints for
 * the accounts left out, the header texts and account cards, and the view with its chart and
 * lazily built cards. Umgebung provides a settings file in a temporary folder, with the defaults
 * registered, and records every account ID the model asks to open. Models come from
 * Umgebung::modell and are either wrapped in unique_ptr or handed to a view. Later tests drive the
 * view by clicks, scrolling and setzeGruppe, and check which widgets are kept, rebuilt or added.
 */
#include "SidebarTestHilfen.h"
#include "platform/Einstellungen.h"
#include "ui/charts/AnteilsGrafik.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include <QToolButton>

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Members are built in declaration order, so tmp exists before einstellungen builds its file path
// inside it. The lambda in modell() captures this, so the Umgebung must outlive every model it
// creates.
struct Umgebung
{
    QTemporaryDir tmp;
    Einstellungen einstellungen { tmp.filePath(u"einstellungen.conf"_s) };
    QStringList geoeffnet;

    // Without the registered defaults, settings such as the chart kind would have no value; the
    // first chart appears as a pie.
    Umgebung() { einstellungen.registriereStandardwerte(Einstellungen::standardwerte()); }

    KontenUebersichtModell* modell(const AccountGroup& g)
    {
        auto* m = new KontenUebersichtModell(einstellungen, [this](const QString& id) { geoeffnet.append(id); });
        m->setzeGruppe(g);
        return m;
    }
};

// Slice names in chart order, for comparing with the expected lists.
QStringList namen(const Anteil::Aufteilung& a)
{
    QStringList n;
    for (const Anteil& s : a.stuecke)
        n.append(s.name);
    return n;
}

} // namespace

TEST(KontenUebersicht, AufteilungUndHinweise)
{
    Umgebung u;
    // Nine accounts named and holding 10 to 90. The expected split keeps the seven largest in
    // descending order and folds 20 and 10 into "Übrige (2)", so there are eight slices.
    QList<BankAccount> neun;
    for (int i = 1; i <= 9; ++i)
        neun.append(konto(QByteArray::number(i * 10).constData(), QByteArray::number(i * 10).constData()));
    BankAccount zu = konto("zu", "99999");
    zu.aufgeloest = true;

    struct Fall
    {
        const char* name;
        QList<BankAccount> konten;
        QStringList stuecke;
        std::optional<QString> hinweis;
        QString waehrung;
    };
    // Closed accounts count nowhere: "zu" holds 99999 yet is neither a slice nor in a hint. A zero
    // balance counts as "without credit" just like a debit. When both hints apply, the debit hint
    // comes first. In the last case USD is the chart currency, the two CHF accounts are reported
    // as another currency, and "s" as a debit.
    const QList<Fall> faelle {
        { "neun im Guthaben", neun, { u"90"_s, u"80"_s, u"70"_s, u"60"_s, u"50"_s, u"40"_s, u"30"_s, u"Übrige (2)"_s },
            std::nullopt, u"EUR"_s },
        { "eines im Soll, ein geschlossenes zählt nicht", { konto("a", "5"), konto("b", "7"), konto("c", "-1"), zu },
            { u"b"_s, u"a"_s }, u"Ein Konto ohne Guthaben oder im Soll ist nicht abgebildet."_s, u"EUR"_s },
        { "null und Soll", { konto("a", "5"), konto("b", "0"), konto("c", "-1"), konto("d", "2") }, { u"a"_s, u"d"_s },
            u"2 Konten ohne Guthaben oder im Soll sind nicht abgebildet."_s, u"EUR"_s },
        { "Euro und Dollar", { konto("usd", "100", "USD"), konto("a", "5"), konto("b", "7") }, { u"b"_s, u"a"_s },
            u"Ein Konto in anderer Währung ist nicht abgebildet."_s, u"EUR"_s },
        { "nur Dollar und Franken",
            { konto("x", "3", "USD"), konto("y", "4", "USD"), konto("f", "1", "CHF"), konto("g", "1", "CHF"),
                konto("s", "-2", "USD") },
            { u"y"_s, u"x"_s },
            u"Ein Konto ohne Guthaben oder im Soll ist nicht abgebildet. 2 Konten in anderer Währung sind nicht "
            u"abgebildet."_s,
            u"USD"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<KontenUebersichtModell> m(u.modell(gruppe("g", "G", f.konten)));
        EXPECT_EQ(namen(m->aufteilung()), f.stuecke);
        EXPECT_EQ(m->hinweis(), f.hinweis);
        EXPECT_EQ(m->waehrung(), f.waehrung);
        EXPECT_TRUE(m->zeigtGrafik());
    }
    // One slice is no chart, although the total shows.
    std::unique_ptr<KontenUebersichtModell> eins(u.modell(gruppe("g", "G", { konto("a", "5"), konto("b", "-5") })));
    EXPECT_FALSE(eins->zeigtGrafik());
    // The header total still includes the debit: 5 + -5 gives 0 EUR.
    EXPECT_EQ(eins->summenText(), formattedMoney(d("0"), u"EUR"_s));
}

TEST(KontenUebersicht, KopfUndKarten)
{
    Umgebung u;
    BankAccount giro = konto("Giro", "-12.5");
    giro.iban = u"DE02120300000000202051"_s;
    BankAccount kasse = konto("Kasse", "20");
    kasse.offline = true;
    BankAccount alt = konto("Alt", "3");
    alt.aufgeloest = true;
    // Accounts are collected from nested groups as well. The count of 3 includes the closed
    // account, but the total leaves it out: -12.5 + 20 = 7.5.
    const AccountGroup g
        = gruppe("g", "Haushalt", { giro }, { gruppe("u", "Unten", {}, { gruppe("t", "Tief", { kasse, alt }) }) });
    std::unique_ptr<KontenUebersichtModell> m(u.modell(g));
    EXPECT_EQ(m->anzahlText(), u"3 Konten"_s);
    EXPECT_EQ(m->summenText(), formattedMoney(d("7.5"), u"EUR"_s));
    ASSERT_EQ(m->karten().size(), 3);
    // The IBAN is shown in groups of four characters, and the negative balance marks the card red.
    EXPECT_EQ(m->karten()[0].untertitel, u"DE02 1203 0000 0000 2020 51"_s);
    EXPECT_TRUE(m->karten()[0].betragRot);
    // The origin is the group holding the account directly, not the path.
    EXPECT_EQ(m->karten()[1].untertitel, u"Tief · Offline"_s);
    EXPECT_EQ(m->karten()[2].untertitel, u"Tief · Aufgelöst"_s);
    EXPECT_EQ(m->karten()[2].hilfe, u"Alt – anklicken für die Umsätze"_s);

    struct Anzahl
    {
        int konten;
        QString text;
    };
    // anzahlText writes 0 and 1 as words and larger counts as a number followed by "Konten".
    for (const Anzahl& a : QList<Anzahl> { { 0, u"noch kein Konto"_s }, { 1, u"ein Konto"_s }, { 2, u"2 Konten"_s } })
        EXPECT_EQ(KontenUebersichtModell::anzahlText(a.konten), a.text);

    // Only closed accounts: counted, no total, no chart.
    std::unique_ptr<KontenUebersichtModell> zu(u.modell(gruppe("z", "Zu", { alt })));
    EXPECT_EQ(zu->anzahlText(), u"ein Konto"_s);
    EXPECT_TRUE(zu->summenText().isEmpty());
    EXPECT_FALSE(zu->zeigtGrafik());
    // An empty group: the empty state names it.
    std::unique_ptr<KontenUebersichtModell> leer(u.modell(gruppe("l", "Leer")));
    EXPECT_TRUE(leer->istLeer());
    EXPECT_EQ(leer->leerText(),
        u"In „Leer“ steht noch kein Konto. Über das Rechtsklickmenü der Seitenleiste lässt sich eines anlegen."_s);
}

TEST(KontenUebersicht, SeiteMitKartenUndGrafik)
{
    Umgebung u;
    const AccountGroup g = gruppe("g", "Haushalt", { konto("Giro", "10"), konto("Spar", "30") });
    // Both views read and write the same settings object, which the chart-kind check below relies
    // on.
    KontenUebersichtView erste(u.modell(g));
    KontenUebersichtView zweite(u.modell(gruppe("h", "Anders", { konto("X", "1"), konto("Y", "2") })));
    erste.resize(700, 500);
    erste.show();
    ASSERT_NE(erste.grafik(), nullptr);
    EXPECT_EQ(erste.findChild<QLabel*>(u"gruppensumme"_s)->text(), formattedMoney(d("40"), u"EUR"_s));
    EXPECT_FALSE(erste.findChild<QWidget*>(u"keineKonten"_s)->isVisible());

    // A click on a card opens its account once.
    const QList<Kontokarte*> karten = erste.karten();
    ASSERT_EQ(karten.size(), 2);
    // The click lands inside the second card; the recorded ID is the one the konto() helper
    // assigns to "Spar".
    QTest::mouseClick(karten[1], Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(u.geoeffnet, QStringList { u"100:Spar"_s });

    // The chart kind is one setting for every group overview.
    EXPECT_EQ(erste.grafik()->art(), AnteilsGrafik::Art::torte);
    // Choosing bars stores "balken" under grafik.konten, and the second view, which was already
    // built, follows the setting.
    erste.grafik()->knopf(AnteilsGrafik::Art::balken)->click();
    EXPECT_EQ(u.einstellungen.text(u"grafik.konten"_s), u"balken"_s);
    EXPECT_EQ(zweite.grafik()->art(), AnteilsGrafik::Art::balken);
    // A balance that moves gives the same chart its new split, and the cards stay below it.
    AnteilsGrafik* grafik = erste.grafik();
    // A balance change with the same accounts keeps the existing chart widget and only gives it
    // the new split, now 50 against 10.
    erste.modell().setzeGruppe(gruppe("g", "Haushalt", { konto("Giro", "10"), konto("Spar", "50") }));
    ASSERT_EQ(erste.grafik(), grafik);
    ASSERT_EQ(namen(grafik->aufteilung()), (QStringList { u"Spar"_s, u"Giro"_s }));
    EXPECT_EQ(grafik->aufteilung().stuecke[0].wert, d("50"));
    EXPECT_FALSE(grafik->hinweisLabel()->isVisibleTo(&erste));
    auto* grafikkarte = erste.findChild<QWidget*>(u"grafikkarte"_s);
    ASSERT_NE(grafikkarte, nullptr);
    EXPECT_EQ(grafikkarte->height(), grafikkarte->heightForWidth(grafikkarte->width()));
    ASSERT_EQ(erste.karten().size(), 2);
    // QRect::bottom is the last row inside the chart card, so +1 is the first row below it; the
    // further 8 + 6 is the gap expected before the first card.
    EXPECT_EQ(erste.karten()[0]->geometry().top(), grafikkarte->geometry().bottom() + 1 + 8 + 6);
    // A new value of the group redraws the page; the kind stays.
    erste.modell().setzeGruppe(gruppe("g", "Haushalt", { konto("Giro", "10") }));
    EXPECT_EQ(erste.grafik(), nullptr);
    EXPECT_EQ(erste.karten().size(), 1);

    KontenUebersichtView leer(u.modell(gruppe("l", "Leer")));
    leer.show();
    // In the empty state the placeholder shows, the total label is hidden, and the count reads in
    // words.
    EXPECT_TRUE(leer.findChild<QWidget*>(u"keineKonten"_s)->isVisible());
    EXPECT_FALSE(leer.findChild<QLabel*>(u"gruppensumme"_s)->isVisible());
    EXPECT_EQ(leer.findChild<QLabel*>(u"kontenanzahl"_s)->text(), u"noch kein Konto"_s);
}

// A group of many accounts opens with the cards of one screen; the others are built as they
// scroll into view. A change of one account redraws its card in place, leaves every other card
// as it was, and adding an account draws the page anew.
TEST(KontenUebersicht, KartenEntstehenBeimRollenUndEinzeln)
{
    Umgebung u;
    QList<BankAccount> konten;
    // 300 accounts, each at -1, so every card is red and every card is the same height.
    for (int i = 0; i < 300; ++i)
        konten.append(konto(QByteArray::number(i).constData(), "-1"));
    AccountGroup g = gruppe("g", "Viele", konten);
    KontenUebersichtView view(u.modell(g));
    view.resize(700, 500);
    view.show();
    const QList<Kontokarte*> anfangs = view.karten();
    ASSERT_FALSE(anfangs.isEmpty());
    EXPECT_LT(anfangs.size(), 30);
    EXPECT_EQ(anfangs.first()->kontoID(), u"100:0"_s);

    auto* rolle = view.findChild<QScrollArea*>(u"uebersichtsliste"_s);
    ASSERT_NE(rolle, nullptr);
    // Jumping to the end builds cards for the bottom of the list without building everything in
    // between, hence fewer than 60.
    rolle->verticalScrollBar()->setValue(rolle->verticalScrollBar()->maximum());
    QList<Kontokarte*> jetzt = view.karten();
    ASSERT_GT(jetzt.size(), anfangs.size());
    EXPECT_LT(jetzt.size(), 60);
    EXPECT_EQ(jetzt.last()->kontoID(), u"100:299"_s);
    EXPECT_TRUE(jetzt.last()->isVisible());
    // The last card ends inside the column, 16 points above its end.
    EXPECT_EQ(jetzt.last()->geometry().bottom() + 1 + 16, rolle->widget()->height());

    // geaendert stands for a full redraw, and kartenGeaendert carries the indices of cards that
    // changed on their own.
    QSignalSpy neu(&view.modell(), &KontenUebersichtModell::geaendert);
    QSignalSpy einzeln(&view.modell(), &KontenUebersichtModell::kartenGeaendert);
    // Going from -1 to -7 stays in the red, so the existing card object is updated in place. The
    // total becomes 299 × -1 + -7 = -306.
    g.accounts[299].balance = d("-7");
    view.modell().setzeGruppe(g);
    EXPECT_EQ(neu.size(), 0);
    ASSERT_EQ(einzeln.size(), 1);
    EXPECT_EQ(einzeln[0][0].value<QList<int>>(), QList<int> { 299 });
    ASSERT_EQ(view.karten(), jetzt);
    EXPECT_EQ(jetzt.last()->findChild<QLabel*>(u"kartenbetrag"_s)->text(), formattedMoney(d("-7"), u"EUR"_s));
    EXPECT_EQ(view.findChild<QLabel*>(u"gruppensumme"_s)->text(), formattedMoney(d("-306"), u"EUR"_s));
    // Out of the red: another colour, so a new card in the same place.
    const QRect platz = jetzt.last()->geometry();
    // Going to +7 changes the colour, so the card is rebuilt, but at exactly the geometry of the
    // old one.
    g.accounts[299].balance = d("7");
    view.modell().setzeGruppe(g);
    Kontokarte* neuGebaut = view.karten().last();
    EXPECT_EQ(neuGebaut->kontoID(), u"100:299"_s);
    EXPECT_EQ(neuGebaut->geometry(), platz);
    EXPECT_EQ(neuGebaut->findChild<QLabel*>(u"kartenbetrag"_s)->text(), formattedMoney(d("7"), u"EUR"_s));

    // Adding an account is not a change to a single card, so the full signal fires once and the
    // count reads 301.
    g.accounts.append(konto("neu", "1"));
    view.modell().setzeGruppe(g);
    EXPECT_EQ(neu.size(), 1);
    EXPECT_EQ(view.findChild<QLabel*>(u"kontenanzahl"_s)->text(), u"301 Konten"_s);
    // The page keeps its place; the new card below comes with scrolling.
    EXPECT_NE(view.karten().last()->kontoID(), u"100:neu"_s);
    // The scroll range grew with the new card, so the view must be scrolled to its end again
    // before the card for "neu" is built.
    rolle->verticalScrollBar()->setValue(rolle->verticalScrollBar()->maximum());
    EXPECT_EQ(view.karten().last()->kontoID(), u"100:neu"_s);
}

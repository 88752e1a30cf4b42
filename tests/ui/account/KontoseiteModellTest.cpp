/*
 * Tests the model behind an account page. The topics are how the default period is chosen and
 * widened, the chart's span and series, the texts shown when nothing is there, and the
 * highlighting of new postings. Further tests cover commands and wishes passed through the UI
 * state, order menus, printing, copying and fetch notices. Each test builds a Seite, shows an
 * account on it, then calls the model or sets UI state and checks the model's answers and what the
 * page recorded. The two Filterleiste tests at the end check the arrangement choice by width and
 * the search state, without a widget.
 */
#include "KontoseiteTestHilfen.h"

#include "support/Saldoreihen.h"
#include "ui/account/Filterleiste.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;
using P = PostingFilter::Period;

namespace {

// Flattens a menu into its texts, with an em dash for each separator, so a whole menu can be
// compared to one list.
QStringList menuetexte(const QList<Menueintrag>& menue)
{
    QStringList r;
    for (const Menueintrag& e : menue)
        r.append(e.art == Menueintrag::Art::trenner ? u"—"_s : e.text);
    return r;
}

// Returns the first entry with that text, or null. The callers below dereference it only for texts
// the menu is expected to hold.
const Menueintrag* eintrag(const QList<Menueintrag>& menue, const QString& text)
{
    for (const Menueintrag& e : menue) {
        if (e.text == text)
            return &e;
    }
    return nullptr;
}

} // namespace

// The default-period setting, in days, maps to a period. With -1, 15 January gives this year and
// last year, while 1 February gives this year only. 30 and 90 stay days, 365 becomes twelve
// months, and both 0 and 180 mean everything.
TEST(KontoseiteModell, StandardzeitraumUndWeiten)
{
    struct Fall
    {
        const char* name;
        QDateTime jetzt;
        int tage;
        P erwartet;
    };
    const QList<Fall> faelle {
        { "15. Januar: dieses und letztes Jahr", lokal(2026, 1, 15, 9), -1, P::currentYears(2) },
        { "1. Februar: dieses Jahr", lokal(2026, 2, 1, 9), -1, P::currentYears(1) },
        { "30 Tage", lokal(2026, 5, 15, 9), 30, P::days(30) },
        { "90 Tage", lokal(2026, 5, 15, 9), 90, P::days(90) },
        { "365: zwölf Monate", lokal(2026, 5, 15, 9), 365, P::months(12) },
        { "0: alles", lokal(2026, 5, 15, 9), 0, P::all() },
        { "180: alles", lokal(2026, 5, 15, 9), 180, P::all() },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Seite s;
        s.jetzt = f.jetzt;
        s.einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, f.tage);
        // The single posting lies one hour before "now", so every default period contains it and
        // none has to widen.
        s.zeige(girokonto("b:1", { umsatz("a", f.jetzt.addSecs(-3600), "-5") }));
        EXPECT_EQ(s.modell.filter().period, f.erwartet);
    }

    // Only old postings: the default period would show nothing, so it widens to everything.
    Seite s;
    s.zeige(girokonto("b:1", { umsatz("alt", lokal(2023, 3, 1, 10), "-5") }));
    EXPECT_EQ(s.modell.filter().period, P::all());
    // After widening, the old posting is visible, so the page is not empty.
    EXPECT_FALSE(s.modell.nothingVisible());

    // A period the user chose stays for the next account, and widens there when it shows nothing.
    PostingFilter f;
    f.period = P::days(30);
    f.searchText = u"Laden"_s;
    s.modell.setzeFilter(f);
    // The posting of 14 May lies within 30 days, so the period chosen by the user stays as it is.
    s.modell.setzeKonto(girokonto("b:2", { umsatz("neu", lokal(2026, 5, 14, 10), "-5") }));
    EXPECT_EQ(s.modell.filter().period, P::days(30));
    s.modell.setzeKonto(girokonto("b:3", { umsatz("alt2", lokal(2024, 5, 14, 10), "-5") }));
    // Only the period widens; the search text carries over to the new account unchanged.
    EXPECT_EQ(s.modell.filter().period, P::all());
    EXPECT_EQ(s.modell.filter().searchText, u"Laden"_s);
}

TEST(KontoseiteModell, Diagrammspanne)
{
    const QDateTime jetzt = lokal(2026, 5, 15, 12);
    QList<Posting> fuenfJahre;
    // Sixty postings, one per month back from now, reach five years into the past.
    for (int i = 0; i < 60; ++i)
        fuenfJahre.append(umsatz(QByteArray::number(i).constData(), jetzt.addMonths(-i), "-1"));
    struct Fall
    {
        const char* name;
        QList<Posting> umsaetze;
        P periode;
        QDateTime von;
        QDateTime bis;
    };
    const QList<Fall> faelle {
        { "ältester Umsatz vor drei Monaten", { umsatz("a", lokal(2026, 2, 15, 17), "-1") }, P::all(),
            lokal(2026, 2, 15), jetzt },
        { "fünf Jahre: die letzten zwölf Monate", fuenfJahre, P::all(), lokal(2025, 5, 15, 12), jetzt },
        { "eigener Zeitraum bis nächste Woche endet jetzt", fuenfJahre,
            P::custom(lokal(2026, 4, 1), lokal(2026, 5, 22)), lokal(2026, 4, 1), jetzt },
        { "ohne gebuchte Umsätze bleibt der Anfang", { umsatz("v", lokal(2026, 5, 14), "-1", true) }, P::all(),
            lokal(2025, 5, 15, 12), jetzt },
        { "Vormonat endet an seinem letzten Tag", fuenfJahre, P::month(2026, 4), lokal(2026, 4, 1),
            lokal(2026, 5, 1).addMSecs(-1) },
        { "ein Jahr vor dem ersten Umsatz behält seinen Anfang", { umsatz("a", lokal(2026, 2, 15, 17), "-1") },
            P::year(2025), lokal(2025, 1, 1), lokal(2026, 1, 1).addMSecs(-1) },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Seite s;
        s.jetzt = jetzt;
        // A default period of 0 means everything, so only the period set in each case decides the
        // span.
        s.einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, 0);
        s.zeige(girokonto("b:1", f.umsaetze));
        PostingFilter filter;
        filter.period = f.periode;
        s.modell.setzeFilter(filter);
        // The expected spans work like this. With everything shown, the span starts at the day of
        // the oldest posting, but reaches back at most twelve months before now. A custom period
        // that runs into next week ends now. Pending postings alone keep the twelve-month start. A
        // past month or year keeps its own bounds and ends one millisecond before the next one
        // starts.
        const auto spanne = s.modell.chartRange();
        // Compared in UTC, so equal instants written in different time zones match.
        EXPECT_EQ(spanne.von.toUTC(), f.von.toUTC());
        EXPECT_EQ(spanne.bis.toUTC(), f.bis.toUTC());
    }
}

// The chart of a past period shows the balances its days had, as the balance-history window
// does: it starts from the balance at the period's last day and ends on that day.
TEST(KontoseiteModell, DiagrammVergangenerZeitraeume)
{
    // Each shared saldoreihen case sets the account's stored balances, a period and a granularity,
    // and pruefe checks the points the model computes.
    for (const saldoreihen::Fall& f : saldoreihen::faelle()) {
        SCOPED_TRACE(f.name);
        Seite s;
        s.jetzt = saldoreihen::jetzt();
        BankAccount konto = saldoreihen::konto();
        konto.saldostaende = f.staende;
        s.zeige(konto);
        PostingFilter filter;
        filter.period = f.zeitraum;
        s.modell.setzeFilter(filter);
        s.modell.setzeGranularity(
            f.monatlich ? KontoseiteModell::Granularitaet::months : KontoseiteModell::Granularitaet::days);
        // Months or days, as the case asks, because the points depend on the granularity.
        saldoreihen::pruefe(f, s.modell.chartPoints());
        // Asked again (every paint asks): the same series.
        EXPECT_EQ(s.modell.chartPoints(), s.modell.chartPoints());
    }
}

TEST(KontoseiteModell, VerlaufLohntUndLeertext)
{
    const QDateTime tag = lokal(2026, 5, 10, 9);
    QList<Posting> zehnAmTag;
    for (int i = 0; i < 10; ++i)
        zehnAmTag.append(umsatz(QByteArray::number(i).constData(), tag.addSecs(i * 60), "-1"));
    struct Fall
    {
        const char* name;
        BankAccount konto;
        bool lohnt;
        QString hinweis;
    };
    // One posting on 10 May and a stored balance of 3 May span two days, so the history is worth
    // drawing.
    BankAccount mitStand = girokonto("b:1", { umsatz("a", tag, "-1") });
    mitStand.saldostaende = QList<Saldostand> { Saldostand { lokal(2026, 5, 3).toUTC(), d("5") } };
    BankAccount ohneUmsatzfuehrung = girokonto("b:2");
    // Because HKSAL is the only business this account lists, the cases below expect the texts for
    // a bank that keeps no postings.
    ohneUmsatzfuehrung.bankVorfaelle = QStringList { u"HKSAL"_s };
    const QList<Fall> faelle {
        { "ein Umsatz und ein Kontostand an anderem Tag", mitStand, true, {} },
        { "zehn Umsätze an einem Tag", girokonto("b:1", zehnAmTag), false,
            u"Kein Saldoverlauf – alle Umsätze stammen vom selben Tag."_s },
        { "Bank führt keine Umsätze", ohneUmsatzfuehrung, false,
            u"Noch kein Saldoverlauf – er entsteht aus den Kontoständen, einer je Abruftag."_s },
        { "nichts da", girokonto("b:3"), false, u"Kein Saldoverlauf – für dieses Konto sind noch keine Umsätze da."_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Seite s;
        s.zeige(f.konto);
        EXPECT_EQ(s.modell.verlaufLohnt(), f.lohnt);
        // The hint is checked only where no history is drawn, and it names the reason for each
        // case.
        if (!f.lohnt)
            EXPECT_EQ(s.modell.verlaufHinweis(), f.hinweis);
    }

    BankAccount abgerufen = girokonto("b:4");
    // A stored fetch time with no postings expects the text saying that the bank reported none.
    abgerufen.lastUpdate = lokal(2026, 5, 1).toUTC();
    const QList<std::pair<BankAccount, QString>> leer {
        { girokonto("b:1", { umsatz("a", tag, "-1") }),
            u"Zu diesem Filter gibt es nichts. Der Kontostand oben bleibt davon unberührt."_s },
        { ohneUmsatzfuehrung,
            u"Die Bank führt für dieses Konto keine Umsätze – es wird nur der Kontostand übertragen. Ein weiterer "
            "Abruf ändert daran nichts."_s },
        { girokonto("b:3"), u"Für dieses Konto sind noch keine Umsätze abgerufen."_s },
        { abgerufen,
            u"Die Bank meldet für dieses Konto keine Umsätze im abrufbaren Zeitraum – der Kontostand wurde von der "
            "Bank übermittelt."_s },
    };
    for (const auto& [konto, text] : leer) {
        SCOPED_TRACE(konto.id.toStdString());
        Seite s;
        s.zeige(konto);
        PostingFilter f;
        // A search that matches nothing empties every list, so the empty text depends on the
        // account alone. The reset offer appears only where there are postings the filter hides.
        f.searchText = u"gibtsnicht"_s;
        s.modell.setzeFilter(f);
        EXPECT_TRUE(s.modell.nothingVisible());
        EXPECT_EQ(s.modell.leertext(), text);
        EXPECT_EQ(s.modell.zeigtFilterZuruecksetzen(), !konto.postings.isEmpty());
    }
}

TEST(KontoseiteModell, NeueUmsaetzeBeiWachstumNichtBeimSchrumpfen)
{
    Seite s;
    // The posting was added on 12 May, after the account was last seen on 10 May, so "alt" is
    // highlighted, and showing the page reports b:1 as seen once.
    BankAccount k = girokonto("b:1", { umsatz("alt", lokal(2026, 5, 1), "-1") });
    k.lastSeen = lokal(2026, 5, 10).toUTC();
    k.postings[0].addedAt = lokal(2026, 5, 12).toUTC();
    s.zeige(k);
    EXPECT_EQ(s.modell.neueUmsaetze(), QSet<Umsatzkennung> { u"alt"_s });
    EXPECT_EQ(s.gesehen, QStringList { u"b:1"_s });

    // The store marks the account seen; the highlight stays.
    k.lastSeen = lokal(2026, 5, 13).toUTC();
    // The newer lastSeen arrives from the store after the page reported it; the highlight set on
    // showing is kept.
    s.modell.setzeKonto(k);
    EXPECT_EQ(s.modell.neueUmsaetze(), QSet<Umsatzkennung> { u"alt"_s });

    // A fetch brings two more.
    for (const char* id : { "n1", "n2" }) {
        Posting p = umsatz(id, lokal(2026, 5, 14), "-2");
        p.addedAt = lokal(2026, 5, 14, 10).toUTC();
        k.postings.append(p);
    }
    // Two postings added after lastSeen join the highlight, and the grown list reports the account
    // as seen a second time.
    s.modell.setzeKonto(k);
    EXPECT_EQ(s.modell.neueUmsaetze(), (QSet<Umsatzkennung> { u"alt"_s, u"n1"_s, u"n2"_s }));
    EXPECT_EQ(s.gesehen.size(), 2);

    // Removing one changes neither the highlight nor the seen mark.
    k.postings.removeLast();
    // The shrunk list still counts three highlighted postings, and no further seen report follows.
    s.modell.setzeKonto(k);
    EXPECT_EQ(s.modell.neueUmsaetze().size(), 3);
    EXPECT_EQ(s.gesehen.size(), 2);
}

TEST(KontoseiteModell, UnveraenderteUmsaetzeWerdenNichtNeuVorbereitet)
{
    Seite s;
    BankAccount k = girokonto("b:1", { umsatz("a", lokal(2026, 5, 1), "-1") });
    s.zeige(k);
    // The address of the model's Umsatzfilter shows whether it was built anew.
    const Umsatzfilter* vorher = &s.modell.umsatzfilter();
    k.balance = d("99");
    s.modell.setzeKonto(k); // the list is still shared
    EXPECT_EQ(&s.modell.umsatzfilter(), vorher);
    k.postings.append(umsatz("b", lokal(2026, 5, 2), "-1"));
    s.modell.setzeKonto(k);
    // Appending detaches the list from the model's copy, so a new filter is built that holds both
    // postings.
    EXPECT_NE(&s.modell.umsatzfilter(), vorher);
    EXPECT_EQ(s.modell.umsatzfilter().postings().size(), 2);
    // Postings the open has prepared already are taken as they are.
    const BankAccount anderes = girokonto("b:2", { umsatz("c", lokal(2026, 5, 3), "-2") });
    // A filter prepared ahead for the next account is used as the model's own object instead of a
    // new one.
    s.vorbereitet = std::make_shared<const Umsatzfilter>(anderes.postings, berlin);
    s.modell.setzeKonto(anderes);
    EXPECT_EQ(&s.modell.umsatzfilter(), s.vorbereitet.get());
}

// The page set to an account while hidden takes the period it will open with at once, so the
// list never filters the whole account first; a list equal in content but read anew (a second
// unlock) is prepared again without the postings being compared, and an unchanged one is not.
TEST(KontoseiteModell, VerborgenGesetztFiltertGleichImStandardzeitraum)
{
    Seite s;
    QList<P> perioden;
    // Records the period at each list change, so filtering even once with another period would
    // show up.
    QObject::connect(&s.modell, &KontoseiteModell::listeChanged, &s.modell,
        [&] { perioden.append(s.modell.filter().period); });
    const BankAccount k = girokonto("b:1",
        { umsatz("neu", lokal(2026, 5, 14, 10), "-5"), umsatz("alt", lokal(2023, 3, 1, 10), "-7") });
    // Set without showing the page; every list change must already use this year's period.
    s.modell.setzeKonto(k);
    ASSERT_FALSE(perioden.isEmpty());
    for (const P& p : perioden)
        EXPECT_EQ(p, P::currentYears(1));
    s.modell.erscheint();
    EXPECT_EQ(s.modell.filter().period, P::currentYears(1));
    // Only the posting of 14 May falls into this year; the one from 2023 stays filtered out.
    EXPECT_EQ(s.modell.sichtbareAnzahl(), 1);

    int geaendert = 0;
    QObject::connect(&s.modell, &KontoseiteModell::kontoChanged, &s.modell, [&] { ++geaendert; });
    const Umsatzfilter* vorher = &s.modell.umsatzfilter();
    // The same list object again emits no kontoChanged.
    s.modell.setzeKonto(k);
    EXPECT_EQ(geaendert, 0);
    BankAccount neuGelesen = k;
    // Built from iterators, the list is equal in content but has storage of its own. It counts as
    // a change without its postings being compared, and the new filter shares the new list.
    neuGelesen.postings = QList<Posting>(k.postings.cbegin(), k.postings.cend());
    s.modell.setzeKonto(neuGelesen);
    EXPECT_EQ(geaendert, 1);
    EXPECT_NE(&s.modell.umsatzfilter(), vorher);
    EXPECT_TRUE(s.modell.umsatzfilter().postings().isSharedWith(neuGelesen.postings));
    EXPECT_EQ(s.modell.sichtbareAnzahl(), 1);
    EXPECT_EQ(s.modell.filter().period, P::currentYears(1));
}

TEST(KontoseiteModell, Umsatzbefehle)
{
    using B = UIState::Umsatzbefehl;
    // The first posting names a counterparty, which the delete question below quotes.
    const QList<Posting> drei { umsatz("a", lokal(2026, 5, 1), "-1", false, "Bäcker"),
        umsatz("b", lokal(2026, 5, 2), "-2"), umsatz("c", lokal(2026, 5, 3), "-3") };
    Seite s;
    // On this account, made by kasse, one marked posting can be edited and deleted, unlike on the
    // girokonto account at the end of this test.
    s.zeige(kasse("o:1", drei));
    s.modell.setzeMarkiert({ u"a"_s, u"b"_s, u"c"_s });
    EXPECT_EQ(s.ui.markierte(), 3);

    s.ui.setzeUmsatzbefehl(B::kategorie(u"k1"_s));
    // The command is consumed once it runs, and the category goes to each of the three marked
    // postings, whose marks stay.
    EXPECT_FALSE(s.ui.umsatzbefehl());
    EXPECT_EQ(s.zugewiesen.size(), 3);
    EXPECT_EQ(s.modell.markiert().size(), 3);
    // A command without a category removes it: three more assignments, the last one without a
    // category.
    s.ui.setzeUmsatzbefehl(B::kategorie(std::nullopt));
    EXPECT_EQ(s.zugewiesen.size(), 6);
    EXPECT_FALSE(s.zugewiesen.last().second);

    // Two marked: neither edit nor delete.
    s.modell.setzeMarkiert({ u"a"_s, u"b"_s });
    s.ui.setzeUmsatzbefehl(B::loeschen());
    s.ui.setzeUmsatzbefehl(B::aendern());
    // Deleting and editing both need exactly one marked posting, so with two marks neither starts.
    EXPECT_FALSE(s.modell.umsatzZumLoeschen());
    EXPECT_FALSE(s.modell.umsatzfenster());

    s.modell.setzeMarkiert({ u"a"_s });
    s.ui.setzeUmsatzbefehl(B::loeschen());
    ASSERT_TRUE(s.modell.umsatzZumLoeschen());
    // The question gives the amount with a no-break space before € and names the counterparty.
    EXPECT_EQ(s.modell.loeschfrage(),
        u"Der Umsatz über -1,00\u00a0€ an Bäcker wird gelöscht und der Kontostand entsprechend zurückgerechnet."_s);
    // Confirming reports account and posting id and clears the pending delete.
    s.modell.bestaetigeLoeschen();
    ASSERT_EQ(s.geloescht.size(), 1);
    EXPECT_EQ(s.geloescht[0], std::make_pair(u"o:1"_s, u"a"_s));
    EXPECT_FALSE(s.modell.umsatzZumLoeschen());

    s.ui.setzeUmsatzbefehl(B::aendern());
    ASSERT_TRUE(s.modell.umsatzfenster());
    EXPECT_EQ(s.modell.umsatzfenster()->titel(), u"Umsatz ändern"_s);

    // Clearing the marks also sets the count in the UI state back to zero.
    s.ui.setzeUmsatzbefehl(B::markierungAufheben());
    EXPECT_TRUE(s.modell.markiert().isEmpty());
    EXPECT_EQ(s.ui.markierte(), 0);

    // On a fetched account one marked posting is neither edited nor deleted.
    Seite bank;
    bank.zeige(girokonto("b:1", drei));
    bank.modell.setzeMarkiert({ u"a"_s });
    bank.ui.setzeUmsatzbefehl(B::loeschen());
    bank.ui.setzeUmsatzbefehl(B::aendern());
    EXPECT_FALSE(bank.modell.umsatzZumLoeschen());
    EXPECT_FALSE(bank.modell.umsatzfenster());
}

TEST(KontoseiteModell, KontowechselLeertMarkierungenUndOffeneZeile)
{
    Seite s;
    s.zeige(girokonto("b:1", { umsatz("a", lokal(2026, 5, 1), "-1"), umsatz("b", lokal(2026, 5, 2), "-1") }));
    s.modell.setzeMarkiert({ u"a"_s, u"b"_s });
    // The click opens a row, which the account switch below must close.
    s.modell.klick(u"a"_s);
    EXPECT_EQ(s.ui.markierte(), 2);
    // Switching to another account clears marks and the open row. A command given afterwards finds
    // nothing marked and assigns nothing.
    s.modell.setzeKonto(girokonto("b:2", { umsatz("x", lokal(2026, 5, 1), "-1") }));
    EXPECT_TRUE(s.modell.markiert().isEmpty());
    EXPECT_FALSE(s.modell.offenerUmsatz());
    EXPECT_EQ(s.ui.markierte(), 0);
    s.ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(u"k"_s));
    EXPECT_TRUE(s.zugewiesen.isEmpty());
}

TEST(KontoseiteModell, BefehleOhneSichtbareSeiteGehenNichtVerloren)
{
    // A command or wish given while the page is off screen reaches no page: it is consumed at
    // once, so the same command given later (with the page back) is a change and runs.
    using B = UIState::Umsatzbefehl;
    Seite s;
    BankAccount giro = girokonto("10020030:1",
        { umsatz("a", lokal(2026, 5, 1), "-1"), umsatz("b", lokal(2026, 5, 2), "-2") });
    // A second account at the same bank code, so a transfer between the two is possible once the
    // page is back.
    s.modell.setzeAlleKonten({ giro, girokonto("10020030:2") });
    s.zeige(giro);
    s.modell.setzeMarkiert({ u"a"_s, u"b"_s });
    EXPECT_EQ(s.ui.markierte(), 2);

    // The page leaves the screen; its marks stay in the model but are no longer shown in the UI
    // state.
    s.modell.verschwindet();
    // The menus must not offer commands on postings of a page that is gone.
    EXPECT_EQ(s.ui.markierte(), 0);
    s.ui.setzeUmsatzbefehl(B::kategorie(u"k1"_s));
    // Consumed although no page acted on it, so the UI state holds no command.
    EXPECT_FALSE(s.ui.umsatzbefehl());
    EXPECT_TRUE(s.zugewiesen.isEmpty());
    s.ui.setzeAuftragswunsch(u"umbuchung"_s);
    EXPECT_FALSE(s.ui.auftragswunsch());
    EXPECT_FALSE(s.modell.auftragsfenster());

    s.modell.erscheint();
    // The marks return with the page, but commands given while away are not replayed.
    EXPECT_EQ(s.ui.markierte(), 2);
    // Coming back does not run what was given while away.
    EXPECT_TRUE(s.zugewiesen.isEmpty());
    EXPECT_FALSE(s.modell.auftragsfenster());
    s.ui.setzeUmsatzbefehl(B::kategorie(u"k1"_s));
    // The same command is now a change from the empty state and runs on both marked postings.
    EXPECT_EQ(s.zugewiesen.size(), 2);
    s.ui.setzeAuftragswunsch(u"umbuchung"_s);
    EXPECT_EQ(s.modell.auftragsfenster(), Zahlungsauftrag::Art::umbuchung);

    // A page without an account consumes them too.
    Seite leer;
    // A page that appears without an account also clears commands and wishes at once.
    leer.modell.erscheint();
    leer.ui.setzeUmsatzbefehl(B::markierungAufheben());
    EXPECT_FALSE(leer.ui.umsatzbefehl());
    leer.ui.setzeAuftragswunsch(u"ueberweisung"_s);
    EXPECT_FALSE(leer.ui.auftragswunsch());
}

TEST(KontoseiteModell, EditorSichertInsEigeneKonto)
{
    Seite s;
    s.zeige(kasse("o:1"));
    s.modell.umsatzErfassen();
    ASSERT_TRUE(s.modell.umsatzfenster());
    EXPECT_EQ(s.modell.umsatzfenster()->titel(), u"Umsatz erfassen"_s);
    // The selection moves on while the editor is open.
    s.modell.setzeKonto(kasse("o:2"));
    // Saved into o:1, where the editor was opened, not into o:2, which is selected now; saving
    // also closes the editor.
    s.modell.sichereUmsatz(umsatz("neu", lokal(2026, 5, 15), "-12.34"));
    ASSERT_EQ(s.erfasst.size(), 1);
    EXPECT_EQ(s.erfasst[0].first, u"o:1"_s);
    EXPECT_FALSE(s.modell.umsatzfenster());

    // A fetched account opens no editor.
    Seite bank;
    bank.zeige(girokonto());
    bank.modell.umsatzErfassen();
    // On a fetched account, neither adding a posting nor a double-click opens an editor.
    bank.modell.doppelklick(u"a"_s);
    EXPECT_FALSE(bank.modell.umsatzfenster());
}

TEST(KontoseiteModell, AuftragswunschWirdImmerVerbraucht)
{
    struct Fall
    {
        const char* name;
        BankAccount konto;
        QList<BankAccount> alle;
        const char* wunsch;
        std::optional<Zahlungsauftrag::Art> fenster;
        std::optional<QString> hinweis;
    };
    BankAccount giro = girokonto("10020030:1");
    BankAccount tagesgeld = girokonto("10020030:2");
    BankAccount ohneRecht = girokonto("10020030:3");
    // With only HKSAL and HKKAZ listed, the bank allows no payment from this account.
    ohneRecht.bankVorfaelle = QStringList { u"HKSAL"_s, u"HKKAZ"_s };
    // Hand-kept and closed accounts have no bank that could carry an order out.
    BankAccount kasse = girokonto("10020030:4");
    // Accounts marked offline or closed get the same notice as one whose bank allows no payment.
    kasse.offline = true;
    BankAccount aufgeloest = girokonto("10020030:5");
    aufgeloest.aufgeloest = true;
    const QList<Fall> faelle {
        { "Umbuchung möglich", giro, { giro, tagesgeld }, "umbuchung", Zahlungsauftrag::Art::umbuchung, {} },
        { "unbekannte Art", giro, { giro }, "scheck", {}, {} },
        { "keine Zahlung möglich", ohneRecht, { ohneRecht }, "ueberweisung", {}, u"Auftrag nicht möglich"_s },
        { "Bargeldkonto", kasse, { kasse, giro }, "ueberweisung", {}, u"Auftrag nicht möglich"_s },
        { "aufgelöstes Konto", aufgeloest, { aufgeloest, giro }, "ueberweisung", {}, u"Auftrag nicht möglich"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Seite s;
        s.modell.setzeAlleKonten(f.alle);
        s.zeige(f.konto);
        // Runs twice to show that the wish is consumed each time. Window and notice are reset
        // first, so the second round checks fresh results. An unknown kind opens nothing and gives
        // no notice.
        for (int mal = 0; mal < 2; ++mal) {
            s.modell.setzeAuftragsfenster(std::nullopt);
            s.modell.setzeHinweis(std::nullopt);
            s.ui.setzeAuftragswunsch(QString::fromUtf8(f.wunsch));
            EXPECT_FALSE(s.ui.auftragswunsch());
            EXPECT_EQ(s.modell.auftragsfenster(), f.fenster);
            EXPECT_EQ(s.modell.hinweis().has_value(), f.hinweis.has_value());
            if (f.hinweis) {
                EXPECT_EQ(s.modell.hinweis()->titel, *f.hinweis);
                EXPECT_EQ(s.modell.hinweis()->text, u"Von diesem Konto aus lassen sich keine Aufträge erteilen."_s);
            }
        }
    }
}

// The menu bar's wish follows the header's order menu kind by kind: an account whose bank
// allows standing orders only opens no transfer window.
TEST(KontoseiteModell, AuftragswunschFolgtDerRegelJeArt)
{
    BankAccount nurDauer = girokonto("10020030:6");
    // The bank lists HKCDE alone, so only standing orders are allowed.
    nurDauer.bankVorfaelle = QStringList { u"HKCDE"_s };
    Seite s;
    s.modell.setzeAlleKonten({ nurDauer });
    s.zeige(nurDauer);
    // Payments in general count as possible, although only one kind is.
    ASSERT_TRUE(s.modell.zahlungenMoeglich());
    for (const Zahlungsauftrag::Art art : Zahlungsauftrag::allCases<Zahlungsauftrag::Art>()) {
        SCOPED_TRACE(rawValue(art).toStdString());
        s.modell.setzeAuftragsfenster(std::nullopt);
        s.modell.setzeHinweis(std::nullopt);
        s.ui.setzeAuftragswunsch(rawValue(art));
        const bool erlaubt = art == Zahlungsauftrag::Art::dauerauftrag;
        EXPECT_EQ(s.modell.auftragMoeglich(art), erlaubt);
        EXPECT_EQ(s.modell.auftragsfenster(), erlaubt ? std::optional(art) : std::nullopt);
        ASSERT_EQ(s.modell.hinweis().has_value(), !erlaubt);
        // The notice names the refused kind between German quotation marks.
        if (!erlaubt)
            EXPECT_EQ(s.modell.hinweis()->text, u"„"_s + titel(art) + u"“ ist von diesem Konto aus nicht möglich."_s);
    }
}

TEST(KontoseiteModell, Auftragsmenue)
{
    BankAccount giro = girokonto("10020030:1");
    // The bank lists HKCCS, HKCUM and HKCDE; the second account lies at another bank code.
    giro.bankVorfaelle = QStringList { u"HKCCS"_s, u"HKCUM"_s, u"HKCDE"_s };
    BankAccount fremd = girokonto("99999999:1");
    Seite s;
    s.modell.setzeAlleKonten({ giro, fremd });
    s.zeige(giro);
    const auto menue = s.modell.auftragsMenue();
    EXPECT_EQ(menuetexte(menue),
        texte({ "Neue Überweisung", "Neue Umbuchung", "—", "Neue Überweisung in Fremdwährung", "Neuer Dauerauftrag",
            "Neues Lastschriftmandat" }));
    QList<bool> aktiv;
    for (const auto& e : menue) {
        if (e.art != Menueintrag::Art::trenner)
            aktiv.append(e.aktiv);
    }
    // No other account of the same bank; foreign currency and mandates not allowed by the bank.
    EXPECT_EQ(aktiv, (QList<bool> { true, false, false, true, false }));
    EXPECT_TRUE(s.modell.zahlungenMoeglich());
    // The first entry's action opens the transfer window directly.
    menue[0].aktion();
    EXPECT_EQ(s.modell.auftragsfenster(), Zahlungsauftrag::Art::ueberweisung);
}

// "Neue Umbuchung" is offered by the segment it is sent with (HKCCS): an account whose bank
// lists only HKCUM could never send it, one with HKCCS alone can.
TEST(KontoseiteModell, UmbuchungNachDemGesendetenVorfall)
{
    struct Fall
    {
        const char* was;
        std::optional<QStringList> vorfaelle;
        bool angeboten;
    };
    const QList<Fall> faelle {
        { "only HKCUM", QStringList { u"HKCUM"_s, u"HKSAL"_s }, false },
        { "HKCCS without HKCUM", QStringList { u"HKCCS"_s, u"HKSAL"_s }, true },
        { "both", QStringList { u"HKCCS"_s, u"HKCUM"_s }, true },
        { "nothing stored yet", std::nullopt, true },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        BankAccount giro = girokonto("10020030:1");
        // With no list stored, nothing rules the transfer out, so it is offered.
        giro.bankVorfaelle = f.vorfaelle;
        const BankAccount tagesgeld = girokonto("10020030:2");
        Seite s;
        s.modell.setzeAlleKonten({ giro, tagesgeld });
        s.zeige(giro);
        EXPECT_EQ(s.modell.auftragMoeglich(Zahlungsauftrag::Art::umbuchung), f.angeboten);
        // Index 1 is "Neue Umbuchung" in the menu order checked in the Auftragsmenue test.
        EXPECT_EQ(s.modell.auftragsMenue()[1].aktiv, f.angeboten);
        s.ui.setzeAuftragswunsch(rawValue(Zahlungsauftrag::Art::umbuchung));
        EXPECT_EQ(s.modell.auftragsfenster().has_value(), f.angeboten);
        EXPECT_EQ(s.modell.hinweis().has_value(), !f.angeboten);
    }
}

TEST(KontoseiteModell, DruckwunschUndKopieren)
{
    Seite s;
    const BankAccount k
        = girokonto("b:1", { umsatz("a", lokal(2026, 5, 1), "-1"), umsatz("b", lokal(2026, 5, 2), "-1") });
    s.ui.setzeDruckWunsch(u"b:1"_s);
    // The page comes on screen with the wish already set: printed once, and cleared.
    s.zeige(k);
    // The print runs as the page appears, and the wish is then cleared from the UI state.
    EXPECT_EQ(s.drucker.auszuege.size(), 1);
    EXPECT_FALSE(s.ui.druckWunsch());
    // A wish for another account stays set and prints nothing.
    s.ui.setzeDruckWunsch(u"b:9"_s);
    EXPECT_EQ(s.drucker.auszuege.size(), 1);
    EXPECT_EQ(s.ui.druckWunsch(), u"b:9"_s);
    // Cleared first, so the next wish for b:1 is a change from the empty state.
    s.ui.setzeDruckWunsch(std::nullopt);
    s.modell.setzeMarkiert({ u"b"_s });
    s.ui.setzeDruckWunsch(u"b:1"_s);
    ASSERT_EQ(s.drucker.auszuege.size(), 2);
    // With one posting marked, the printout holds that posting alone.
    EXPECT_EQ(s.drucker.auszuege[1].zeilen.size(), 1);

    BankAccount nummern = girokonto("b:2");
    // The IBAN carries surrounding white space, and the copy puts it trimmed on the clipboard.
    nummern.iban = u" DE02120300000000202051\n"_s;
    nummern.accountNumber = u"202051"_s;
    // With an empty BIC the menu offers only the IBAN and account number entries.
    nummern.bic = QString();
    s.modell.setzeKonto(nummern);
    const auto menue = s.modell.nummernMenue();
    EXPECT_EQ(menuetexte(menue), texte({ "IBAN kopieren", "Kontonummer kopieren" }));
    menue[0].aktion();
    EXPECT_EQ(s.kopiert, QStringList { u"DE02120300000000202051"_s });
    nummern.iban.reset();
    s.modell.setzeKonto(nummern);
    // Without an IBAN, the number line shows the account number.
    EXPECT_EQ(s.modell.nummernzeile(), u"202051"_s);
}

TEST(KontoseiteModell, Abrufhinweis)
{
    struct Fall
    {
        const char* name;
        bool aufgeloest;
        std::optional<QDateTime> zuletzt;
        bool mitUmsatz;
        QString text;
    };
    const QDateTime am = lokal(2026, 3, 7, 14, 5);
    const QList<Fall> faelle {
        { "aufgelöst, nie abgerufen", true, std::nullopt, false, u"Konto aufgelöst"_s },
        { "aufgelöst", true, am, false, u"Konto aufgelöst – zuletzt abgerufen: 7. März 2026"_s },
        { "nie, mit Umsätzen", false, std::nullopt, true, u"Noch nie abgerufen – Stand aus importierten Umsätzen"_s },
        { "nie", false, std::nullopt, false, u"Noch nie abgerufen"_s },
        { "abgerufen", false, am, false, u"Zuletzt abgerufen: 7. März 2026, 14:05"_s },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Seite s;
        // Only the "never fetched, with postings" case gets a posting, which changes its text to
        // name the imported postings.
        BankAccount k = girokonto("b:1", f.mitUmsatz ? QList<Posting> { umsatz("a", am, "-1") } : QList<Posting> {});
        k.aufgeloest = f.aufgeloest;
        if (f.zuletzt)
            k.lastUpdate = f.zuletzt->toUTC();
        s.zeige(k);
        EXPECT_EQ(s.modell.abrufHinweis(), f.text);
        EXPECT_EQ(s.modell.abrufFehlertext(), std::nullopt);
    }

    // The last fetch's outcome: an error the account holds, or nothing new.
    struct Ausgang
    {
        const char* name;
        std::optional<QDateTime> zuletzt;
        std::optional<QString> fehler;
        bool saldoTrotzFehler;
        // The lastUpdate that the session's last fetch without news left; none: it brought news.
        std::optional<QDateTime> ohneNeues;
        QString hinweis;
        std::optional<QString> fehlertext;
        QString leer;
    };
    const QString nieLeer = u"Für dieses Konto sind noch keine Umsätze abgerufen."_s;
    const QString gescheitertLeer
        = u"Der Abruf ist gescheitert, deshalb sind noch keine Umsätze da. Was die Bank gemeldet hat, steht oben."_s;
    const QString abgerufenLeer = u"Die Bank meldet für dieses Konto keine Umsätze im abrufbaren Zeitraum – der "
                                  u"Kontostand wurde von der Bank übermittelt."_s;
    // The cases show the pattern: a failure before any fetch changes the main notice, while a
    // later failure keeps the date and adds that the balance is older. "Nothing new" is added only
    // when the session's record matches this lastUpdate.
    const QList<Ausgang> ausgaenge {
        { "first fetch failed", std::nullopt, u"PIN falsch."_s, false, std::nullopt, u"Abruf gescheitert"_s,
            u"Der letzte Abruf ging schief: PIN falsch."_s, gescheitertLeer },
        { "a later fetch failed", am, u"PIN falsch."_s, false, std::nullopt,
            u"Zuletzt abgerufen: 7. März 2026, 14:05"_s,
            u"Der letzte Abruf ging schief: PIN falsch.\nDer Kontostand stammt vom Abruf davor."_s, abgerufenLeer },
        { "the postings refused, the balance came", am, u"Die Bank hat die Umsätze abgelehnt."_s, true, std::nullopt,
            u"Zuletzt abgerufen: 7. März 2026, 14:05"_s,
            u"Der letzte Abruf ging schief: Die Bank hat die Umsätze abgelehnt."_s, abgerufenLeer },
        { "nothing new", am, std::nullopt, false, am, u"Zuletzt abgerufen: 7. März 2026, 14:05 – nichts Neues"_s,
            std::nullopt, abgerufenLeer },
        { "nothing new in an earlier fetch", am, std::nullopt, false, am.addDays(-1),
            u"Zuletzt abgerufen: 7. März 2026, 14:05"_s, std::nullopt, abgerufenLeer },
        { "empty error text", std::nullopt, QString(), false, std::nullopt, u"Noch nie abgerufen"_s, std::nullopt,
            nieLeer },
    };
    for (const Ausgang& f : ausgaenge) {
        SCOPED_TRACE(f.name);
        Seite s;
        BankAccount k = girokonto("b:1");
        if (f.zuletzt)
            k.lastUpdate = f.zuletzt->toUTC();
        // The last case sets an empty error string, which the expectations treat like no error at
        // all.
        k.abrufFehler = f.fehler;
        // When the balance came despite the error, the error text omits the sentence about the
        // older balance.
        if (f.saldoTrotzFehler)
            k.saldoTrotzAbrufFehler = true;
        s.zeige(k);
        QSignalSpy spur(&s.modell, &KontoseiteModell::abrufChanged);
        // The session map also holds another account; only this account's entry, and only one
        // equal to its lastUpdate, adds "nichts Neues".
        if (f.ohneNeues)
            s.modell.setzeOhneNeues({ { k.id, f.ohneNeues->toUTC() }, { u"b:2"_s, am.toUTC() } });
        // Each call to setzeOhneNeues emits abrufChanged once, and the cases that skip it emit
        // nothing.
        EXPECT_EQ(spur.count(), f.ohneNeues ? 1 : 0);
        EXPECT_EQ(s.modell.abrufHinweis(), f.hinweis);
        EXPECT_EQ(s.modell.abrufFehlertext(), f.fehlertext);
        EXPECT_EQ(s.modell.leertext(), f.leer);
    }

    // Fetching: PayPal always, a bank account through the window's fetch, otherwise a notice.
    Seite s;
    BankAccount paypal = girokonto("pp:1");
    paypal.kontoart = u"PayPal"_s;
    s.zeige(paypal);
    // An account of this kind is fetched directly, and the recorded entry shows the route and the
    // account id.
    s.modell.abrufen();
    s.modell.setzeKonto(girokonto("b:1"));
    s.modell.abrufen();
    EXPECT_EQ(s.abgerufen, (QStringList { u"paypal:pp:1"_s, u"bank:b:1"_s }));
    // The kasse account offers no fetch and shows a notice instead.
    s.modell.setzeKonto(kasse());
    s.modell.abrufen();
    ASSERT_TRUE(s.modell.hinweis());
    EXPECT_EQ(s.modell.hinweis()->titel, u"Abruf noch nicht möglich"_s);
}

TEST(KontoseiteModell, Zeilenmenue)
{
    const QList<Posting> drei { umsatz("a", lokal(2026, 5, 1), "-1"), umsatz("b", lokal(2026, 5, 2), "-2"),
        umsatz("c", lokal(2026, 5, 3), "-3"), umsatz("d", lokal(2026, 5, 4), "-4") };
    Seite s;
    s.modell.setzeKategorien({ Category::neu(u"k1"_s, u"Miete"_s) });
    // On this account, made by kasse, the menu holds print, edit and delete, then "Keine
    // Kategorie" and each category, with separators between the groups.
    s.zeige(kasse("o:1", drei));
    EXPECT_EQ(menuetexte(s.modell.zeilenMenue(u"a"_s)),
        texte({ "Umsatz drucken …", "—", "Umsatz ändern …", "Umsatz löschen", "—", "Keine Kategorie", "—", "Miete" }));
    s.modell.setzeMarkiert({ u"a"_s, u"b"_s, u"c"_s });
    const auto markiert = s.modell.zeilenMenue(u"b"_s);
    // A right click on a marked row prints all marked postings, so the entry counts three.
    EXPECT_EQ(markiert[0].text, u"3 Umsätze drucken …"_s);
    EXPECT_TRUE(eintrag(markiert, u"Umsatz löschen"_s)->destruktiv);
    markiert[0].aktion();
    ASSERT_EQ(s.drucker.auszuege.size(), 1);
    EXPECT_EQ(s.drucker.auszuege[0].zeilen.size(), 3);
    // Each category entry shows the tag symbol in its category's colour; the others have no icon.
    const Anzeigefarbe miete = Category::neu(u"k1"_s, u"Miete"_s).color();
    // The expected colour is the category's display colour turned into a QColor from its red,
    // green and blue parts.
    EXPECT_EQ(eintrag(markiert, u"Miete"_s)->symbol,
        (Menuesymbol { u"tag.fill"_s, QColor(miete.rot, miete.gruen, miete.blau) }));
    EXPECT_FALSE(eintrag(markiert, u"Keine Kategorie"_s)->symbol);
    EXPECT_FALSE(markiert[0].symbol);
    // The category entries act on the clicked posting alone.
    eintrag(markiert, u"Miete"_s)->aktion();
    // Only the clicked posting b gets the category, although a and c are marked too.
    EXPECT_EQ(s.zugewiesen, (QList<std::pair<QString, std::optional<QString>>> { { u"b"_s, u"k1"_s } }));
    // An unmarked row prints itself only.
    const auto einzeln = s.modell.zeilenMenue(u"d"_s);
    // An unmarked row prints itself alone, but while others are marked the menu still offers to
    // clear the marks.
    EXPECT_EQ(einzeln[0].text, u"Umsatz drucken …"_s);
    EXPECT_TRUE(eintrag(einzeln, u"Markierung aufheben"_s));

    Seite bank;
    bank.zeige(girokonto("b:1", drei));
    // On a fetched account there is no edit or delete, and with no categories set the list after
    // the last separator is empty.
    EXPECT_EQ(menuetexte(bank.modell.zeilenMenue(u"a"_s)), texte({ "Umsatz drucken …", "—", "Keine Kategorie", "—" }));
}

TEST(KontoseiteModell, Kontoauszug)
{
    // Balance 100 today; pending -7; on 14 May -10 (hidden by the search) and -20; on 12 May +5.
    QList<Posting> umsaetze { umsatz("v", lokal(2026, 5, 15, 8), "-7", true, "Tankstelle"),
        umsatz("m1", lokal(2026, 5, 14, 9), "-10", false, "Kiosk"),
        umsatz("m2", lokal(2026, 5, 14, 10), "-20", false, "Laden"),
        umsatz("m3", lokal(2026, 5, 12, 10), "5", false, "Laden") };
    // The IBAN and category of m2 show up in its printed row.
    umsaetze[2].counterpartyIBAN = u"DE02120300000000202051"_s;
    umsaetze[2].categoryID = u"k1"_s;
    umsaetze[3].currencyCode = u"USD"_s; // printed under its own currency, never added to the euros
    BankAccount k = girokonto("12030000:1", umsaetze);
    k.productName = u"Girokonto Plus"_s;
    k.bic = std::nullopt;

    Seite s;
    s.einstellungen.setzen(PostingFilter::standardzeitraumSchluessel, 0);
    s.modell.setzeKategorien({ Category::neu(u"k1"_s, u"Einkauf"_s) });
    s.zeige(k);
    // Without a selection, every posting the filter shows is printed, in list order with the
    // newest first.
    const KontoDruck::Auszug alle = s.modell.auszug(std::nullopt);
    ASSERT_EQ(alle.zeilen.size(), 4);
    EXPECT_TRUE(alle.zeilen[0].vorgemerkt);
    // A pending posting carries no balance.
    EXPECT_FALSE(alle.zeilen[0].saldo);
    EXPECT_EQ(alle.zeilen[1].empfaenger, u"Laden"_s);
    // The newest booked row carries today's balance of 100. Going back, each older row adds back
    // the amount of the row after it: 100 − (−20) = 120 for m1, then 120 − (−10) = 130 for m3.
    EXPECT_EQ(alle.zeilen[1].saldo, d("100"));
    // The IBAN is printed in groups of four.
    EXPECT_EQ(alle.zeilen[1].gegenkonto, u"DE02 1203 0000 0000 2020 51"_s);
    EXPECT_EQ(alle.zeilen[1].kategorie, u"Einkauf"_s);
    EXPECT_EQ(alle.zeilen[2].saldo, d("120"));
    EXPECT_EQ(alle.zeilen[3].saldo, d("130"));
    EXPECT_EQ(alle.zeilen[3].waehrung, u"USD"_s);
    // The period runs from the oldest to the newest posting shown, the pending one included.
    EXPECT_EQ(alle.zeitraum, u"12.05.2026 bis 15.05.2026"_s);
    // With no directory entry, the account's product name stands in the bank line and no BIC is
    // printed.
    EXPECT_EQ(alle.bank, u"Girokonto Plus"_s);
    EXPECT_FALSE(alle.bic);
    EXPECT_EQ(alle.kontostand, d("100"));
    EXPECT_EQ(alle.gedrucktAm, s.jetzt);
    EXPECT_EQ(alle.optionen, (KontoDruck::Optionen { true, false, true, true, true, true, false }));

    // Only the older posting of 14 May: the newer one still lowers its balance.
    const auto eine = s.modell.auszug(QSet<QString> { u"m1"_s });
    ASSERT_EQ(eine.zeilen.size(), 1);
    // Printed alone, m1 keeps the balance it had in the full list, because m2, which comes after
    // it, still counts.
    EXPECT_EQ(eine.zeilen[0].saldo, d("120"));
    EXPECT_EQ(eine.zeitraum, u"1 ausgewählter Umsatz, 14.05.2026 bis 14.05.2026"_s);
    // An empty selection names zero selected postings and no date range.
    EXPECT_EQ(
        s.modell.auszug(QSet<QString> {}).zeitraum, u"0 ausgewählte Umsätze, keine Umsätze im gewählten Filter"_s);

    // Marked but hidden by the filter: not printed.
    PostingFilter f;
    f.searchText = u"Laden"_s;
    s.modell.setzeFilter(f);
    // The search keeps only m2, so of the two marked postings one is printed.
    EXPECT_EQ(s.modell.auszug(QSet<QString> { u"m1"_s, u"m2"_s }).zeilen.size(), 1);

    // The bank directory names bank and BIC when it knows the bank code.
    BankDirectory verzeichnis;
    verzeichnis.banken.insert(
        u"12030000"_s, BankInfo { u"12030000"_s, u"Deutsche Kreditbank"_s, u"Berlin"_s, u"BYLADEM1001"_s, {} });
    s.modell.setzeVerzeichnis(verzeichnis);
    const auto mitBank = s.modell.auszug(std::nullopt);
    // Found under the bank code at the front of the account id, the entry gives bank name, town
    // and BIC.
    EXPECT_EQ(mitBank.bank, u"Deutsche Kreditbank, Berlin"_s);
    EXPECT_EQ(mitBank.bic, u"BYLADEM1001"_s);
}

TEST(Filterleiste, Anordnungswahl)
{
    using A = Anordnung;
    const QList<int> breiten { 900, 700, 600, 500, 0 };
    const QList<std::pair<int, A>> faelle { { 1000, A::einzeilig }, { 900, A::einzeilig }, { 899, A::einzeiligKnapp },
        { 650, A::einzeiligOhneBeschriftung }, { 550, A::zweizeilig }, { 100, A::dreizeilig } };
    for (const auto& [verfuegbar, erwartet] : faelle) {
        SCOPED_TRACE(verfuegbar);
        // The first arrangement whose width fits is chosen. 1000 and 900 fit one row, while at 899
        // only 700 fits, giving einzeiligKnapp. 650 gives einzeiligOhneBeschriftung and 550 gives
        // zweizeilig. An arrangement no narrower than the one that stopped fitting is skipped: in
        // {900, 950, …}, 950 is skipped, so 650 lands on 600.
        EXPECT_EQ(waehleAnordnung(verfuegbar, breiten), erwartet);
    }
    // An arrangement no narrower than the one that stopped fitting is skipped.
    EXPECT_EQ(waehleAnordnung(650, { 900, 950, 600, 500, 0 }), A::einzeiligOhneBeschriftung);

    // Narrowing from wide to nothing, the arrangements in the order they come. With the search
    // closed two rows with labels are wider than one row without and are passed over; with the
    // search open the row without labels is the wider one, and two rows come after it.
    const QList<std::pair<QList<int>, QList<A>>> wege {
        { { 900, 700, 600, 500, 0 }, { A::einzeilig, A::einzeiligKnapp, A::einzeiligOhneBeschriftung, A::zweizeilig,
                                         A::dreizeilig } },
        { { 860, 700, 470, 640, 0 }, { A::einzeilig, A::einzeiligKnapp, A::einzeiligOhneBeschriftung, A::dreizeilig } },
        { { 1010, 860, 630, 610, 0 }, { A::einzeilig, A::einzeiligKnapp, A::einzeiligOhneBeschriftung, A::zweizeilig,
                                          A::dreizeilig } },
        { { 900, 950, 600, 600, 0 }, { A::einzeilig, A::einzeiligOhneBeschriftung, A::dreizeilig } },
        { { 0, 0, 0, 0, 0 }, { A::einzeilig } },
    };
    for (const auto& [breiten, erwartet] : wege) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>(breiten.begin(), breiten.end())));
        QList<A> folge;
        // Sweeps from 1200 down to 0 and records each change. In {860, 700, 470, 640, 0},
        // zweizeilig needs 640, which is no less than 470, so it is passed over. When every width
        // is 0, one row always fits.
        for (int verfuegbar = 1200; verfuegbar >= 0; --verfuegbar) {
            const A a = waehleAnordnung(verfuegbar, breiten);
            if (folge.isEmpty() || folge.last() != a)
                folge.append(a);
        }
        EXPECT_EQ(folge, erwartet);
    }
}

TEST(Filterleiste, Suchzustand)
{
    // Whether the field counts as open depends on the explicit state and the text. Any text shows
    // it open. Losing focus with text keeps it open, losing it with no text closes it, and beenden
    // closes it even after oeffnen.
    Suchzustand z;
    EXPECT_FALSE(z.offen(QString()));
    EXPECT_TRUE(z.offen(u"alt"_s)); // text kept by the page shows the field open
    z.oeffnen();
    EXPECT_TRUE(z.offen(QString()));
    z.fokusVerloren(u"Miete"_s);
    EXPECT_TRUE(z.offen(u"Miete"_s));
    z.fokusVerloren(QString());
    EXPECT_FALSE(z.offen(QString()));
    z.oeffnen();
    z.beenden();
    EXPECT_FALSE(z.offen(QString()));
}

// The own-account, standing-order and foreign-currency windows in the program as main()
// composes it, on a real store in a temporary folder: the menu bar and the header's order menu
// open them with the account preselected; "Weiter" stores, then hands to the bank, then closes;
// a foreign-currency order is only kept; Escape saves nothing; a new parameter text of the bank
// changes the offered rhythms at once.

#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/FalscheBankaktionen.h"
#include "support/TestSupport.h"
#include "ui/account/Kontoseite.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/common/IbanFeld.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/orders/DauerauftragFenster.h"
#include "ui/orders/FremdwaehrungFenster.h"
#include "ui/orders/UeberweisungFenster.h"
#include "ui/orders/UmbuchungFenster.h"
#include "model/Vorlage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

const QString afBlz = u"12030000"_s;

BankAccount afKonto(const QString& nummer, const QString& name, const QString& iban)
{
    BankAccount a = BankAccount::neu(afBlz, nummer, name);
    a.iban = iban;
    a.accountNumber = nummer;
    return a;
}

const BankAccount afGiro = afKonto(u"1"_s, u"Giro"_s, u"DE02120300000000202051"_s);
const BankAccount afTagesgeld = afKonto(u"130"_s, u"Tagesgeld"_s, u"DE60120300000000000130"_s);

// The rent transfer kept as a template, from the giro account.
Vorlage afMiete()
{
    Vorlage v;
    v.name = u"Miete"_s;
    v.auftrag.art = Zahlungsauftrag::Art::ueberweisung;
    v.auftrag.kontoID = afGiro.id;
    v.auftrag.empfaenger = u"Vermieterin"_s;
    v.auftrag.iban = u"DE89370400440532013000"_s;
    v.auftrag.betrag = d("750");
    v.auftrag.zweck = u"Miete"_s;
    return v;
}

class AuftragsfensterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        o.emplace();
        // The bank records what reaches it and whether the store held the order by then.
        bank.beimErteilen = [this](const Zahlungsauftrag& a) {
            const auto& gespeichert = o->store().auftraege();
            schritte.append(std::any_of(gespeichert.begin(), gespeichert.end(),
                                [&](const Zahlungsauftrag& g) { return g.id == a.id; })
                    ? u"erteile nach speichern"_s
                    : u"erteile"_s);
        };
        programm.emplace(Programm::Eingaben { .store = o->store(),
            .einstellungen = o->einstellungen,
            .schluesselbund = o->schluesselbund,
            .ui = &ui,
            .bankaktionen = &bank });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
        warte(o->store().lege(afGiro));
        waehle(afGiro);
        if (HasFatalFailure())
            return;
        // A second account of the bank, added while the page shows the first, makes the
        // transfer between the two possible at once.
        warte(o->store().lege(afTagesgeld));
    }

    void TearDown() override
    {
        if (o)
            warte(o->store().save(AccountStore::Speicherart::nebenbei));
        programm.reset();
    }

    Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }
    Kontoseite& seite() { return *bereich().kontoseite(); }

    void waehle(const BankAccount& konto)
    {
        bereich().zustand().setzeSelection(SidebarItem::account(konto.id));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return seite().isVisible() && seite().modell().hatKonto() && seite().modell().konto().id == konto.id;
        }));
    }

    // Files the template and shows its page, on which its transfer window opens.
    void zeigeVorlage(const Vorlage& v)
    {
        warte(o->store().lege(v));
        bereich().zustand().setzeSelection(SidebarItem::vorlage(v.id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return programm->vorlagensteuerung().vorlagenfenster() != nullptr; }));
    }

    template <class F> F* offen()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return qobject_cast<F*>(seite().dialog(u"auftrag"_s)) != nullptr; }, 5'000));
        F* f = qobject_cast<F*>(seite().dialog(u"auftrag"_s));
        if (f)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }

    // The window of the menu command with a payee, a German IBAN and an amount typed in.
    template <class F>
    F* mitEmpfaenger(Menubefehle::Befehl befehl, const QString& text, const QString& empfaenger, const QString& betrag)
    {
        menue(befehl, text);
        F* f = offen<F>();
        if (!f)
            return nullptr;
        QTest::keyClicks(f->empfaengerFeld()->feld(), empfaenger);
        QTest::keyClicks(f->ibanFeld(), u"DE89370400440532013000"_s);
        QTest::keyClicks(f->betragFeld(), betrag);
        return f;
    }

    bool zu()
    {
        return QTest::qWaitFor([&] { return seite().dialog(u"auftrag"_s) == nullptr; });
    }

    void menue(Menubefehle::Befehl befehl, const QString& text)
    {
        QAction* a = programm->hauptfenster().menues()->aktion(befehl);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), text);
        a->trigger();
    }

    UIState ui;
    std::optional<OffenerStore> o;
    test::FalscheBankaktionen bank;
    QList<Zahlungsauftrag>& erteilt = bank.erteilt;
    std::optional<Programm> programm;
    QStringList schritte;
};

} // namespace

// The menu bar and the header's order menu open the three windows for the selected account.
TEST_F(AuftragsfensterTest, MenusOpenTheWindows)
{
    if (HasFatalFailure())
        return;
    menue(Menubefehle::Befehl::neueUmbuchung, u"Neue Umbuchung …"_s);
    auto* u = offen<UmbuchungFenster>();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->kopf()->quelle(), std::optional<QString>(afGiro.id));
    EXPECT_EQ(u->modell().ziel, std::optional<QString>(afTagesgeld.id));
    QTest::keyClick(u, Qt::Key_Escape);
    ASSERT_TRUE(zu());

    menue(Menubefehle::Befehl::neuerDauerauftrag, u"Neuer Dauerauftrag …"_s);
    auto* d = offen<DauerauftragFenster>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->kopf()->quelle(), std::optional<QString>(afGiro.id));
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_TRUE(zu());

    menue(Menubefehle::Befehl::neueFremdwaehrung, u"Neue Überweisung in Fremdwährung …"_s);
    auto* f = offen<FremdwaehrungFenster>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kopf()->quelle(), std::optional<QString>(afGiro.id));
    QTest::keyClick(f, Qt::Key_Escape);
    ASSERT_TRUE(zu());

    auto* kopfknopf = seite().findChild<QToolButton*>(u"kopfAuftrag"_s);
    ASSERT_TRUE(kopfknopf);
    const QStringList titel { u"Neue Umbuchung"_s, u"Neuer Dauerauftrag"_s, u"Neue Überweisung in Fremdwährung"_s };
    for (const QString& t : titel) {
        SCOPED_TRACE(t.toStdString());
        QAction* eintrag = nullptr;
        for (QAction* a : kopfknopf->menu()->actions())
            if (a->text() == t)
                eintrag = a;
        ASSERT_TRUE(eintrag);
        ASSERT_TRUE(eintrag->isEnabled());
        eintrag->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seite().dialog(u"auftrag"_s) != nullptr; }));
        auto* fenster = qobject_cast<Auftragsdialog*>(seite().dialog(u"auftrag"_s));
        ASSERT_TRUE(fenster);
        EXPECT_EQ(fenster->findChild<AuftragsKopf*>()->quelle(), std::optional<QString>(afGiro.id));
        QTest::keyClick(fenster, Qt::Key_Escape);
        ASSERT_TRUE(zu());
    }
    EXPECT_TRUE(o->store().auftraege().isEmpty()) << "Escape saves nothing";
    EXPECT_TRUE(schritte.isEmpty());
}

// Own-account transfer and new standing order: "Weiter" stores the order, then hands it to the
// bank, then the window closes.
TEST_F(AuftragsfensterTest, WeiterStoresThenSends)
{
    if (HasFatalFailure())
        return;
    menue(Menubefehle::Befehl::neueUmbuchung, u"Neue Umbuchung …"_s);
    auto* u = offen<UmbuchungFenster>();
    ASSERT_TRUE(u);
    QTest::keyClicks(u->betragFeld(), u"250,00"_s);
    u->fusszeile()->rechterKnopf()->click();
    ASSERT_TRUE(zu());
    ASSERT_EQ(erteilt.size(), 1);
    EXPECT_EQ(schritte, QStringList { u"erteile nach speichern"_s });
    EXPECT_EQ(erteilt.front().art, Zahlungsauftrag::Art::umbuchung);
    EXPECT_EQ(erteilt.front().zielkontoID, afTagesgeld.id);
    EXPECT_EQ(erteilt.front().betrag, d("250"));

    auto* d = mitEmpfaenger<DauerauftragFenster>(
        Menubefehle::Befehl::neuerDauerauftrag, u"Neuer Dauerauftrag …"_s, u"Hausverwaltung"_s, u"750"_s);
    ASSERT_TRUE(d);
    QPushButton* weiter = d->fusszeile()->rechterKnopf();
    EXPECT_EQ(weiter->text(), u"Weiter"_s);
    ASSERT_TRUE(weiter->isEnabled());
    weiter->click();
    ASSERT_TRUE(zu());
    ASSERT_EQ(erteilt.size(), 2);
    EXPECT_EQ(schritte.last(), u"erteile nach speichern"_s);
    EXPECT_EQ(erteilt.last().art, Zahlungsauftrag::Art::dauerauftrag);
    EXPECT_EQ(erteilt.last().kontoID, afGiro.id);
    EXPECT_EQ(o->store().auftraege().size(), 2);
}

// A foreign-currency order is stored only after "Im Ausgangskorb speichern"; nothing is sent.
TEST_F(AuftragsfensterTest, ForeignCurrencyOnlyKept)
{
    if (HasFatalFailure())
        return;
    menue(Menubefehle::Befehl::neueFremdwaehrung, u"Neue Überweisung in Fremdwährung …"_s);
    auto* f = offen<FremdwaehrungFenster>();
    ASSERT_TRUE(f);
    QTest::keyClicks(f->empfaengerFeld()->feld(), u"Hotel Alpina"_s);
    QTest::keyClicks(f->kontoFeld(), u"CH9300762011623852957"_s);
    QTest::keyClicks(f->bicFeld(), u"UBSWCHZH80A"_s);
    QTest::keyClicks(f->betragFeld(), u"120"_s);
    f->landWahl()->setCurrentIndex(f->landWahl()->findData(u"CH"_s));
    Q_EMIT f->landWahl()->activated(f->landWahl()->currentIndex());
    f->waehrungWahl()->setCurrentIndex(f->waehrungWahl()->findData(u"CHF"_s));
    Q_EMIT f->waehrungWahl()->activated(f->waehrungWahl()->currentIndex());
    ASSERT_TRUE(f->modell().vollstaendig());
    EXPECT_FALSE(f->fusszeile()->rechterKnopf()->isEnabled());
    f->fusszeile()->rechterKnopf()->click();
    EXPECT_TRUE(o->store().auftraege().isEmpty());
    f->ausgangskorbSchalter()->setChecked(true);
    f->fusszeile()->rechterKnopf()->click();
    ASSERT_TRUE(zu());
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().auftraege().size() == 1; }));
    EXPECT_EQ(o->store().auftraege().front().art, Zahlungsauftrag::Art::fremdwaehrung);
    EXPECT_EQ(o->store().auftraege().front().waehrung, u"CHF"_s);
    EXPECT_TRUE(erteilt.isEmpty());
}

// The standing-order window reads the bank's parameters from the program's settings, afresh.
TEST_F(AuftragsfensterTest, BankParametersChangeTheOfferedRhythmsAtOnce)
{
    if (HasFatalFailure())
        return;
    menue(Menubefehle::Befehl::neuerDauerauftrag, u"Neuer Dauerauftrag …"_s);
    auto* d = offen<DauerauftragFenster>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rhythmusWahl()->count(), 6);
    o->einstellungen.setzen(u"dauerauftrag."_s + afBlz, u"1,3;15,1;;"_s);
    EXPECT_EQ(d->rhythmusWahl()->count(), 2);
    EXPECT_EQ(d->rhythmusWahl()->toolTip(), u"Dieses Haus führt keine wöchentlichen Daueraufträge"_s);
    EXPECT_EQ(d->tagWahl()->count(), 2);
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_TRUE(zu());
}

// At the smallest window size the template page shows the whole transfer window: the main
// window widens while the page is shown, the page has no sideways scroll bar, and the window
// can be made small again once the page is gone.
TEST_F(AuftragsfensterTest, VorlagenseiteZeigtDasGanzeFenster)
{
    Hauptfenster& haupt = programm->hauptfenster();
    haupt.resize(820, 560);
    const Vorlage v = afMiete();
    ASSERT_NO_FATAL_FAILURE(zeigeVorlage(v));
    auto* seite = qobject_cast<QScrollArea*>(programm->vorlagensteuerung().vorlagenseite());
    ASSERT_TRUE(seite);
    QDialog* fenster = programm->vorlagensteuerung().vorlagenfenster();
    // The main window widens when the layout catches up, which may take a while on a busy machine.
    test::warteBis([&] { return haupt.width() >= haupt.minimumSizeHint().width() && haupt.width() > 820; }, 30'000);
    EXPECT_FALSE(seite->horizontalScrollBar()->isVisible());
    const QRect imBild(fenster->mapTo(seite->viewport(), QPoint(0, 0)), fenster->size());
    EXPECT_GE(imBild.left(), 0);
    EXPECT_LE(imBild.right(), seite->viewport()->width());
    // The page itself ends inside the main window, not beyond its right edge.
    EXPECT_LE(seite->mapTo(&haupt, QPoint(seite->width(), 0)).x(), haupt.width());

    // The floor drops once the layout has caught up with the account page, which takes longer
    // on a busy machine than any fixed pause.
    waehle(afGiro);
    EXPECT_TRUE(test::warteBis([&] { return haupt.minimumWidth() == 820; }, 30'000)) << haupt.minimumWidth();
    haupt.resize(820, 560);
    EXPECT_TRUE(test::warteBis([&] { return haupt.width() == 820; })) << haupt.width();
}

// The transfer window on a template's page, as it ships: it opens in save mode (a template's
// window offers no send), and its button files a copy of the order in the outbox under an id of
// its own; the bank gets nothing, and the template stays as it was.
TEST_F(AuftragsfensterTest, DasFensterDerVorlagenseiteLegtEineKopieAb)
{
    if (HasFatalFailure())
        return;
    const Vorlage v = afMiete();
    ASSERT_NO_FATAL_FAILURE(zeigeVorlage(v));
    auto* fenster = qobject_cast<Auftragsdialog*>(programm->vorlagensteuerung().vorlagenfenster());
    ASSERT_TRUE(fenster);
    QPushButton* knopf = fenster->findChild<AuftragsFusszeile*>()->rechterKnopf();
    EXPECT_EQ(knopf->text(), u"Speichern"_s);
    ASSERT_TRUE(knopf->isEnabled());
    for (int mal = 1; mal <= 2; ++mal) {
        knopf->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().auftraege().size() == mal; }));
    }
    const QList<Zahlungsauftrag> abgelegt = o->store().auftraege();
    EXPECT_NE(abgelegt[0].id, abgelegt[1].id);
    for (const Zahlungsauftrag& z : abgelegt) {
        EXPECT_NE(z.id, v.auftrag.id);
        EXPECT_EQ(z.empfaenger, u"Vermieterin"_s);
        EXPECT_EQ(z.betrag, d("750"));
    }
    EXPECT_TRUE(erteilt.isEmpty());
    EXPECT_TRUE(schritte.isEmpty());
    EXPECT_EQ(o->store().vorlagen(), QList<Vorlage> { v });
}

// Every way to the bank ends at the one bank the program was given: the account page's fetch
// and its transfer window, the outbox's send, the window of a template (its send hands the bank
// the copy it filed) and the window of a standing order held at the bank (its change).
TEST_F(AuftragsfensterTest, JederWegZurBankEndetBeiDerselbenBank)
{
    if (HasFatalFailure())
        return;
    // The account page's fetch button.
    auto* abrufen = seite().findChild<QToolButton*>(u"kopfAbrufen"_s);
    ASSERT_TRUE(abrufen);
    abrufen->click();
    ASSERT_EQ(bank.abgerufen.size(), 1);
    ASSERT_EQ(bank.abgerufen[0].size(), 1);
    EXPECT_EQ(bank.abgerufen[0][0].id, afGiro.id);

    // The account page's transfer window keeps the order, then sends it.
    auto* u = mitEmpfaenger<UeberweisungFenster>(
        Menubefehle::Befehl::neueUeberweisung, u"Neue Überweisung …"_s, u"Stadtwerke"_s, u"49,90"_s);
    ASSERT_TRUE(u);
    ASSERT_TRUE(u->fusszeile()->rechterKnopf()->isEnabled());
    u->fusszeile()->rechterKnopf()->click();
    ASSERT_TRUE(zu());
    ASSERT_EQ(erteilt.size(), 1);
    EXPECT_EQ(erteilt[0].empfaenger, u"Stadtwerke"_s);
    EXPECT_EQ(erteilt[0].betrag, d("49.90"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().ausgangskorb().size() == 1; }));

    // The outbox's row sends the same order again.
    bereich().zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::ausgangskorb));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bereich().auftragsliste() && bereich().detail()->currentWidget() == bereich().auftragsliste(); }));
    QWidget* zeile = bereich().auftragsliste()->zeile(erteilt[0].id);
    ASSERT_TRUE(zeile);
    QTest::mouseClick(zeile->findChild<QToolButton*>(u"abschicken"_s), Qt::LeftButton);
    ASSERT_EQ(erteilt.size(), 2);
    EXPECT_EQ(erteilt[1].id, erteilt[0].id);

    // The window of a template saves a copy before it sends, and the bank gets that copy.
    const Vorlage v = afMiete();
    warte(o->store().lege(v));
    const Auftragsargumente ausVorlage = programm->auftragssteuerung().auftragsargumente(v.auftrag, true, {});
    ASSERT_TRUE(ausVorlage.absenden);
    ausVorlage.speichern(*ausVorlage.vorlage);
    ausVorlage.absenden(*ausVorlage.vorlage);
    ASSERT_EQ(erteilt.size(), 3);
    EXPECT_NE(erteilt[2].id, v.auftrag.id);
    EXPECT_EQ(erteilt[2].empfaenger, u"Vermieterin"_s);
    EXPECT_TRUE(bank.geaendert.isEmpty());

    // The window of a standing order held at the bank, opened from the planned orders, changes
    // it there.
    Zahlungsauftrag gehalten;
    gehalten.kontoID = afGiro.id;
    gehalten.art = Zahlungsauftrag::Art::dauerauftrag;
    gehalten.empfaenger = u"Hausverwaltung"_s;
    gehalten.iban = u"DE89370400440532013000"_s;
    gehalten.betrag = d("800");
    gehalten.rhythmus = Zahlungsauftrag::Rhythmus::monatlich;
    gehalten.bankauftrag = u"ORDER-7"_s;
    warte(o->store().legeInAusgangskorb(gehalten));
    bereich().zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::geplant));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return bereich().auftragsliste() && bereich().detail()->currentWidget() == bereich().auftragsliste()
            && bereich().auftragsliste()->zeile(gehalten.id);
    }));
    zeile = bereich().auftragsliste()->zeile(gehalten.id);
    QTest::mouseDClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() / 2, zeile->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) != nullptr; }));
    auto* dauerauftrag = qobject_cast<DauerauftragFenster*>(bereich().dialog(u"auftragBearbeiten"_s));
    ASSERT_TRUE(dauerauftrag);
    QLineEdit* betrag = dauerauftrag->betragFeld();
    betrag->selectAll();
    QTest::keyClicks(betrag, u"850"_s);
    QPushButton* knopf = dauerauftrag->fusszeile()->rechterKnopf();
    ASSERT_TRUE(knopf->isEnabled());
    knopf->click();
    ASSERT_EQ(bank.geaendert.size(), 1);
    EXPECT_EQ(bank.geaendert[0].bankauftrag, std::optional<QString>(u"ORDER-7"_s));
    EXPECT_EQ(bank.geaendert[0].betrag, d("850"));
    EXPECT_EQ(erteilt.size(), 3);
    EXPECT_TRUE(bank.geloescht.isEmpty());
}

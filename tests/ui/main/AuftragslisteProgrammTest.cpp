// The outbox and planned-orders pages in the program as main() composes it, on a real store in
// a temporary folder: the rows follow the store, a direct debit is listed but never sent, the
// pencil opens the order's window, a delete reaches the store, and a held standing order
// reaches the bank-delete hook only once confirmed.

#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/FalscheBankaktionen.h"
#include "support/TestSupport.h"
#include "ui/main/ContentView.h"
#include "ui/main/Auftragssteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Programm.h"
#include "ui/orders/AuftragsListe.h"
#include "ui/sidebar/SidebarItem.h"

#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QStackedWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

BankAccount alpKonto()
{
    BankAccount a = BankAccount::neu(u"12030000"_s, u"1"_s, u"Giro"_s);
    a.iban = u"DE02120300000000202051"_s;
    a.accountNumber = u"1"_s;
    return a;
}

Zahlungsauftrag alpAuftrag(const QString& empfaenger, Zahlungsauftrag::Art art, const QString& betrag)
{
    Zahlungsauftrag z;
    z.kontoID = alpKonto().id;
    z.empfaenger = empfaenger;
    z.iban = u"DE89370400440532013000"_s;
    z.betrag = *Decimal::parse(betrag);
    z.art = art;
    return z;
}

class AuftragslisteProgrammTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        o.emplace();
        // What the program's pages and windows ask of the bank is recorded, and goes no further.
        programm.emplace(Programm::Eingaben { .store = o->store(),
            .einstellungen = o->einstellungen,
            .schluesselbund = o->schluesselbund,
            .ui = &ui,
            .bankaktionen = &bank });
        programm->hauptfenster().resize(1100, 700);
        programm->zeige();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&programm->hauptfenster()));
        warte(o->store().lege(alpKonto()));
    }

    void TearDown() override
    {
        if (o)
            warte(o->store().save(AccountStore::Speicherart::nebenbei));
        programm.reset();
    }

    Hauptbereich& bereich() { return *programm->hauptfenster().inhalt()->inhalt(); }

    AuftragsListe* zeige(SidebarItem::Art art)
    {
        bereich().zustand().setzeSelection(SidebarItem::nur(art));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return bereich().auftragsliste() && bereich().detail()->currentWidget() == bereich().auftragsliste();
        }));
        return bereich().auftragsliste();
    }

    std::optional<OffenerStore> o;
    UIState ui;
    test::FalscheBankaktionen bank;
    std::optional<Programm> programm;
};

TEST_F(AuftragslisteProgrammTest, AusgangskorbListetSendetUndLoescht)
{
    const Zahlungsauftrag ueberweisung = alpAuftrag(u"Anna"_s, Zahlungsauftrag::Art::ueberweisung, u"12.5"_s);
    const Zahlungsauftrag lastschrift = alpAuftrag(u"Verein"_s, Zahlungsauftrag::Art::lastschrift, u"30"_s);
    warte(o->store().legeInAusgangskorb(ueberweisung));
    warte(o->store().legeInAusgangskorb(lastschrift));
    AuftragsListe* seite = zeige(SidebarItem::Art::ausgangskorb);
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->modell().titel(), u"Ausgangskorb"_s);
    EXPECT_EQ(seite->tabelle()->rowCount(), 2);
    // The direct debit is listed, counts in no total and offers no send.
    EXPECT_EQ(seite->findChild<QLabel*>(u"summe"_s)->text(), u"12,50\u00a0€"_s);
    ASSERT_TRUE(seite->zeile(lastschrift.id));
    EXPECT_FALSE(seite->zeile(lastschrift.id)->findChild<QToolButton*>(u"abschicken"_s));
    EXPECT_TRUE(seite->zeile(lastschrift.id)->findChild<QWidget*>(u"wirdNichtAbgeschickt"_s));

    QTest::mouseClick(seite->zeile(ueberweisung.id)->findChild<QToolButton*>(u"abschicken"_s), Qt::LeftButton);
    EXPECT_EQ(test::FalscheBankaktionen::ids(bank.erteilt), QStringList { ueberweisung.id });

    // The pencil opens the transfer window of the stored order.
    QTest::mouseClick(seite->zeile(ueberweisung.id)->findChild<QToolButton*>(u"bearbeiten"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) != nullptr; }));
    bereich().dialog(u"auftragBearbeiten"_s)->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) == nullptr; }));
    EXPECT_FALSE(programm->auftragssteuerung().felder().auftragZumBearbeiten);

    // Deleting removes the order from the store; the page follows.
    seite = bereich().auftragsliste();
    QTest::mouseClick(seite->zeile(ueberweisung.id)->findChild<QToolButton*>(u"loeschen"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite->abfrage() != nullptr; }));
    seite->abfrage()->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return o->store().ausgangskorb().size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().auftragsliste()->tabelle()->rowCount() == 1; }));
    EXPECT_EQ(bereich().auftragsliste()->findChild<QLabel*>(u"summe"_s)->isVisible(), false);
}

TEST_F(AuftragslisteProgrammTest, GehaltenerDauerauftragErstNachBestaetigungZurBank)
{
    Zahlungsauftrag gehalten = alpAuftrag(u"Miete"_s, Zahlungsauftrag::Art::dauerauftrag, u"800"_s);
    gehalten.bankauftrag = u"ORDER-7"_s;
    gehalten.rhythmus = Zahlungsauftrag::Rhythmus::monatlich;
    warte(o->store().legeInAusgangskorb(gehalten));
    AuftragsListe* seite = zeige(SidebarItem::Art::geplant);
    ASSERT_TRUE(seite);
    ASSERT_EQ(seite->tabelle()->rowCount(), 1);
    QWidget* zeile = seite->zeile(gehalten.id);
    ASSERT_TRUE(zeile);
    EXPECT_FALSE(zeile->findChild<QToolButton*>(u"abschicken"_s));
    // A double-click on the row opens the standing order's window.
    QTest::mouseDClick(zeile, Qt::LeftButton, {}, QPoint(zeile->width() / 2, zeile->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) != nullptr; }));
    bereich().dialog(u"auftragBearbeiten"_s)->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich().dialog(u"auftragBearbeiten"_s) == nullptr; }));
    QTest::mouseClick(zeile->findChild<QToolButton*>(u"loeschen"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite->abfrage() != nullptr; }));
    EXPECT_EQ(seite->abfrage()->objectName(), u"bankAbfrage"_s);
    EXPECT_TRUE(bank.geloescht.isEmpty());
    seite->abfrage()->findChild<QPushButton*>(u"abbrechen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite->abfrage() == nullptr; }));
    EXPECT_TRUE(bank.geloescht.isEmpty());

    QTest::mouseClick(zeile->findChild<QToolButton*>(u"loeschen"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seite->abfrage() != nullptr; }));
    seite->abfrage()->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    EXPECT_EQ(test::FalscheBankaktionen::ids(bank.geloescht), QStringList { gehalten.id });
    // Nothing left the store: only the bank removes a held standing order.
    EXPECT_EQ(o->store().daueraufraege().size(), 1);
}

} // namespace

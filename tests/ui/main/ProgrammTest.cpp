#include "app/UIState.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "store/PayPalZugang.h"
#include "support/ModelTestHilfen.h"
#include "ui/bank/PayPalZugangView.h"
#include "ui/common/Fensterregister.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Programm.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The program as main() composes it, over an open store in a temporary folder with an
// in-memory keychain, its window shown.
struct Komponiert
{
    OffenerStore o;
    UIState ui;
    Programm programm { { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund,
        .ui = &ui } };

    Komponiert()
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
    }
    ~Komponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
    // Selects the account and gives an account command as the menu bar does.
    void befehl(const BankAccount& konto, UIState::Kontobefehl befehl)
    {
        bereich().zustand().setzeSelection(SidebarItem::account(konto.id));
        ui.setzeKontobefehl(befehl);
    }
};

BankAccount paypalKonto()
{
    BankAccount k = BankAccount::neu(u"PayPal"_s, u"PayPal"_s, u"PayPal"_s);
    k.kontoart = u"PayPal"_s;
    k.balance = d("5");
    return k;
}

} // namespace

TEST(Programm, EveryRegisteredWindowOpens)
{
    Komponiert k;
    for (const QString& id : { Fensterregister::ueber(), Fensterregister::handbuch(), Fensterregister::protokoll(),
             Fensterregister::einstellungen() }) {
        SCOPED_TRACE(id.toStdString());
        QWidget* fenster = k.programm.fenster().oeffne(id);
        ASSERT_NE(fenster, nullptr);
        EXPECT_TRUE(fenster->isVisible());
        fenster->close();
    }
}

TEST(Programm, PayPalAccessOpensItsSheetAndALockClosesIt)
{
    Komponiert k;
    const BankAccount paypal = paypalKonto();
    warte(k.o.store().lege(QList<BankAccount> { paypal }, u"PayPal"_s));
    k.befehl(paypal, UIState::Kontobefehl::zugangsdaten);
    auto* blatt = qobject_cast<PayPalZugangView*>(k.bereich().dialog(u"paypalZugang"_s));
    ASSERT_NE(blatt, nullptr);
    EXPECT_EQ(blatt->parentWidget()->window(), &k.programm.hauptfenster());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));

    // Locking hides the data: the sheet goes with it and nothing asks for it again.
    k.o.store().lock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !k.bereich().dialog(u"paypalZugang"_s); }, 10'000));
    EXPECT_FALSE(k.bereich().zustand().felder().paypalZugangFuer);
    EXPECT_EQ(k.programm.hauptfenster().inhalt()->gesicht(), ContentView::Gesicht::entsperren);
}

/*
 * Tests that drive the program as main() builds it, over an open store and a UIState. They reach
 * windows, account sheets, template dialogs and the import file dialog the way a user does:
 * through the menu bar, the toolbar, sidebar row menus and start page buttons. For each one they
 * check its kind, title and parent window. Komponiert builds and shows the program and waits for a
 * background save when it goes, and waehleProgramm and hinzufuegen run menu entries found by their
 * text. The lock tests check that locking the store closes open sheets, clears the fields behind
 * them and turns the content view to its unlock face.
 */
#include "ui/main/Programm.h"
#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "platform/Einstellungsschluessel.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "store/PayPalZugang.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "ui/bank/AccountEditView.h"
#include "ui/bank/BankWizardView.h"
#include "ui/bank/GroupEditView.h"
#include "ui/bank/KontoAnlegenView.h"
#include "ui/bank/PayPalZugangView.h"
#include "ui/common/Fensterregister.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Vorlagensteuerung.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Kontenblaetter.h"
#include "ui/main/Menuleiste.h"
#include "ui/sidebar/SidebarView.h"
#include "ui/sidebar/VorlagenZweig.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <type_traits>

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
    // Declared after o and ui because members are initialised in declaration order and this
    // initialiser reads both; they are also destroyed in reverse order, so programm goes before
    // the store it was given.
    Programm programm {
        { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund, .ui = &ui }
    };

    Komponiert()
    {
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
    }
    // The body runs before the members are destroyed, so waiting here lets the background save
    // finish while programm, ui and o all still exist.
    ~Komponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
    // Selects the account and gives an account command as the menu bar does.
    void befehl(const BankAccount& konto, UIState::Kontobefehl befehl)
    {
        // The selection is set before the command, so the command given through ui applies to this
        // account, as a menu bar command applies to the selected row.
        bereich().zustand().setzeSelection(SidebarItem::account(konto.id));
        ui.setzeKontobefehl(befehl);
    }
};

// Runs the entry of a sidebar row's menu, found by its text at any depth.
bool waehleProgramm(const QList<Menueintrag>& menue, const QString& text)
{
    // Depth first: each entry is checked, then its sub-entries, before the next sibling, so the
    // first active action with that text in this order runs. An entry whose text matches but is
    // inactive is skipped and the search goes on; an empty menu gives false.
    for (const Menueintrag& e : menue) {
        if (e.art == Menueintrag::Art::aktion && e.text == text && e.aktiv) {
            e.aktion();
            return true;
        }
        // Recurses into every entry's sub-entries, including an entry that had the text but was
        // not an active action.
        if (waehleProgramm(e.eintraege, text))
            return true;
    }
    return false;
}

// Runs the entry of the toolbar's "Hinzufügen" menu with that text.
bool hinzufuegen(Hauptbereich& bereich, const QString& text)
{
    // The button is found by its object name; without it or its menu the function gives false, so
    // the caller's EXPECT_TRUE fails instead of the test crashing.
    auto* knopf = bereich.werkzeuge()->findChild<QToolButton*>(u"werkzeugHinzufuegen"_s);
    if (!knopf || !knopf->menu())
        return false;
    for (QAction* a : knopf->menu()->actions()) {
        // The text must match exactly, including the trailing " …" that callers pass, and only an
        // enabled action is triggered.
        if (a->text() == text && a->isEnabled()) {
            a->trigger();
            return true;
        }
    }
    return false;
}

BankAccount paypalKonto()
{
    // kontoart is set to "PayPal" so that the account counts as a PayPal account, and the access
    // command then opens the PayPal access sheet for it.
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
        // Names the window id in any failure; an ASSERT failing inside the loop ends the whole
        // test at that id.
        SCOPED_TRACE(id.toStdString());
        QWidget* fenster = k.programm.fenster().oeffne(id);
        ASSERT_NE(fenster, nullptr);
        EXPECT_TRUE(fenster->isVisible());
        // Each window is closed before the next one opens, so they do not pile up on screen.
        fenster->close();
    }
}

// The stored tool tip delay is what every widget waits for, and a change applies at once.
TEST(Programm, TheToolTipDelayIsTheStoredOne)
{
    // Builds the program by hand instead of using Komponiert, because the defaults must be
    // registered before Programm is constructed.
    OffenerStore o;
    // The defaults as main() registers them.
    o.einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    UIState ui;
    Programm programm { { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund,
        .ui = &ui } };
    // 250 is the registered default; setting 900 must change the application style's hint at once,
    // and removing the key must bring back the default of 250.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
    o.einstellungen.setzen(Einstellungsschluessel::tooltipVerzoegerung(), 900);
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 900);
    o.einstellungen.entfernen(Einstellungsschluessel::tooltipVerzoegerung());
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
    warte(o.store().save(AccountStore::Speicherart::nebenbei));
}

TEST(Programm, PayPalAccessOpensItsSheetAndALockClosesIt)
{
    Komponiert k;
    const BankAccount paypal = paypalKonto();
    // Waits until the store holds the account before the command selects it by id.
    warte(k.o.store().lege(QList<BankAccount> { paypal }, u"PayPal"_s));
    k.befehl(paypal, UIState::Kontobefehl::zugangsdaten);
    auto* blatt = qobject_cast<PayPalZugangView*>(k.bereich().dialog(u"paypalZugang"_s));
    ASSERT_NE(blatt, nullptr);
    // The sheet's parent lies in the main window, so it opens over that window rather than as a
    // separate top-level window.
    EXPECT_EQ(blatt->parentWidget()->window(), &k.programm.hauptfenster());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));

    // Locking hides the data: the sheet goes with it and nothing asks for it again.
    k.o.store().lock();
    // Closing may happen on a later turn of the event loop, so the check polls for up to 10
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !k.bereich().dialog(u"paypalZugang"_s); }, 10'000));
    // The field that asked for the sheet is cleared too, so nothing reopens the sheet after
    // unlocking.
    EXPECT_FALSE(k.programm.kontenblaetter().felder().paypalZugangFuer);
    EXPECT_EQ(k.programm.hauptfenster().inhalt()->gesicht(), ContentView::Gesicht::entsperren);
}

TEST(Programm, EveryAccountEntryOpensItsSheet)
{
    Komponiert k;
    Hauptbereich& bereich = k.bereich();

    // Opens the sheet `name` through `oeffne`, checks its kind and title, closes it again.
    auto pruefe = [&](const char* wege, const QString& name, auto* art, const QString& titel,
                      const std::function<void()>& oeffne) {
        SCOPED_TRACE(wege);
        oeffne();
        QDialog* blatt = bereich.dialog(name);
        ASSERT_NE(blatt, nullptr);
        // art is a null pointer used only to carry a type: decltype removes the pointer so that
        // qobject_cast checks for that view class.
        EXPECT_NE(qobject_cast<std::remove_pointer_t<decltype(art)>*>(blatt), nullptr);
        EXPECT_EQ(blatt->windowTitle(), titel);
        EXPECT_EQ(blatt->parentWidget()->window(), &k.programm.hauptfenster());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
        blatt->reject();
        // After reject the sheet must be gone by its name at once, so the next path can open the
        // same name anew.
        EXPECT_EQ(bereich.dialog(name), nullptr);
    };
    KontoAnlegenView* anlegen = nullptr;

    // The empty start page and the toolbar's "Hinzufügen".
    ASSERT_TRUE(bereich.findChild<QPushButton*>(u"kontoHinzufuegen"_s));
    pruefe("start page", u"kontoAnlegen"_s, anlegen, u"Konto hinzufügen"_s,
        [&] { bereich.findChild<QPushButton*>(u"kontoHinzufuegen"_s)->click(); });
    pruefe("Hinzufügen › Konto von Hand anlegen", u"kontoAnlegen"_s, anlegen, u"Konto hinzufügen"_s,
        [&] { EXPECT_TRUE(hinzufuegen(bereich, u"Konto von Hand anlegen …"_s)); });
    // The PayPal entry opens the same "kontoAnlegen" sheet as manual creation and differs only in
    // its title.
    pruefe("Hinzufügen › PayPal-Konto hinzufügen", u"kontoAnlegen"_s, anlegen, u"PayPal-Konto hinzufügen"_s,
        [&] { EXPECT_TRUE(hinzufuegen(bereich, u"PayPal-Konto hinzufügen …"_s)); });
    BankWizardView* assistent = nullptr;
    pruefe("start page › Bank einrichten", u"bankassistent"_s, assistent, u"Bank einrichten"_s,
        [&] { bereich.findChild<QPushButton*>(u"bankEinrichten"_s)->click(); });
    pruefe("Hinzufügen › Bank mit FinTS einrichten", u"bankassistent"_s, assistent, u"Bank einrichten"_s,
        [&] { EXPECT_TRUE(hinzufuegen(bereich, u"Bank mit FinTS einrichten …"_s)); });

    // A PayPal account made in the sheet is stored, then its access sheet follows.
    EXPECT_TRUE(hinzufuegen(bereich, u"PayPal-Konto hinzufügen …"_s));
    auto* blatt = qobject_cast<KontoAnlegenView*>(bereich.dialog(u"kontoAnlegen"_s));
    ASSERT_TRUE(blatt);
    // Return in the name field submits the sheet with its prefilled values; storing it and opening
    // the access sheet can take a while, hence the 30 second wait.
    QTest::keyClick(blatt->nameFeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bereich.dialog(u"paypalZugang"_s) != nullptr; }, 30'000));
    EXPECT_EQ(bereich.dialog(u"kontoAnlegen"_s), nullptr);
    ASSERT_EQ(k.o.store().accounts().size(), 1);
    const BankAccount paypal = k.o.store().accounts().value(0);
    EXPECT_TRUE(paypal.istPayPal());
    // The account is put into the first group, which is named "Eigene Konten".
    EXPECT_EQ(k.o.store().root().groups.value(0).name, u"Eigene Konten"_s);
    bereich.dialog(u"paypalZugang"_s)->reject();

    // Account settings from the menu bar and the sidebar, the group editor from the sidebar,
    // the PayPal access from both.
    Menuleiste& menues = *k.programm.hauptfenster().menues();
    SidebarView& leiste = *bereich.seitenleiste();
    // The id of that group, whose row menu is used for "Bereich bearbeiten" below.
    const QString gruppe = k.o.store().root().groups.value(0).id;
    AccountEditView* konto = nullptr;
    GroupEditView* bereichsblatt = nullptr;
    PayPalZugangView* zugang = nullptr;
    // Selects the PayPal account before each trigger, because the actions act on the selection. An
    // ASSERT in this lambda only returns from the lambda, and the pruefe that follows then fails
    // on the missing sheet.
    auto menuebefehl = [&](Menubefehle::Befehl befehl) {
        bereich.zustand().setzeSelection(SidebarItem::account(paypal.id));
        QAction* a = menues.aktion(befehl);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    };
    auto zeilenmenue = [&](const SidebarItem& item, const QString& text) {
        // Finds the row's model index for the item, builds that row's menu and runs the entry with
        // the given text.
        EXPECT_TRUE(waehleProgramm(leiste.menue(leiste.modell().index(item)), text));
    };
    pruefe("menu bar › Kontoeinstellungen", u"kontoBearbeiten"_s, konto, u"Kontoeinstellungen"_s,
        [&] { menuebefehl(Menubefehle::Befehl::kontoeinstellungen); });
    pruefe("sidebar › Kontoeinstellungen", u"kontoBearbeiten"_s, konto, u"Kontoeinstellungen"_s,
        [&] { zeilenmenue(SidebarItem::account(paypal.id), u"Kontoeinstellungen …"_s); });
    pruefe("sidebar › Bereich bearbeiten", u"gruppeBearbeiten"_s, bereichsblatt, u"Bereich bearbeiten"_s,
        [&] { zeilenmenue(SidebarItem::gruppe(gruppe), u"Bereich bearbeiten …"_s); });
    pruefe("menu bar › Zugangsdaten bearbeiten", u"paypalZugang"_s, zugang, PayPalZugangView::titel(),
        [&] { menuebefehl(Menubefehle::Befehl::zugangsdaten); });
    pruefe("sidebar › Zugangsdaten bearbeiten", u"paypalZugang"_s, zugang, PayPalZugangView::titel(),
        [&] { zeilenmenue(SidebarItem::account(paypal.id), u"Zugangsdaten bearbeiten …"_s); });
}

TEST(Programm, TheAccountEditorStoresOntoTheAccountAsItIsThen)
{
    Komponiert k;
    BankAccount giro = BankAccount::neu(u"10020030"_s, u"DE27100200300012345678"_s, u"Giro"_s);
    giro.balance = d("100");
    warte(k.o.store().lege(QList<BankAccount> { giro }, u"Bank"_s));
    k.befehl(giro, UIState::Kontobefehl::einstellungen);
    auto* blatt = qobject_cast<AccountEditView*>(k.bereich().dialog(u"kontoBearbeiten"_s));
    ASSERT_TRUE(blatt);

    // A fetch result (new balance 321.09 and a new lastUpdate) reaches the store while the editor
    // is still open on the older account.
    BankAccount abruf = giro;
    abruf.balance = d("321.09");
    abruf.lastUpdate = QDateTime(QDate(2026, 12, 1), QTime(7, 30), Qt::UTC);
    warte(k.o.store().uebernehme(QList<BankAccount> { abruf }, u"Bank"_s));

    blatt->nameFeld()->selectAll();
    QTest::keyClicks(blatt->nameFeld(), u"Hausgiro"_s);
    QTest::keyClick(blatt->nameFeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !k.bereich().dialog(u"kontoBearbeiten"_s); }, 30'000));
    // The saved account carries the new name and also the fetched balance and time, so the editor
    // wrote its change onto the account as stored at save time, not onto the copy it was opened
    // with.
    const BankAccount danach = k.o.store().accounts().value(0);
    EXPECT_EQ(danach.displayName, u"Hausgiro"_s);
    EXPECT_EQ(danach.balance, d("321.09"));
    EXPECT_EQ(danach.lastUpdate, abruf.lastUpdate);
    EXPECT_FALSE(k.programm.kontenblaetter().felder().kontoZumBearbeiten);
}

TEST(Programm, ALockClosesTheAccountEditorAndThePostingEditor)
{
    Komponiert k;
    BankAccount kasse = BankAccount::neu(u"offline"_s, u"0badf00d"_s, u"Kasse"_s);
    kasse.offline = true;
    warte(k.o.store().lege(QList<BankAccount> { kasse }, u"Bar"_s));
    k.befehl(kasse, UIState::Kontobefehl::umsatzErfassen);
    Kontoseite* seite = k.bereich().kontoseite();
    // The posting editor is a dialog of the account page, not of Hauptbereich, so it is looked up
    // on the page.
    auto* umsatz = qobject_cast<UmsatzBearbeiten*>(seite->dialog(u"umsatz"_s));
    ASSERT_TRUE(umsatz);
    // The account editor opens over the same window while the posting editor stays.
    k.programm.kontenblaetter().aendere([&](Kontenblaetter::Felder& f) { f.kontoZumBearbeiten = kasse; });
    ASSERT_TRUE(qobject_cast<AccountEditView*>(k.bereich().dialog(u"kontoBearbeiten"_s)));

    k.o.store().lock();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !k.bereich().dialog(u"kontoBearbeiten"_s) && !seite->dialog(u"umsatz"_s); }, 10'000));
    EXPECT_FALSE(k.programm.kontenblaetter().felder().kontoZumBearbeiten);
    EXPECT_FALSE(seite->modell().umsatzfenster());
    EXPECT_EQ(k.programm.hauptfenster().inhalt()->gesicht(), ContentView::Gesicht::entsperren);
}

namespace {

// The file dialog the program opens for an import, or null.
QFileDialog* programmImportdialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Matches only a visible file dialog with the object name "importdialog"; the first one
        // found is returned.
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->objectName() == u"importdialog"_s && d->isVisible())
            return d;
    }
    return nullptr;
}

} // namespace

TEST(Programm, VorlagenordnerUndVorlagenseite)
{
    Komponiert k;
    Hauptbereich& b = k.bereich();
    Vorlage v;
    v.name = u"Miete"_s;
    v.auftrag.art = Zahlungsauftrag::Art::ueberweisung;
    v.auftrag.empfaenger = u"Hausverwaltung"_s;
    warte(k.o.store().lege(v));
    // The folder "Wohnung" is created with no parent folder, so it sits at the top level.
    warte(k.o.store().legeVorlagenordner(u"Wohnung"_s, std::nullopt));
    // first() needs a non-empty list; exactly one folder was just created.
    const Vorlagenordner ordner = k.o.store().vorlagenordner().first();
    SidebarView& leiste = *b.seitenleiste();
    const QModelIndex ordnerZeile = leiste.modell().nachSchluessel(VorlagenZweig::ordnerSchluessel(ordner.id));
    ASSERT_TRUE(ordnerZeile.isValid());

    struct Fall
    {
        const char* eintrag;
        QModelIndex zeile;
        const char* dialog;
    };
    // Each case pairs a menu entry with the row whose menu holds it and the dialog name expected.
    // "Ordner anlegen" is offered on the template's row, and the subfolder entry on the folder's
    // row.
    const QList<Fall> faelle {
        { "Ordner anlegen …", leiste.modell().index(SidebarItem::vorlage(v.id)), "ordnerAnlegen" },
        { "Unterordner anlegen …", ordnerZeile, "ordnerAnlegen" },
        { "Umbenennen …", leiste.modell().index(SidebarItem::vorlage(v.id)), "vorlageUmbenennen" },
        { "Ordner bearbeiten …", ordnerZeile, "ordnerBearbeiten" },
        { "Ordner entfernen …", ordnerZeile, "ordnerEntfernen" },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eintrag);
        ASSERT_TRUE(waehleProgramm(leiste.menue(f.zeile), QString::fromUtf8(f.eintrag)));
        QDialog* d = b.dialog(QString::fromLatin1(f.dialog));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        d->reject();
        EXPECT_EQ(b.dialog(QString::fromLatin1(f.dialog)), nullptr);
    }
    // The top-level button opens the name alert too.
    const QModelIndex knopf = leiste.modell().nachSchluessel(VorlagenZweig::knopfSchluessel());
    // Scrolling first puts the row inside the viewport, so visualRect's centre is a point the
    // click can reach.
    leiste.baum()->scrollTo(knopf);
    QTest::mouseClick(leiste.baum()->viewport(), Qt::LeftButton, {}, leiste.baum()->visualRect(knopf).center());
    ASSERT_NE(b.dialog(u"ordnerAnlegen"_s), nullptr);
    b.dialog(u"ordnerAnlegen"_s)->reject();

    // A click on the template opens its page with the registered transfer window.
    const QModelIndex zeile = leiste.modell().index(SidebarItem::vorlage(v.id));
    leiste.baum()->scrollTo(zeile);
    QTest::mouseClick(leiste.baum()->viewport(), Qt::LeftButton, {}, leiste.baum()->visualRect(zeile).center());
    // A click on the template row selects the template, which opens its page and the registered
    // transfer window.
    EXPECT_EQ(b.zustand().selection(), SidebarItem::vorlage(v.id));
    ASSERT_NE(k.programm.vorlagensteuerung().vorlagenseite(), nullptr);
    ASSERT_NE(k.programm.vorlagensteuerung().vorlagenfenster(), nullptr);
    EXPECT_TRUE(k.programm.vorlagensteuerung().vorlagenfenster()->isVisible());
    EXPECT_EQ(k.programm.vorlagensteuerung().vorlagenfenster()->objectName(), u"vorlagenfenster"_s);
}

TEST(Programm, UmsaetzeImportierenOeffnetDieDateiauswahl)
{
    Komponiert k;
    Hauptbereich& b = k.bereich();
    Menuleiste& menues = *k.programm.hauptfenster().menues();
    struct Weg
    {
        const char* name;
        std::function<void()> ausloesen;
    };
    const QList<Weg> wege {
        { "Menü", [&] { menues.aktion(Menubefehle::Befehl::importieren)->trigger(); } },
        { "Seitenleiste", [&] { b.zustand().kontoaktionen().importieren(); } },
        { "Startseite", [&] { b.detail()->findChild<QPushButton*>(u"umsaetzeImportieren"_s)->click(); } },
    };
    for (const Weg& w : wege) {
        SCOPED_TRACE(w.name);
        // No import dialog may be open before a path is tried, so each path must open its own
        // dialog and the previous one must really be gone.
        ASSERT_EQ(programmImportdialog(), nullptr);
        w.ausloesen();
        QFileDialog* d = programmImportdialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->nameFilters().contains(u"Alle Dateien (*)"_s));
        // The file dialog opens while UIState's import flag is not left set.
        EXPECT_FALSE(k.ui.zeigeImport());
        d->reject();
        // Gives the event loop a turn after reject, before the next path checks that no import
        // dialog is open.
        QTest::qWait(10);
    }
}

/*
 * Tests the main split area in two layers. The first layer is `Hauptzustand`'s static functions
 * for the detail page and the confirmation texts, checked against tables of cases. The second
 * layer is a live `Hauptbereich` over a store, held with its sidebar, `Kontenblaetter` and account
 * page by `Bereich`. `Bereich` records every fetch from the fake bank and every hint title. The
 * tests drive things through sidebar menus (via `waehle`), selection changes on `Hauptzustand`, or
 * commands set on `UIState`. Because store writes finish asynchronously, tests wait on futures or
 * poll the tree before checking the store, the keychain and the sidebar model.
 */
#include "ui/main/Hauptbereich.h"
#include "platform/Einstellungen.h"
#include "store/OffenerStore.h"
#include "store/PayPalZugang.h"
#include "support/FalscheBankaktionen.h"
#include "ui/account/Kontoseite.h"
#include "ui/account/UmsatzBearbeiten.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Kontenblaetter.h"
#include "ui/sidebar/KontenUebersichtView.h"
#include "ui/sidebar/SidebarDelegate.h"
#include "ui/sidebar/SidebarView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTest>
#include <QTimeZone>
#include <QTreeView>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The tests rely on the id coming out as "100:" followed by the name (for example "100:Giro", as
// the page cases below expect). Calling this again with the same name therefore yields the id of
// an account already stored.
BankAccount kontoHauptbereich(const char* name, const char* saldo = "0")
{
    BankAccount k = BankAccount::neu(u"100"_s, QString::fromUtf8(name), QString::fromUtf8(name));
    k.balance = d(saldo);
    return k;
}

// The two optional fields stay empty. Accounts and subgroups default to none.
AccountGroup gruppe(const char* id, const char* name, QList<BankAccount> konten = {}, QList<AccountGroup> gruppen = {})
{
    return AccountGroup { QString::fromUtf8(id), QString::fromUtf8(name), std::nullopt, std::nullopt, std::move(konten),
        std::move(gruppen) };
}

// Searches only the root's direct children and returns the first name match. A nested group, or a
// name that is not found, gives an empty string.
QString idDerGruppe(const AccountGroup& root, const QString& name)
{
    for (const AccountGroup& g : root.groups) {
        if (g.name == name)
            return g.id;
    }
    return {};
}

// Runs the entry of a sidebar row's menu, found by its text at any depth.
bool waehle(const QList<Menueintrag>& menue, const QString& text)
{
    // The search is depth first: each entry is tested before its subentries. An entry counts only
    // if it is an enabled action, so a disabled entry with the right text still yields false. That
    // is what lets a test assert an entry is absent (see the root group's menu below).
    for (const Menueintrag& e : menue) {
        if (e.art == Menueintrag::Art::aktion && e.text == text && e.aktiv) {
            e.aktion();
            return true;
        }
        if (waehle(e.eintraege, text))
            return true;
    }
    return false;
}

// The split view over a real store in a temporary folder, its keychain in memory.
struct Bereich
{
    OffenerStore o;
    UIState ui;
    test::FalscheBankaktionen bank;
    // Members are initialised in declaration order, so the store and `ui` exist before the area
    // that takes them.
    Hauptbereich bereich { o.store(), ui, o.einstellungen };
    // Declared after `bereich` so the area already exists when it is handed over.
    Kontenblaetter& konten = *new Kontenblaetter(o.store(), bereich);
    // One string per fetch, holding the fetched accounts' display names joined by commas, for
    // example "Giro,Kasse".
    QStringList abgerufen;
    QStringList hinweise;

    Bereich()
    {
        // Points the program folder into the temporary folder.
        bereich.zustand().setzeProgrammordner(o.tmp.filePath(u"programm"_s));
        konten.verwendeSchluesselbund(o.schluesselbund);
        bereich.zustand().verwendeBank(bank);
        // Every fetch the area starts ends up in this callback, which both records the accounts
        // and checks `UIState`.
        bank.beimAbruf = [this](const QList<BankAccount>& konten) {
            QStringList namen;
            for (const BankAccount& k : konten)
                namen.append(k.displayName);
            abgerufen.append(namen.join(u','));
            // The command is cleared before it runs.
            EXPECT_FALSE(ui.kontobefehl());
        };
        // Only the hint's title is kept. Its message text is ignored.
        bereich.zustand().setzeHinweis([this](const QString& titel, const QString&) { hinweise.append(titel); });
        bereich.resize(1000, 600);
        // Shown so that mouse clicks and `visualRect` positions in the sidebar are real.
        bereich.show();
    }

    // The store's writes run in order: the last one done, every continuation has run.
    ~Bereich()
    {
        warte(o.store().save(AccountStore::Speicherart::nebenbei));
        // Gives the event loop a short spell for anything queued behind the final save.
        QTest::qWait(20);
    }

    SidebarView& leiste() { return *bereich.seitenleiste(); }
    QModelIndex zeile(const SidebarItem& item) { return leiste().modell().index(item); }
    QString gruppenID(const char* name) { return idDerGruppe(o.store().root(), QString::fromUtf8(name)); }
    bool wartetAufBaum(const std::function<bool(const AccountGroup&)>& bedingung)
    {
        // Re-reads the store's current tree on every poll, for up to 30 seconds.
        return QTest::qWaitFor([&] { return bedingung(o.store().root()); }, 30'000);
    }
};

} // namespace

TEST(Hauptzustand, Seitenwahl)
{
    using S = Detailwahl::Seite;
    // Builds a tree with "Bar" directly under the root and "Giro" inside group "g". With no
    // selection, the page goes to "Bar", the root's own account, ahead of the group's account.
    const AccountGroup root = [] {
        AccountGroup w = AccountGroup::leereWurzel();
        w.accounts = { kontoHauptbereich("Bar") };
        w.groups = { gruppe("g", "Bank", { kontoHauptbereich("Giro") }) };
        return w;
    }();
    const QList<Category> kategorien { Category::neu(u"k1"_s, u"Miete"_s) };
    const QStringList vorlagen { u"V1"_s };
    struct Fall
    {
        const char* name;
        std::optional<SidebarItem> auswahl;
        Detailwahl seite;
        AccountGroup baum;
    };
    const AccountGroup leer = AccountGroup::leereWurzel();
    // Any selection that names a template, group, category or account absent from the inputs gives
    // the empty page. "alle" is treated as a group and kept. The statements page for a single
    // account keeps even an unknown id.
    const QList<Fall> faelle {
        { "Ausgangskorb", SidebarItem::nur(SidebarItem::Art::ausgangskorb), { S::ausgangskorb, {} }, root },
        { "Geplant", SidebarItem::nur(SidebarItem::Art::geplant), { S::geplant, {} }, root },
        { "Vorlage", SidebarItem::vorlage(u"V1"_s), { S::vorlage, u"V1"_s }, root },
        { "Vorlage weg", SidebarItem::vorlage(u"V2"_s), { S::leer, {} }, root },
        { "Gruppe", SidebarItem::gruppe(u"g"_s), { S::gruppe, u"g"_s }, root },
        { "alle Konten", SidebarItem::gruppe(u"alle"_s), { S::gruppe, u"alle"_s }, root },
        { "Gruppe weg", SidebarItem::gruppe(u"x"_s), { S::leer, {} }, root },
        { "Auszüge", SidebarItem::nur(SidebarItem::Art::kontoauszuege), { S::kontoauszuege, {} }, root },
        // Also for an account without statements or one that is gone: the id goes to the page.
        { "Auszüge eines Kontos", SidebarItem::kontoauszuegeFuer(u"x"_s), { S::kontoauszuegeFuer, u"x"_s }, root },
        { "Kategorien", SidebarItem::nur(SidebarItem::Art::kategorien), { S::kategorien, {} }, root },
        { "Unkategorisiert", SidebarItem::nur(SidebarItem::Art::unkategorisiert), { S::unkategorisiert, {} }, root },
        { "Kategorie", SidebarItem::category(u"k1"_s), { S::kategorie, u"k1"_s }, root },
        { "Kategorie weg", SidebarItem::category(u"k2"_s), { S::leer, {} }, root },
        { "Konto", SidebarItem::account(u"100:Giro"_s), { S::konto, u"100:Giro"_s }, root },
        { "Konto weg", SidebarItem::account(u"100:Weg"_s), { S::leer, {} }, root },
        { "nichts: das erste Konto", std::nullopt, { S::konto, u"100:Bar"_s }, root },
        { "nichts, leerer Baum", std::nullopt, { S::leer, {} }, leer },
    };
    for (const Fall& f : faelle) {
        // Labels any failure with the case's name.
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Hauptzustand::detailseite(f.auswahl, f.baum, kategorien, vorlagen), f.seite);
    }
}

TEST(Hauptzustand, Fragetexte)
{
    // Adds n empty postings, since only the count enters the text.
    auto mitUmsaetzen = [](const char* name, int n) {
        BankAccount k = kontoHauptbereich(name);
        for (int i = 0; i < n; ++i)
            k.postings.append(Posting {});
        return k;
    };
    EXPECT_EQ(Hauptzustand::umsaetzeLoeschenText(mitUmsaetzen("A", 1)),
        u"1 Umsatz wird entfernt, der Kontostand auf null gesetzt. Das Konto selbst bleibt mit Name, Farbe und IBAN "
        u"erhalten, ebenso die Kategorien. Rückgängig machen lässt sich das nicht."_s);
    // No account gives the text with a count of 0.
    EXPECT_EQ(Hauptzustand::kontoEntfernenText(std::nullopt),
        u"Das Konto verschwindet mit allen 0 Umsätzen aus Pennyquill. Bei der Bank ändert sich dadurch nichts. "
        u"Rückgängig machen lässt sich das nicht."_s);

    // The shared ending of every text that deletes accounts.
    const QString schluss
        = u".\n\nRückgängig machen lässt sich das nicht. Soll die Geschichte erhalten bleiben, setze die Konten "
          u"stattdessen in den Kontoeinstellungen auf „aufgelöst“: Dann werden sie nicht mehr abgerufen und zählen "
          u"nicht mehr in die Summen, bleiben aber mit allen Umsätzen stehen."_s;
    QList<BankAccount> sieben;
    for (const char* n : { "K1", "K2", "K3", "K4", "K5", "K6", "K7" })
        sieben.append(mitUmsaetzen(n, 2));
    struct Fall
    {
        const char* name;
        std::optional<AccountGroup> gruppe;
        QString text;
    };
    // Accounts and postings are counted through nested groups, with a group's own accounts listed
    // before its subgroups'. At most six names are listed: for example, seven accounts with two
    // postings each gives 14 postings, six names, then "und 1 weitere". A group whose only content
    // is an empty subgroup counts as empty.
    const QList<Fall> faelle {
        { "keine", std::nullopt, {} },
        { "leer, mit leerer Untergruppe", gruppe("g", "G", {}, { gruppe("u", "U") }),
            u"Der Bereich ist leer und wird entfernt. Konten bleiben davon unberührt."_s },
        { "ein Konto, ein Umsatz", gruppe("g", "G", { mitUmsaetzen("Giro", 1) }),
            u"Mit dem Bereich wird 1 Konto gelöscht, dazu 1 Umsatz: Giro"_s + schluss },
        { "verschachtelt, eigene zuerst",
            gruppe("g", "G", { mitUmsaetzen("Oben", 0) }, { gruppe("u", "U", { mitUmsaetzen("Unten", 3) }) }),
            u"Mit dem Bereich werden 2 Konten gelöscht, dazu 3 Umsätze: Oben, Unten"_s + schluss },
        { "sechs", gruppe("g", "G", sieben.mid(0, 6)),
            u"Mit dem Bereich werden 6 Konten gelöscht, dazu 12 Umsätze: K1, K2, K3, K4, K5, K6"_s + schluss },
        { "sieben", gruppe("g", "G", sieben),
            u"Mit dem Bereich werden 7 Konten gelöscht, dazu 14 Umsätze: K1, K2, K3, K4, K5, K6 und 1 weitere"_s
                + schluss },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Hauptzustand::gruppeEntfernenText(f.gruppe), f.text);
    }

    AccountGroup root = AccountGroup::leereWurzel();
    root.groups = { gruppe("a", "Erste", {}, { gruppe("b", "Tief") }) };
    // The name lookup reaches into nested groups.
    EXPECT_EQ(Hauptzustand::gruppenname(u"b"_s, root), u"Tief"_s);
    EXPECT_FALSE(Hauptzustand::gruppenname(u"alle"_s, root)); // the root is not compared
    EXPECT_EQ(Hauptzustand::gruppeAnlegenText(u"b"_s, root),
        u"Die neue Gruppe entsteht in „Tief“. Konten verschiebt man anschließend über das Kontextmenü."_s);
    // An unknown id yields an empty name inside the quotes. No group at all yields the general
    // text instead.
    EXPECT_EQ(Hauptzustand::gruppeAnlegenText(u"weg"_s, root),
        u"Die neue Gruppe entsteht in „“. Konten verschiebt man anschließend über das Kontextmenü."_s);
    EXPECT_EQ(Hauptzustand::gruppeAnlegenText(std::nullopt, root),
        u"Gruppen fassen Konten zusammen – etwa nach Bank oder nach Zweck."_s);
}

TEST(Hauptbereich, Kontobefehle)
{
    // Setting a command on `UIState` runs it before the setter returns, which is why every check
    // follows the set with no wait.
    Bereich b;
    BankAccount offline = kontoHauptbereich("Kasse");
    offline.offline = true;
    warte(b.o.store().lege(QList<BankAccount> { kontoHauptbereich("Giro"), offline }, u"Bank"_s));
    using K = UIState::Kontobefehl;
    Hauptzustand& z = b.bereich.zustand();

    // Nothing selected at first: the first account of the tree; twice runs twice.
    z.setzeSelection(std::nullopt);
    b.ui.setzeKontobefehl(K::aktualisieren);
    b.ui.setzeKontobefehl(K::aktualisieren);
    EXPECT_EQ(b.abgerufen, (QStringList { u"Giro"_s, u"Giro"_s }));
    // On a group page there is no selected account.
    z.setzeSelection(SidebarItem::gruppe(u"alle"_s));
    // On a group page, refresh fetches nothing and the account state stays at its default.
    b.ui.setzeKontobefehl(K::aktualisieren);
    EXPECT_EQ(b.abgerufen.size(), 2);
    EXPECT_EQ(b.ui.kontolage(), UIState::Kontolage {});
    // Refresh-all also takes the offline account, in tree order.
    b.ui.setzeKontobefehl(K::alleAktualisieren);
    EXPECT_EQ(b.abgerufen.last(), u"Giro,Kasse"_s);

    z.setzeSelection(SidebarItem::account(offline.id));
    EXPECT_EQ(b.ui.kontolage(), (UIState::Kontolage { true, false, true }));
    // Neither command fetches anything. Only the search leaves a hint, and no login renewal is
    // queued.
    b.ui.setzeKontobefehl(K::zugangsdaten);
    b.ui.setzeKontobefehl(K::neueKontenSuchen);
    // An offline account has no login to renew.
    EXPECT_EQ(b.hinweise, (QStringList { u"Suche noch nicht möglich"_s }));
    EXPECT_FALSE(b.konten.felder().zugangErneuern);
    // The account's page on show takes the print wish at once.
    b.ui.setzeKontobefehl(K::drucken);
    EXPECT_FALSE(b.ui.druckWunsch());
    b.ui.setzeKontobefehl(K::umsatzErfassen);
    EXPECT_FALSE(b.ui.druckWunsch());
    // Removing an account sets the field to the selected account and opens its confirmation
    // dialog.
    b.ui.setzeKontobefehl(K::kontoEntfernen);
    EXPECT_EQ(b.konten.felder().kontoZumEntfernen->id, offline.id);
    EXPECT_NE(b.bereich.dialog(u"kontoEntfernen"_s), nullptr);
    b.ui.setzeKontobefehl(K::kategorienVerwalten);
    // Managing categories moves the selection to the categories page.
    EXPECT_EQ(z.selection(), SidebarItem::nur(SidebarItem::Art::kategorien));
    b.ui.setzeKontobefehl(K::gruppeAnlegen);
    // With the categories page selected there is no group, so the new group has no target. The
    // last account remembered stays the offline one even though the selection moved away.
    EXPECT_TRUE(b.konten.felder().zeigtGruppeAnlegen);
    EXPECT_FALSE(b.konten.felder().neueGruppeIn);
    EXPECT_EQ(z.letztesKonto(), offline.id);
}

TEST(Hauptbereich, GruppeEntfernenUeberMenueUndFrage)
{
    // Sets a fixed style before the area is built, so the button order checked below does not
    // follow the platform's default style.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    Bereich b;
    BankAccount paypal = kontoHauptbereich("PayPal", "5");
    paypal.kontoart = u"PayPal"_s;
    warte(b.o.store().lege(QList<BankAccount> { paypal, kontoHauptbereich("Giro") }, u"Weg"_s));
    warte(b.o.store().lege(QList<BankAccount> { kontoHauptbereich("Bleibt") }, u"Bleibt"_s));
    // Stores a PayPal login for an account in the group that will be removed. Reading it back
    // first makes its later absence meaningful.
    PayPalZugang::sichere(PayPal::Zugang {}, paypal.id, b.o.schluesselbund);
    ASSERT_TRUE(PayPalZugang::lies(paypal.id, b.o.schluesselbund));

    const QString weg = b.gruppenID("Weg");
    // Opens the question through the group's sidebar menu, as a user would.
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(weg))), u"Bereich entfernen …"_s));
    auto* frage = qobject_cast<QMessageBox*>(b.bereich.dialog(u"gruppeEntfernen"_s));
    ASSERT_NE(frage, nullptr);
    EXPECT_EQ(frage->text(), u"Bereich „Weg“ entfernen?"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frage));
    // The destructive button comes first.
    auto* ja = frage->findChild<QPushButton*>(u"bestaetigen"_s);
    auto* nein = frage->findChild<QPushButton*>(u"abbrechen"_s);
    EXPECT_LT(ja->mapTo(frage, QPoint()).x(), nein->mapTo(frage, QPoint()).x());
    ja->click();
    // The field is cleared as soon as the question is confirmed, before the store's removal
    // finishes.
    EXPECT_FALSE(b.konten.felder().gruppeZumEntfernen);
    // Only "Bleibt" remains, with its single account.
    ASSERT_TRUE(b.wartetAufBaum([](const AccountGroup& r) { return r.groups.size() == 1; }));
    EXPECT_EQ(b.o.store().accounts().size(), 1);
    // The keychain entry is deleted asynchronously, after the tree change, so it gets its own
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PayPalZugang::lies(paypal.id, b.o.schluesselbund); }, 30'000));
    EXPECT_FALSE(b.zeile(SidebarItem::gruppe(weg)).isValid());

    // Cancelling removes nothing; the root's menu offers no removal.
    const QString bleibt = b.gruppenID("Bleibt");
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(bleibt))), u"Bereich entfernen …"_s));
    qobject_cast<QMessageBox*>(b.bereich.dialog(u"gruppeEntfernen"_s))
        ->findChild<QPushButton*>(u"abbrechen"_s)
        ->click();
    EXPECT_FALSE(b.konten.felder().gruppeZumEntfernen);
    EXPECT_FALSE(waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(u"alle"_s))), u"Bereich entfernen …"_s));
    // A fixed short wait, so any removal queued by mistake would have landed before the count is
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(b.o.store().root().groups.size(), 1);
}

TEST(Hauptbereich, VerschiebenUndReihenfolgeErreichenDenStore)
{
    Bereich b;
    warte(b.o.store().lege(QList<BankAccount> { kontoHauptbereich("A1"), kontoHauptbereich("A2") }, u"A"_s));
    warte(b.o.store().lege(QList<BankAccount> { kontoHauptbereich("B1") }, u"B"_s));
    // Built again only to get the id of the stored "A1".
    const QString a1 = kontoHauptbereich("A1").id;

    // The account menu lists target groups by name. The moved account lands at the end of "B",
    // which is `groups[1]` because it was created second.
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::account(a1))), u"B"_s));
    ASSERT_TRUE(b.wartetAufBaum([](const AccountGroup& r) { return r.groups[1].accounts.size() == 2; }));
    EXPECT_EQ(b.o.store().root().groups[1].accounts.last().id, a1);

    // Moves the account to the front within its current group, "B".
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::account(a1))), u"An den Anfang"_s));
    ASSERT_TRUE(b.wartetAufBaum([&](const AccountGroup& r) { return r.groups[1].accounts.first().id == a1; }));

    // Moves "B" above "A" among the root's groups.
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(b.gruppenID("B")))), u"Nach oben"_s));
    ASSERT_TRUE(b.wartetAufBaum([](const AccountGroup& r) { return r.groups[0].name == u"B"_s; }));
    // The sidebar followed in place.
    EXPECT_EQ(b.zeile(SidebarItem::gruppe(b.gruppenID("B"))).row(), 0);
    EXPECT_EQ(b.zeile(SidebarItem::account(a1)).parent(), b.zeile(SidebarItem::gruppe(b.gruppenID("B"))));
}

TEST(Hauptbereich, ZugeklappteGruppeUndAuswahlBleiben)
{
    Bereich b;
    warte(b.o.store().lege(QList<BankAccount> { kontoHauptbereich("Giro") }, u"Bank"_s));
    const QString bank = b.gruppenID("Bank");
    QTreeView* baum = b.leiste().baum();
    const QModelIndex gruppe = b.zeile(SidebarItem::gruppe(bank));
    ASSERT_TRUE(baum->isExpanded(gruppe)); // groups start open
    // The user picks the account, then closes its group.
    QTest::mouseClick(baum->viewport(), Qt::LeftButton, {},
        baum->visualRect(b.zeile(SidebarItem::account(kontoHauptbereich("Giro").id))).center());
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::account(kontoHauptbereich("Giro").id));
    baum->collapse(gruppe);

    // Adding an account to the same group rebuilds the rows. The group stays collapsed, and both
    // the current index and the selection stay on Giro.
    warte(b.o.store().lege(kontoHauptbereich("Tagesgeld"), u"Bank"_s));
    ASSERT_TRUE(b.zeile(SidebarItem::account(kontoHauptbereich("Tagesgeld").id)).isValid());
    EXPECT_FALSE(baum->isExpanded(b.zeile(SidebarItem::gruppe(bank))));
    EXPECT_EQ(baum->currentIndex(), b.zeile(SidebarItem::account(kontoHauptbereich("Giro").id)));
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::account(kontoHauptbereich("Giro").id));

    // A removed account leaves the selection as it was: its page falls to the empty start.
    warte(b.o.store().entferneKonto(kontoHauptbereich("Giro").id));
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::account(kontoHauptbereich("Giro").id));
    EXPECT_EQ(b.bereich.detail()->currentWidget()->objectName(), u"leererAnfang"_s);
}

// The sidebar marks an account with new postings, after a new unlock from the postings the open
// prepared, and the mark goes once the account has been looked at.
TEST(Hauptbereich, NeueUmsaetzeMarkierenDasKontoBisEsGesehenIst)
{
    Bereich b;
    BankAccount giro = kontoHauptbereich("Giro");
    Posting p;
    p.id = u"milch"_s;
    // Booked a day ago and added a minute ago.
    p.bookingDate = QDateTime::currentDateTimeUtc().addDays(-1);
    p.amount = d("-7");
    p.currencyCode = u"EUR"_s;
    p.counterpartyName = u"Laden"_s;
    p.purpose = u"Milch"_s;
    p.addedAt = QDateTime::currentDateTimeUtc().addSecs(-60);
    giro.postings = { p };
    // Shown elsewhere: an account page that shows marks its postings seen.
    b.bereich.zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::ausgangskorb));
    warte(b.o.store().lege(giro, u"Bank"_s));
    // Locking and unlocking with the password makes the mark come from the postings prepared
    // during the unlock.
    b.o.store().lock();
    warte(b.o.store().unlockWithPassword(storePasswort));
    const BankAccount offen = b.o.store().accounts().value(0);
    ASSERT_NE(b.o.store().vorbereiteteUmsaetze(offen, QTimeZone::systemTimeZone()), nullptr);
    const auto neu = [&] {
        // Yields false if the row is missing, so a missing row cannot pass as "not new".
        const auto* z = b.leiste().modell().zeile(b.zeile(SidebarItem::account(offen.id)));
        return z && z->neu;
    };
    ASSERT_TRUE(offen.hasNewPostings());
    ASSERT_NE(b.leiste().modell().zeile(b.zeile(SidebarItem::account(offen.id))), nullptr);
    EXPECT_TRUE(neu());

    warte(b.o.store().markSeen(offen.id));
    // Marking the account as seen clears the flag in the sidebar within five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !neu(); }, 5'000));
}

TEST(Hauptbereich, AbrufZeigtDenKreisel)
{
    Bereich b;
    BankAccount giro = kontoHauptbereich("Giro");
    // A stored fetch error gives the row an error area in the delegate's layout.
    giro.abrufFehler = u"Zeitüberschreitung"_s;
    warte(b.o.store().lege(giro, u"Bank"_s));
    const QModelIndex zeile = b.zeile(SidebarItem::account(giro.id));
    const QRect rechteck(0, 0, 300, 24);
    auto teile = [&] { return SidebarDelegate::teile(rechteck, *b.leiste().modell().zeile(zeile), 60); };
    EXPECT_FALSE(teile().fehler.isNull());

    // While a fetch is running, the row drops the error area, and the tooltip at that point
    // reports the fetch.
    b.bereich.zustand().setzeKontoImAbruf(giro.id);
    EXPECT_TRUE(b.leiste().modell().zeile(zeile)->imAbruf);
    EXPECT_TRUE(teile().fehler.isNull());
    EXPECT_EQ(SidebarDelegate::hilfe(rechteck, *b.leiste().modell().zeile(zeile), 60, QPoint(100, 12)),
        u"Wird gerade abgerufen …"_s);

    // Once the fetch ends, the error area returns. The tooltip at its centre gives the stored
    // error text.
    b.bereich.zustand().setzeKontoImAbruf(std::nullopt);
    EXPECT_FALSE(teile().fehler.isNull());
    EXPECT_EQ(SidebarDelegate::hilfe(rechteck, *b.leiste().modell().zeile(zeile), 60, teile().fehler.center()),
        u"Der letzte Abruf ging schief: Zeitüberschreitung\nDer Kontostand stammt vom Abruf davor."_s);
}

TEST(Hauptbereich, UebersichtUndBlaetter)
{
    Bereich b;
    warte(b.o.store().lege(
        QList<BankAccount> { kontoHauptbereich("Giro", "10"), kontoHauptbereich("Spar", "20") }, u"Bank"_s));
    // The start page is the whole tree's overview, with one card per account.
    b.bereich.zustand().waehleStart();
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::gruppe(u"alle"_s));
    ASSERT_EQ(b.bereich.detail()->currentWidget(), static_cast<QWidget*>(b.bereich.uebersicht()));
    ASSERT_EQ(b.bereich.uebersicht()->karten().size(), 2);
    // Clicking the first card selects "Giro" and switches the detail area to the account page.
    QTest::mouseClick(b.bereich.uebersicht()->karten()[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b.bereich.zustand().selection(), SidebarItem::account(kontoHauptbereich("Giro").id));
    EXPECT_EQ(b.bereich.detail()->currentWidget(), static_cast<QWidget*>(b.bereich.kontoseite()));

    // Without a registered editor the field opens nothing and is cleared.
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(b.gruppenID("Bank")))), u"Bereich bearbeiten …"_s));
    EXPECT_FALSE(b.konten.felder().gruppeZumBearbeiten);

    // A registered editor gets the group and saves through the store; closing clears the field.
    std::function<void()> schliessen;
    std::function<QFuture<void>(const AccountGroup&)> speichern;
    Kontenblaetter::Kontenfabriken fabriken;
    // The factory stores the save and close callbacks for the test to call. The dialog it returns
    // is parented to the widget passed in.
    fabriken.gruppeBearbeiten = [&](QWidget& eltern, const AccountGroup& g, auto sp, auto close) {
        EXPECT_EQ(g.name, u"Bank"_s);
        speichern = sp;
        schliessen = close;
        return new QDialog(&eltern);
    };
    b.konten.setzeKontenfabriken(fabriken);
    ASSERT_TRUE(waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(b.gruppenID("Bank")))), u"Bereich bearbeiten …"_s));
    QDialog* blatt = b.bereich.dialog(u"gruppeBearbeiten"_s);
    ASSERT_NE(blatt, nullptr);
    AccountGroup neu = *b.o.store().root().gruppe(b.gruppenID("Bank"));
    neu.name = u"Hausbank"_s;
    // Saves through the editor's callback and waits for the store. Closing then clears both the
    // field and the dialog.
    warte(speichern(neu));
    schliessen();
    EXPECT_FALSE(b.konten.felder().gruppeZumBearbeiten);
    EXPECT_EQ(b.bereich.dialog(u"gruppeBearbeiten"_s), nullptr);
    EXPECT_EQ(b.o.store().root().groups[0].name, u"Hausbank"_s);
    // The sidebar row shows the new name.
    EXPECT_EQ(b.leiste().modell().zeile(b.zeile(SidebarItem::gruppe(neu.id)))->titel, u"Hausbank"_s);
}

TEST(Hauptbereich, GruppeAnlegenUeberDieNamensfrage)
{
    Bereich b;
    warte(b.o.store().lege(QList<BankAccount> { kontoHauptbereich("Giro") }, u"Bank"_s));
    const QString bank = b.gruppenID("Bank");
    struct Fall
    {
        const char* name;
        QString eingabe;
        QStringList untergruppen; // of "Bank" afterwards
    };
    // Input of blanks only creates nothing. Surrounding whitespace is trimmed from a real name.
    const QList<Fall> faelle {
        { "nur Blanks legt nichts an", u" \t "_s, {} },
        { "getrimmt", u"  Tagesgeld\t"_s, { u"Tagesgeld"_s } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(
            waehle(b.leiste().menue(b.zeile(SidebarItem::gruppe(bank))), u"Untergruppe in „Bank“ hinzufügen …"_s));
        QDialog* frage = b.bereich.dialog(u"gruppeAnlegen"_s);
        ASSERT_NE(frage, nullptr);
        EXPECT_EQ(frage->findChild<QLabel*>(u"text"_s)->text(),
            u"Die neue Gruppe entsteht in „Bank“. Konten verschiebt man anschließend über das Kontextmenü."_s);
        auto* feld = frage->findChild<QLineEdit*>(u"name"_s);
        EXPECT_TRUE(feld->text().isEmpty());
        feld->setText(f.eingabe);
        frage->findChild<QPushButton*>(u"anlegen"_s)->click();
        // Both fields are cleared on the click, whether or not a group was created.
        EXPECT_FALSE(b.konten.felder().zeigtGruppeAnlegen);
        EXPECT_FALSE(b.konten.felder().neueGruppeIn);
        // A fixed wait rather than a condition, because the first case expects nothing to appear.
        // The second case's list holds only "Tagesgeld" because the first case created nothing.
        QTest::qWait(50);
        QStringList namen;
        const std::optional<AccountGroup> gruppe = b.o.store().root().gruppe(bank);
        ASSERT_TRUE(gruppe);
        for (const AccountGroup& g : gruppe->groups)
            namen.append(g.name);
        EXPECT_EQ(namen, f.untergruppen);
    }
}

TEST(Hauptbereich, KontoseiteFolgtDerAuswahl)
{
    Bereich b;
    BankAccount kasse = kontoHauptbereich("Kasse", "20");
    kasse.offline = true;
    Posting p;
    p.id = u"p1"_s;
    p.bookingDate = QDateTime::currentDateTimeUtc();
    p.amount = d("-5");
    p.currencyCode = u"EUR"_s;
    kasse.postings = { p };
    BankAccount giro = kontoHauptbereich("Giro", "100");
    warte(b.o.store().lege(QList<BankAccount> { giro, kasse }, u"Bank"_s));
    Hauptzustand& z = b.bereich.zustand();
    Kontoseite* seite = b.bereich.kontoseite();
    int editoren = 0;
    // The first factory counts how many posting editors the page asks for. The second is left
    // empty.
    seite->setzeFabriken({ [&](QWidget& eltern, KontoseiteModell&) -> QDialog* {
                              ++editoren;
                              return new QDialog(&eltern);
                          },
        {} });

    z.setzeSelection(SidebarItem::account(kasse.id));
    EXPECT_EQ(b.bereich.detail()->currentWidget(), seite);
    EXPECT_EQ(seite->modell().konto().id, kasse.id);
    // For the offline account with one posting, printing and recording are both enabled.
    EXPECT_TRUE(seite->druckaktion()->isEnabled());
    EXPECT_TRUE(seite->erfassenaktion()->isEnabled());
    // Marks on the page are counted in `UIState`.
    seite->modell().setzeMarkiert({ u"p1"_s });
    EXPECT_EQ(b.ui.markierte(), 1);

    // Another account: no marks left over, so the menu's posting commands are disabled.
    z.setzeSelection(SidebarItem::account(giro.id));
    EXPECT_EQ(seite->modell().konto().id, giro.id);
    EXPECT_EQ(b.ui.markierte(), 0);
    // Recording stays off for Giro, which is not an offline account.
    EXPECT_FALSE(seite->erfassenaktion()->isEnabled());

    // "Umsatz erfassen …" from the account menu opens the editor of a hand-kept account.
    z.kontoaktionen().umsatzErfassen(kasse);
    EXPECT_EQ(seite->modell().konto().id, kasse.id);
    EXPECT_EQ(editoren, 1);
    ASSERT_TRUE(seite->modell().umsatzfenster());
    EXPECT_EQ(seite->modell().umsatzfenster()->kontoID, kasse.id);

    // A group page: the page's window actions are off.
    z.setzeSelection(SidebarItem::gruppe(u"alle"_s));
    EXPECT_FALSE(seite->druckaktion()->isEnabled());
    EXPECT_FALSE(seite->erfassenaktion()->isEnabled());
}

TEST(Hauptbereich, HandkontoErfassenUndLoeschenImEigenenKonto)
{
    Bereich b;
    BankAccount kasse = kontoHauptbereich("Kasse", "20");
    kasse.offline = true;
    BankAccount giro = kontoHauptbereich("Giro", "100");
    warte(b.o.store().lege(QList<BankAccount> { kasse, giro }, u"Bank"_s));
    Hauptzustand& z = b.bereich.zustand();
    Kontoseite* seite = b.bereich.kontoseite();
    // Returns a default account if the id is not found, so the waits below keep polling instead of
    // failing.
    auto kontoNamens = [&](const QString& id) {
        for (const BankAccount& k : b.o.store().accounts()) {
            if (k.id == id)
                return k;
        }
        return BankAccount {};
    };

    z.setzeSelection(SidebarItem::account(kasse.id));
    // The window is activated so the Ctrl+Plus shortcut reaches the page and opens its editor.
    b.bereich.activateWindow();
    QTest::keyClick(&b.bereich, Qt::Key_Plus, Qt::ControlModifier);
    auto* editor = qobject_cast<UmsatzBearbeiten*>(seite->dialog(u"umsatz"_s));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowTitle(), u"Umsatz erfassen"_s);
    // Entered with a decimal comma.
    QTest::keyClicks(editor->betragFeld(), u"-12,34"_s);
    QTest::keyClicks(editor->empfaengerFeld(), u"Markt"_s);
    // The selection moves on under the open editor; the posting still goes to the hand-kept account.
    z.setzeSelection(SidebarItem::account(giro.id));
    editor->sichernKnopf()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kontoNamens(kasse.id).postings.size() == 1; }, 30'000));
    EXPECT_EQ(kontoNamens(kasse.id).balance, d("7.66"));
    EXPECT_TRUE(kontoNamens(giro.id).postings.isEmpty());
    // Saving closes the editor.
    EXPECT_FALSE(seite->modell().umsatzfenster());

    // The row menu deletes it after the confirmation.
    z.setzeSelection(SidebarItem::account(kasse.id));
    const QString id = kontoNamens(kasse.id).postings.first().id;
    // Runs the row menu's delete entry, found by its text.
    for (const Menueintrag& e : seite->modell().zeilenMenue(id)) {
        if (e.text == u"Umsatz löschen"_s)
            e.aktion();
    }
    auto* frage = qobject_cast<QMessageBox*>(seite->dialog(u"loeschen"_s));
    ASSERT_TRUE(frage);
    EXPECT_EQ(frage->informativeText(),
        u"Der Umsatz über -12,34\u00a0€ an Markt wird gelöscht und der Kontostand entsprechend zurückgerechnet."_s);
    frage->findChild<QPushButton*>(u"bestaetigen"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kontoNamens(kasse.id).postings.isEmpty(); }, 30'000));
    // After deletion, the balance is worked back from 7.66 to 20.
    EXPECT_EQ(kontoNamens(kasse.id).balance, d("20"));
}

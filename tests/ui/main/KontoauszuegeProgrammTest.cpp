/*
 * Tests that the composed program shows the statements archive, opens the statement settings and
 * takes accounts over from MoneyMoney. The fixture KaProgramm builds a store, UI state, a fake
 * desktop and a temporary folder, points the main area's state at that folder and shows the
 * window. The helpers make accounts and write a one-page PDF into an account's archive folder.
 * Each test selects sidebar items, clicks buttons or triggers menu actions, and waits briefly so
 * queued UI updates can run. It then checks what the page, the desktop fake or the store show.
 */
#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "platform/MoneyMoneyHost.h"
#include "store/AccountStore.h"
#include "store/Kontoauszugsablage.h"
#include "store/OffenerStore.h"
#include "support/FalscherArbeitsplatz.h"
#include "ui/exchange/KontoauszuegeView.h"
#include "ui/exchange/KontoauszugsEinstellungen.h"
#include "ui/exchange/KontoauszugsVorschau.h"
#include "ui/exchange/MoneyMoneyUebernahmeView.h"
#include "ui/main/ContentView.h"
#include "ui/main/Auszugssteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/sidebar/SidebarModell.h"
#include "ui/sidebar/SidebarView.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The program as main() composes it, with a fake desktop and the statements in a folder of its own.
struct KaProgramm
{
    // Members are built in declaration order, so o, ui and platz must stay above programm, which
    // takes the store, &ui and &platz in its initializer.
    OffenerStore o;
    UIState ui;
    FalscherArbeitsplatz platz;
    // The temporary folder is removed with the fixture, so each test starts with an empty archive.
    QTemporaryDir ordner;
    Programm programm { { .store = o.store(),
        .einstellungen = o.einstellungen,
        .schluesselbund = o.schluesselbund,
        .ui = &ui,
        .arbeitsplatz = &platz } };

    KaProgramm()
    {
        // The program folder is set before the window is shown, so the page reads the archive that
        // the tests fill.
        bereich().zustand().setzeProgrammordner(ordner.path());
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
    }
    ~KaProgramm()
    {
        // The destructor body runs before any member is destroyed. Pending preview work, a short
        // event-loop turn and a background save therefore finish while the program and the
        // temporary folder still exist.
        Vorschauspeicher::geteilt().warte();
        QTest::qWait(20);
        warte(o.store().save(AccountStore::Speicherart::nebenbei));
    }

    // Walks from the main window through the content view to the main area, with no null check
    // along the way.
    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
    KontoauszugsEinstellungen* einstellungen()
    {
        // Yields null when no sheet named "auszugseinstellungen" is open or it has another type,
        // so the tests read null as "settings closed".
        return qobject_cast<KontoauszugsEinstellungen*>(bereich().dialog(u"auszugseinstellungen"_s));
    }
};

// Creates the account's archive folder under basis, including missing parents, and writes a
// one-page PDF whose only text is the file name. The inner block destroys the painter before the
// writer, so the file is complete when its path is returned.
QString kaProgLege(const QString& basis, const BankAccount& konto, const QString& name)
{
    const QString ordner = Kontoauszugsablage::ordner(konto, basis);
    QDir().mkpath(ordner);
    const QString pfad = QDir(ordner).filePath(name);
    {
        QPdfWriter pdf(pfad);
        QPainter p(&pdf);
        p.drawText(QPointF(100, 100), name);
    }
    return pfad;
}

BankAccount kaProgKonto(const QString& name)
{
    // The bank code is fixed and the name serves as both the second and the third argument.
    return BankAccount::neu(u"12030000"_s, name, name);
}

} // namespace

// Two accounts with one PDF each: the all-statements entry lists both (2 rows), and an account's
// own entry lists only its file (1 row).
TEST(KontoauszuegeProgramm, StatementEntriesShowTheArchiveAndItsButtonsOpenTheSettings)
{
    KaProgramm k;
    Hauptbereich& b = k.bereich();
    const BankAccount giro = kaProgKonto(u"Giro"_s);
    const BankAccount spar = kaProgKonto(u"Sparbuch"_s);
    warte(k.o.store().lege(giro));
    warte(k.o.store().lege(spar));
    const QString pfad = kaProgLege(k.ordner.path(), giro, u"Kontoauszug 2026-001.pdf"_s);
    kaProgLege(k.ordner.path(), spar, u"Kontoauszug 2026-002.pdf"_s);
    // The archive is re-read after the files are written, since the page lists only what the last
    // read found.
    b.zustand().liesAuszuege();

    b.zustand().setzeSelection(SidebarItem::nur(SidebarItem::Art::kontoauszuege));
    QTest::qWait(10);
    KontoauszuegeView* seite = k.programm.auszugssteuerung().auszugsseite();
    ASSERT_NE(seite, nullptr);
    // The all-statements entry and a per-account entry share one page widget; only its title and
    // list change.
    EXPECT_EQ(b.detail()->currentWidget(), seite);
    EXPECT_EQ(seite->titel()->text(), u"Kontoauszüge"_s);
    EXPECT_EQ(seite->liste().rowCount(), 2);

    b.zustand().setzeSelection(SidebarItem::kontoauszuegeFuer(spar.id));
    QTest::qWait(10);
    EXPECT_EQ(b.detail()->currentWidget(), seite);
    EXPECT_EQ(seite->titel()->text(), u"Sparbuch"_s);
    EXPECT_EQ(seite->liste().rowCount(), 1);

    // A statement filed meanwhile shows once the statements are read again.
    b.zustand().setzeSelection(SidebarItem::kontoauszuegeFuer(giro.id));
    QTest::qWait(10);
    // Before the third file is written, Giro shows its single statement.
    EXPECT_EQ(seite->liste().rowCount(), 1);
    kaProgLege(k.ordner.path(), giro, u"Kontoauszug 2026-003.pdf"_s);
    b.zustand().liesAuszuege();
    QTest::qWait(10);
    EXPECT_EQ(seite->liste().rowCount(), 2);

    // "Öffnen" and "Im Dateimanager anzeigen" reach the desktop.
    std::unique_ptr<QMenu> menue(seite->kontextmenue(pfad, seite));
    // Action 0 opens the file and action 1 reveals it; the fake desktop records each path instead
    // of launching anything.
    menue->actions()[0]->trigger();
    menue->actions()[1]->trigger();
    EXPECT_EQ(k.platz.geoeffnet, QStringList { pfad });
    EXPECT_EQ(k.platz.gezeigt, QStringList { pfad });

    // The toolbar button, then the empty state's button, open the settings.
    seite->findChild<QToolButton*>(u"auszugseinstellungen"_s)->click();
    QTest::qWait(10);
    ASSERT_NE(k.einstellungen(), nullptr);
    k.einstellungen()->findChild<QPushButton*>(u"fertig"_s)->click();
    QTest::qWait(10);
    EXPECT_EQ(k.einstellungen(), nullptr);
    // An account id that matches no account leaves the list empty, so the page shows its empty
    // state with its own settings button.
    b.zustand().setzeSelection(SidebarItem::kontoauszuegeFuer(u"gibt-es-nicht"_s));
    QTest::qWait(10);
    EXPECT_TRUE(seite->zeigtLeer());
    seite->findChild<QPushButton*>(u"leerEinstellungen"_s)->click();
    QTest::qWait(10);
    EXPECT_NE(k.einstellungen(), nullptr);
}

TEST(KontoauszuegeProgramm, TheSettingsSwitchStoresTheChoice)
{
    KaProgramm k;
    Hauptbereich& b = k.bereich();
    const BankAccount giro = kaProgKonto(u"Giro"_s);
    warte(k.o.store().lege(giro));
    kaProgLege(k.ordner.path(), giro, u"a.pdf"_s);
    b.zustand().liesAuszuege();
    QTest::qWait(10);

    // The sidebar's settings action of the statements entry.
    const QModelIndex eintrag = b.seitenleiste()->modell().index(SidebarItem::nur(SidebarItem::Art::kontoauszuege));
    ASSERT_TRUE(eintrag.isValid());
    bool gefunden = false;
    // Walks the whole menu, matching the settings entry by prefix and the file-manager entry by
    // exact text, and calls only entries that carry an action.
    for (const Menueintrag& m : b.seitenleiste()->menue(eintrag)) {
        if (m.text.startsWith(u"Einstellungen für Kontoauszüge"_s) && m.aktion) {
            m.aktion();
            gefunden = true;
        }
        // Its folder goes to the desktop's file manager as well.
        if (m.text == u"Im Dateimanager anzeigen …"_s && m.aktion)
            m.aktion();
    }
    ASSERT_TRUE(gefunden);
    // The folder shown is the archive root for all accounts (no account given) under the temporary
    // folder.
    EXPECT_EQ(k.platz.gezeigt, QStringList { Kontoauszugsablage::bereiteVor(std::nullopt, k.ordner.path()) });
    QTest::qWait(10);
    KontoauszugsEinstellungen* blatt = k.einstellungen();
    ASSERT_NE(blatt, nullptr);
    auto* schalter = blatt->findChild<QCheckBox*>(u"schalter:"_s + giro.id);
    ASSERT_NE(schalter, nullptr);
    EXPECT_FALSE(schalter->isChecked());
    schalter->click();
    // Giro is the only account, so index 0 is Giro. The store writes asynchronously, hence the
    // wait of up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.o.store().accounts()[0].holeKontoauszuege == true; }, 10'000));
    // The open sheet follows the store.
    ASSERT_TRUE(QTest::qWaitFor([&] { return schalter->isChecked(); }, 5'000));
    schalter->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.o.store().accounts()[0].holeKontoauszuege == false; }, 10'000));
    // The choice is stored as an explicit false, not reset to an empty optional.
    EXPECT_EQ(k.o.store().accounts()[0].holeKontoauszuege, std::optional<bool>(false));
}

TEST(KontoauszuegeProgramm, TheMoneyMoneyCommandFollowsTheHost)
{
    // The host variable is saved and cleared, so the program first sees no MoneyMoney host and the
    // command starts disabled.
    const QByteArray vorher = qgetenv(MoneyMoneyHost::umgebungsvariable());
    qunsetenv(MoneyMoneyHost::umgebungsvariable());
    {
        KaProgramm k;
        Menuleiste& menues = *k.programm.hauptfenster().menues();
        menues.aktualisiere();
        QAction* a = menues.aktion(Menubefehle::Befehl::ausMoneyMoney);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), u"Aus MoneyMoney übernehmen …"_s);
        EXPECT_FALSE(a->isEnabled());

        // Points the host at the recorded answers; aktualisiere re-evaluates the command's enabled
        // state without rebuilding the menu.
        qputenv(MoneyMoneyHost::umgebungsvariable(), PQ_MONEYMONEY_ANTWORTEN "/aufnahme");
        menues.aktualisiere();
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        QTest::qWait(10);
        auto* blatt = qobject_cast<MoneyMoneyUebernahmeView*>(k.bereich().dialog(u"moneyMoney"_s));
        ASSERT_NE(blatt, nullptr);
        EXPECT_TRUE(k.ui.zeigeMoneyMoney());
        // Loading runs in the background; the recording yields seven entries once it finishes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !blatt->modell().laedt(); }, 10'000));
        EXPECT_EQ(blatt->modell().eintraege().size(), 7);
        // A take-over through the main window lands in the store, the sheet closed at once.
        for (const QString& id : { u"a-karte"_s, u"a-depot"_s, u"a-kaputt"_s, u"a-giro"_s })
            blatt->haken(id)->click();
        blatt->uebernehmenKnopf()->click();
        blatt->schliessenKnopf()->click();
        QTest::qWait(10);
        EXPECT_FALSE(k.ui.zeigeMoneyMoney());
        EXPECT_EQ(k.bereich().dialog(u"moneyMoney"_s), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return k.o.store().accounts().size() == 1; }, 20'000));
        EXPECT_EQ(k.o.store().accounts()[0].displayName, u"Tagesgeld"_s);
        EXPECT_EQ(k.o.store().accounts()[0].postings.size(), 2);
    }
    // Restores the environment; an empty previous value is treated as unset and not written back.
    qunsetenv(MoneyMoneyHost::umgebungsvariable());
    if (!vorher.isEmpty())
        qputenv(MoneyMoneyHost::umgebungsvariable(), vorher);
}

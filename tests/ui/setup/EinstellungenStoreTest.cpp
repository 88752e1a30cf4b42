// The settings window against a real store in a temporary folder: password change, the
// database tab's moves and restores, the reset sheet, and the window itself. Key derivation
// is slow, so each test opens as few databases as it can.

#include "EinstellungenHilfen.h"
#include "platform/Einstellungsschluessel.h"
#include "store/OffenerStore.h"
#include "support/TestSupport.h"

#include "app/AppConfig.h"
#include "platform/Protokoll.h"
#include "store/Sicherungen.h"
#include "ui/common/Blattsteuerung.h"
#include "ui/common/Fensterregister.h"
#include "ui/setup/AllgemeinModell.h"
#include "ui/setup/AllgemeinTab.h"
#include "ui/setup/DatenbankModell.h"
#include "ui/setup/DatenbankTab.h"
#include "ui/setup/DatenbankZuruecksetzenView.h"
#include "ui/setup/PasswortWechselView.h"
#include "ui/setup/ProtokollTab.h"
#include "ui/setup/SettingsView.h"
#include "ui/setup/SicherheitTab.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;

namespace {

// Looks a child up by object name and records a non-fatal failure naming it when absent; a null
// parent also yields null, so chained look-ups fail without crashing.
template <class T> T* kind(QWidget* eltern, const char* name)
{
    T* gefunden = eltern ? eltern->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_TRUE(gefunden) << name;
    return gefunden;
}

// Clears first so the typed keys replace rather than append, and types key by key so the field's
// edit signals fire as they would for a user.
void tippe(QLineEdit* feld, const QString& text)
{
    feld->clear();
    QTest::keyClicks(feld, text);
}

} // namespace

TEST(PasswortWechsel, WrongOldKeepsTheSheetRightOneClosesItAndOnlyTheNewOpens)
{
    OffenerStore o;
    AccountStore& store = o.store();
    // The tab takes the new model; the sheet is opened through the tab's own button.
    SicherheitTab tab(new SicherheitModell(o.einstellungen, store), store);
    tab.show();
    kind<QPushButton>(&tab, "passwortAendern")->click();
    auto* blatt = qobject_cast<PasswortWechselView*>(tab.blatt()->dialog());
    ASSERT_TRUE(blatt);
    // Window-modal, so the sheet blocks only its parent window.
    EXPECT_EQ(blatt->windowModality(), Qt::WindowModal);
    auto* altes = kind<QLineEdit>(blatt, "altes");
    auto* neues = kind<QLineEdit>(blatt, "neues");
    auto* wiederholt = kind<QLineEdit>(blatt, "wiederholt");
    auto* aendern = kind<QPushButton>(blatt, "aendern");
    auto* fehler = kind<QLabel>(blatt, "fehler");
    const QString neu = QStringLiteral("Ganz neues Passwort");

    tippe(altes, QStringLiteral("nicht das alte"));
    tippe(neues, neu);
    tippe(wiederholt, neu);
    ASSERT_TRUE(aendern->isEnabled());
    // Return in the last field submits, just like the button.
    QTest::keyClick(wiederholt, Qt::Key_Return);
    EXPECT_FALSE(aendern->isEnabled()); // running
    // Key derivation is slow, so up to two minutes are allowed.
    ASSERT_TRUE(test::warteBis([&] { return !blatt->modell()->laeuft(); }, 120'000));
    // A wrong old password keeps the same sheet open, shows the error and leaves both new entries
    // in place.
    EXPECT_EQ(tab.blatt()->dialog(), blatt);
    EXPECT_TRUE(fehler->isVisible());
    EXPECT_EQ(fehler->text(), QStringLiteral("Das Passwort ist falsch."));
    EXPECT_EQ(neues->text(), neu);
    EXPECT_EQ(wiederholt->text(), neu);

    tippe(altes, storePasswort);
    aendern->click();
    // A correct change closes the sheet, and the tab's flag for it is cleared.
    ASSERT_TRUE(test::warteBis([&] { return tab.blatt()->dialog() == nullptr; }, 120'000));
    EXPECT_FALSE(tab.modell()->zeigtPasswortwechsel());

    // Relocking proves the change reached the file: the old password now fails with the usual
    // error, and the new one opens the store.
    store.lock();
    warte(store.unlockWithPassword(storePasswort));
    EXPECT_EQ(store.phase(), AccountStore::Phase::locked);
    EXPECT_EQ(store.errorMessage(), QStringLiteral("Das Passwort ist falsch."));
    warte(store.unlockWithPassword(neu));
    EXPECT_EQ(store.phase(), AccountStore::Phase::unlocked);

    // "Abbrechen" while a change runs: the sheet goes at once, the change still ends, and
    // nothing is shown anywhere.
    kind<QPushButton>(&tab, "passwortAendern")->click();
    blatt = qobject_cast<PasswortWechselView*>(tab.blatt()->dialog());
    ASSERT_TRUE(blatt);
    const QString dritte = QStringLiteral("Drittes Passwort 3");
    tippe(kind<QLineEdit>(blatt, "altes"), neu);
    tippe(kind<QLineEdit>(blatt, "neues"), dritte);
    tippe(kind<QLineEdit>(blatt, "wiederholt"), dritte);
    kind<QPushButton>(blatt, "aendern")->click();
    // Cancelled right after starting, while the change is already under way.
    kind<QPushButton>(blatt, "abbrechen")->click();
    EXPECT_EQ(tab.blatt()->dialog(), nullptr);
    EXPECT_FALSE(tab.modell()->zeigtPasswortwechsel());
    warte(store.save(AccountStore::Speicherart::nebenbei)); // queued behind the change
    // A short wait for any late signal from the finished change that could bring a sheet back.
    QTest::qWait(50);
    EXPECT_EQ(tab.blatt()->dialog(), nullptr);
    store.lock();
    // The third password opens the store, so the cancelled sheet's change still completed.
    warte(store.unlockWithPassword(dritte));
    EXPECT_EQ(store.phase(), AccountStore::Phase::unlocked);
}

TEST(DatenbankModell, MovesAskFirstForSyncFoldersAndReportTheStoresText)
{
    // An empty database, unlocked, in a temporary folder.
    OffenerStore o(Database::empty());
    AccountStore& store = o.store();
    FalscherArbeitsplatz arbeitsplatz;
    DatenbankModell modell(o.einstellungen, store, arbeitsplatz);
    ASSERT_EQ(modell.sicherungen().size(), 1); // the day's backup of the unlock
    EXPECT_TRUE(modell.angaben());
    EXPECT_TRUE(modell.zurueckAnStandardortSichtbar());
    EXPECT_TRUE(modell.zuruecksetzenAktiv());
    EXPECT_FALSE(modell.sperrwarnung());
    // At the default place no sync service is named.
    EXPECT_FALSE(modell.hinweis().contains(QStringLiteral("Sie liegt in")));

    QTemporaryDir ziele;
    // Moves to nach and reports whether the file path changed. Waiting on the queued save also
    // waits for the move queued before it.
    auto verschoben = [&](const QString& nach) {
        const QString vorher = modell.datei();
        modell.ordnerGewaehlt(nach);
        warte(store.save(AccountStore::Speicherart::nebenbei)); // behind the move on the queue
        QCoreApplication::processEvents();
        return modell.datei() != vorher;
    };

    // The same folder: silent success.
    EXPECT_FALSE(verschoben(o.tmp.path()));
    EXPECT_FALSE(modell.fehler());

    // A folder that already holds a database.
    const QString belegt = ziele.filePath(QStringLiteral("Belegt"));
    QDir().mkpath(belegt);
    // An empty file with the database's name is enough to count as occupied.
    QFile(belegt + QStringLiteral("/pennyquill.pqdb")).open(QIODevice::WriteOnly);
    EXPECT_FALSE(verschoben(belegt));
    EXPECT_EQ(modell.fehler(),
        QStringLiteral("In Belegt liegt bereits eine Datenbank. Bitte einen anderen Ordner wählen oder die vorhandene "
                       "Datei vorher wegräumen."));
    modell.setzeFehler(std::nullopt);

    // Sync folders are asked about first, named after their service.
    struct Fall
    {
        QString ordner;
        QString dienst;
    };
    // Folders whose path carries a sync service's name; the question must carry the chosen folder,
    // and the message must name the service.
    const QList<Fall> faelle {
        { ziele.filePath(QStringLiteral("Dropbox (Privat)/Geld")), QStringLiteral("Dropbox") },
        { ziele.filePath(QStringLiteral("CloudStorage/GoogleDrive-ich@example.org/Geld")),
            QStringLiteral("GoogleDrive") },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.dienst.toStdString());
        // Nothing moves while the question is pending.
        EXPECT_FALSE(verschoben(f.ordner));
        ASSERT_EQ(modell.fragtNachSync(), f.ordner);
        EXPECT_TRUE(modell.syncNachricht().startsWith(
            QStringLiteral("Der gewählte Ordner liegt in ") + f.dienst + QStringLiteral(". Das geht")));
        modell.setzeFragtNachSync(std::nullopt); // "Abbrechen"
    }
    // "Trotzdem dorthin" moves; the hint then names the service.
    modell.ordnerGewaehlt(faelle[0].ordner);
    modell.syncBestaetigt();
    EXPECT_FALSE(modell.fragtNachSync());
    warte(store.save(AccountStore::Speicherart::nebenbei));
    QCoreApplication::processEvents();
    EXPECT_EQ(modell.datei(), faelle[0].ordner + QStringLiteral("/pennyquill.pqdb"));
    EXPECT_TRUE(modell.hinweis().contains(QStringLiteral(" Sie liegt in Dropbox. ")));

    // A plain folder: the new path, a size, and no backups beside it yet.
    const QString neu = ziele.filePath(QStringLiteral("Neu"));
    EXPECT_TRUE(verschoben(neu));
    EXPECT_FALSE(modell.fehler());
    EXPECT_EQ(modell.datei(), neu + QStringLiteral("/pennyquill.pqdb"));
    ASSERT_TRUE(modell.angaben());
    EXPECT_EQ(modell.angaben()->groesse, DatenbankModell::groesseText(QFileInfo(modell.datei()).size()));
    // Backups stay at the old place, so the new folder lists none.
    EXPECT_TRUE(modell.sicherungen().isEmpty());
    EXPECT_FALSE(modell.hinweis().contains(QStringLiteral("Sie liegt in")));

    // The way back is offered only while a chosen folder is recorded.
    o.einstellungen.entfernen(Datenbankort::lesezeichenSchluessel());
    EXPECT_FALSE(modell.zurueckAnStandardortSichtbar());
}

TEST(DatenbankModell, RestoringLocksAndTheNextUnlockShowsTheBackup)
{
    OffenerStore o(Database::empty());
    AccountStore& store = o.store();
    FalscherArbeitsplatz arbeitsplatz;
    DatenbankModell modell(o.einstellungen, store, arbeitsplatz);
    const QStringList sicherungen = modell.sicherungen();
    ASSERT_EQ(sicherungen.size(), 1);
    // The one backup, made at unlock, is labelled relative to today; any other name is shown as
    // its bare file name.
    EXPECT_TRUE(DatenbankModell::beschriftung(sicherungen.first()).startsWith(QStringLiteral("Heute, ")));
    EXPECT_EQ(DatenbankModell::beschriftung(QStringLiteral("/x/vor-der-ruecksicherung.pqdb")),
        QStringLiteral("vor-der-ruecksicherung.pqdb"));
    // A change made after the backup, so it can be shown missing after the restore.
    warte(store.addCategory(QStringLiteral("Nach der Sicherung"), QStringLiteral("blue")));

    // A backup deleted meanwhile.
    modell.setzeZumZurueckholen(o.tmp.filePath(QStringLiteral("Sicherungen/weg-2026-01-01.pqdb")));
    modell.zurueckholen();
    // The error arrives asynchronously, so the test waits up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modell.fehler().has_value(); }, 10'000));
    EXPECT_EQ(modell.fehler(), QStringLiteral("Diese Sicherung gibt es nicht mehr."));
    EXPECT_EQ(store.phase(), AccountStore::Phase::unlocked);
    modell.setzeFehler(std::nullopt);

    modell.setzeZumZurueckholen(sicherungen.first());
    EXPECT_TRUE(modell.zurueckholenNachricht().startsWith(QStringLiteral("Der Stand vom Heute, ")));
    EXPECT_TRUE(
        modell.zurueckholenNachricht().endsWith(QStringLiteral("Danach musst Du die Datenbank neu entsperren.")));
    // Restoring clears the pending choice, locks the store and leaves a copy named
    // vor-der-ruecksicherung.
    modell.zurueckholen();
    EXPECT_FALSE(modell.zumZurueckholen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == AccountStore::Phase::locked; }, 10'000));
    EXPECT_FALSE(modell.fehler());
    // Reset is unavailable while the store is locked.
    EXPECT_FALSE(modell.zuruecksetzenAktiv());
    EXPECT_TRUE(QFile::exists(o.tmp.filePath(QStringLiteral("Sicherungen/vor-der-ruecksicherung.pqdb"))));

    warte(store.unlockWithPassword(storePasswort));
    ASSERT_EQ(store.phase(), AccountStore::Phase::unlocked);
    // The category added after the backup is gone.
    for (const Category& k : store.categories())
        EXPECT_NE(k.name, QStringLiteral("Nach der Sicherung"));
    EXPECT_TRUE(modell.zuruecksetzenAktiv());

    // Another run's lock, found when a store starts there, is named with its computer.
    Datenbankort::sperre(o.tmp.path(),
        { QStringLiteral("Bürorechner"), QDateTime::currentDateTimeUtc().addSecs(-600), QUuid::createUuid() });
    // A second store on the same settings starts at that place and finds the lock; its model then
    // shows the warning and disables reset.
    AccountStore zweiter(o.einstellungen);
    warte(zweiter.start());
    DatenbankModell beimZweiten(o.einstellungen, zweiter, arbeitsplatz);
    ASSERT_TRUE(beimZweiten.sperrwarnung());
    EXPECT_TRUE(beimZweiten.sperrwarnung()->startsWith(QStringLiteral("„Bürorechner“ hat diese Datenbank seit ")));
    EXPECT_TRUE(beimZweiten.sperrwarnung()->contains(QStringLiteral(" offen. Wird sie auf beiden Rechnern geändert")));
    EXPECT_FALSE(beimZweiten.zuruecksetzenAktiv());
}

TEST(DatenbankTab, FolderDialogErrorAlertAndReveal)
{
    OffenerStore o;
    AccountStore& store = o.store();
    FalscherArbeitsplatz arbeitsplatz;
    DatenbankTab tab(new DatenbankModell(o.einstellungen, store, arbeitsplatz), store, o.einstellungen, arbeitsplatz);
    tab.show();
    // No backups at this place yet, so the list button stays disabled.
    EXPECT_TRUE(kind<QLabel>(&tab, "keineSicherung")->isVisible());
    EXPECT_FALSE(kind<QPushButton>(&tab, "sicherungenZeigen")->isEnabled());
    kind<QPushButton>(&tab, "zeigen")->click();
    EXPECT_EQ(arbeitsplatz.gezeigt, QStringList { store.datenbankDatei() });

    QTemporaryDir ziel;
    const QString belegt = ziel.filePath(QStringLiteral("Belegt"));
    QDir().mkpath(belegt);
    QFile(belegt + QStringLiteral("/pennyquill.pqdb")).open(QIODevice::WriteOnly);
    // The fake folder dialog answers with the occupied folder.
    arbeitsplatz.antwort = belegt;
    kind<QPushButton>(&tab, "wechseln")->click();
    // The dialog was asked exactly once, with the model's prompt.
    EXPECT_EQ(arbeitsplatz.nachrichten, QStringList { DatenbankModell::ordnerNachricht() });
    // The alert appears after the move fails in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab.fehlerBlatt()->dialog() != nullptr; }, 10'000));
    auto* alarm = qobject_cast<QMessageBox*>(tab.fehlerBlatt()->dialog());
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->text(), QStringLiteral("Verschieben nicht möglich"));
    EXPECT_TRUE(alarm->informativeText().startsWith(QStringLiteral("In Belegt liegt bereits eine Datenbank.")));
    // Acknowledging clears the model's error and closes the alert sheet.
    kind<QPushButton>(alarm, "verstanden")->click();
    EXPECT_FALSE(tab.modell()->fehler());
    EXPECT_EQ(tab.fehlerBlatt()->dialog(), nullptr);

    // A cancelled dialog changes nothing.
    arbeitsplatz.antwort.reset();
    const QString vorher = store.datenbankDatei();
    kind<QPushButton>(&tab, "wechseln")->click();
    EXPECT_EQ(store.datenbankDatei(), vorher);
    EXPECT_EQ(tab.fehlerBlatt()->dialog(), nullptr);
}

TEST(DatenbankZuruecksetzen, StepsPasswordCheckOneResetAndTheSampleData)
{
    OffenerStore o;
    AccountStore& store = o.store();
    // Sample data are switched on beforehand, so the emptied database shows them after the reset.
    o.einstellungen.setzen(Einstellungsschluessel::beispieldatenZeigen(), true);
    FalscherArbeitsplatz arbeitsplatz;
    DatenbankTab tab(new DatenbankModell(o.einstellungen, store, arbeitsplatz), store, o.einstellungen, arbeitsplatz);
    tab.show();
    // The file's bytes before anything happens, compared later with the backup and after the
    // wrong-password attempt.
    const QByteArray vorher = o.dateiBytes();

    kind<QPushButton>(&tab, "zuruecksetzen")->click();
    auto* blatt = qobject_cast<DatenbankZuruecksetzenView*>(tab.zuruecksetzenBlatt()->dialog());
    ASSERT_TRUE(blatt);
    DatenbankZuruecksetzenModell* m = blatt->modell();
    using Schritt = DatenbankZuruecksetzenModell::Schritt;
    EXPECT_EQ(kind<QLabel>(blatt, "titel")->text(), QStringLiteral("Datenbank zurücksetzen"));
    // This system has no Touch ID, so the warning says nothing of it.
    EXPECT_EQ(kind<QLabel>(blatt, "bleibt")->text(),
        QStringLiteral("Das Passwort und der Ort der Datenbank bleiben, wie sie sind."));
    for (const QLabel* l : blatt->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("Touch ID"))) << l->text().toStdString();
    // Return on the warning step does not advance; only Weiter does.
    QTest::keyClick(blatt, Qt::Key_Return);
    EXPECT_EQ(m->schritt(), Schritt::warnung);
    kind<QPushButton>(blatt, "weiter")->click();
    ASSERT_EQ(m->schritt(), Schritt::passwort);

    // Empty: the button is disabled and Return does nothing.
    auto* feld = kind<QLineEdit>(blatt, "passwort");
    auto* knopf = kind<QPushButton>(blatt, "zuruecksetzenKnopf");
    EXPECT_FALSE(knopf->isEnabled());
    QTest::keyClick(feld, Qt::Key_Return);
    EXPECT_FALSE(m->laeuft());
    EXPECT_EQ(m->schritt(), Schritt::passwort);

    // Wrong: the red line, the field keeps its text, nothing changed on disk.
    tippe(feld, QStringLiteral("falsches Passwort"));
    // A wrong password runs the check but writes nothing.
    knopf->click();
    ASSERT_TRUE(test::warteBis([&] { return !m->laeuft(); }, 120'000));
    EXPECT_EQ(m->schritt(), Schritt::passwort);
    EXPECT_EQ(kind<QLabel>(blatt, "fehler")->text(), QStringLiteral("Das Passwort stimmt nicht."));
    EXPECT_EQ(feld->text(), QStringLiteral("falsches Passwort"));
    EXPECT_EQ(o.dateiBytes(), vorher);

    // Right, Return twice: one reset, whose copy is the database as it was before.
    tippe(feld, storePasswort);
    // Two Returns in a row. The backup below equals vorher, which shows only one reset ran.
    QTest::keyClick(feld, Qt::Key_Return);
    QTest::keyClick(feld, Qt::Key_Return);
    ASSERT_TRUE(test::warteBis([&] { return m->schritt() == Schritt::fertig; }, 120'000));
    EXPECT_EQ(kind<QLabel>(blatt, "titel")->text(), QStringLiteral("Datenbank zurückgesetzt"));
    ASSERT_TRUE(m->sicherung());
    EXPECT_EQ(*m->sicherung(), o.tmp.filePath(QStringLiteral("Sicherungen/vor-dem-zuruecksetzen.pqdb")));
    EXPECT_EQ(dateiLesen(*m->sicherung()), vorher);
    EXPECT_TRUE(m->passwort().isEmpty());
    EXPECT_TRUE(kind<QPushButton>(blatt, "fertig")->isVisible());
    EXPECT_FALSE(kind<QPushButton>(blatt, "abbrechen")->isVisible());
    // A later save leaves the backup untouched.
    warte(store.save(AccountStore::Speicherart::nebenbei));
    EXPECT_EQ(dateiLesen(*m->sicherung()), vorher);

    // The sample data are shown in the emptied database, until they are switched off here.
    EXPECT_TRUE(store.showingSampleData());
    EXPECT_TRUE(kind<QLabel>(blatt, "beispieldaten")->isVisible());
    // Ausblenden writes the setting and hides the sample data at once.
    kind<QPushButton>(blatt, "ausblenden")->click();
    EXPECT_FALSE(o.einstellungen.wahrheitswert(Einstellungsschluessel::beispieldatenZeigen()));
    EXPECT_FALSE(store.showingSampleData());
    EXPECT_FALSE(kind<QLabel>(blatt, "beispieldaten")->isVisible());

    // Return closes the last step.
    QTest::keyClick(blatt, Qt::Key_Return);
    EXPECT_EQ(tab.zuruecksetzenBlatt()->dialog(), nullptr);
    EXPECT_FALSE(tab.modell()->zeigtZuruecksetzen());
}

TEST(AllgemeinTab, SampleDataSwitchShowsAndDropsTheSampleTree)
{
    OffenerStore o;
    AccountStore& store = o.store();
    AllgemeinTab tab(new AllgemeinModell(o.einstellungen, store, nullptr));
    tab.show();
    // The switch is a plain widget found by name; clicks land 8 px from its left edge, halfway
    // down.
    auto* schalter = kind<QWidget>(&tab, "beispieldaten");
    EXPECT_FALSE(store.showingSampleData());
    QTest::mouseClick(schalter, Qt::LeftButton, {}, QPoint(8, schalter->height() / 2));
    EXPECT_TRUE(store.showingSampleData());
    // The sample data fill the empty account list, and switching off empties it again.
    EXPECT_FALSE(store.accounts().isEmpty());
    QTest::mouseClick(schalter, Qt::LeftButton, {}, QPoint(8, schalter->height() / 2));
    EXPECT_FALSE(store.showingSampleData());
    EXPECT_TRUE(store.accounts().isEmpty());
    // No messages service was given, so the look-up button stays disabled and the last check reads
    // noch nie.
    EXPECT_FALSE(kind<QPushButton>(&tab, "nachsehen")->isEnabled());
    EXPECT_EQ(kind<QLabel>(&tab, "zuletzt")->text(), QStringLiteral("noch nie"));
}

TEST(SettingsView, FiveTabsAndEveryOpeningStartsOnTheGeneralTabWithoutAnAnswer)
{
    Einstellungsdatei datei;
    AccountStore store(datei.einstellungen);
    QTemporaryDir tmp;
    Protokoll protokoll(tmp.path(), false);
    FalscherArbeitsplatz arbeitsplatz;
    FalscheMeldungsquelle quelle;
    Fensterregister fenster;
    // The factory builds a new view each time the window opens; the optional argument is ignored.
    fenster.registriere(Fensterregister::einstellungen(), [&](const std::optional<QString>&) {
        return new SettingsView({ datei.einstellungen, store, protokoll, arbeitsplatz, &quelle });
    });
    auto* ansicht = qobject_cast<SettingsView*>(fenster.oeffne(Fensterregister::einstellungen()));
    ASSERT_TRUE(ansicht);
    EXPECT_EQ(ansicht->windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(ansicht->size(), QSize(720, 560));
    QStringList titel;
    for (int i = 0; i < ansicht->reiter()->count(); ++i)
        titel.append(ansicht->reiter()->tabText(i));
    EXPECT_EQ(titel,
        (QStringList { QStringLiteral("Allgemein"), QStringLiteral("Sicherheit"), QStringLiteral("Datenbank"),
            QStringLiteral("Protokoll"), QStringLiteral("Farben") }));
    EXPECT_EQ(ansicht->reiter()->currentIndex(), 0);

    // The fake answers at once with its default-constructed result, which the tab shows as nothing
    // due.
    kind<QPushButton>(ansicht, "nachsehen")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(kind<QLabel>(ansicht, "rueckmeldung")->text(), QStringLiteral("Nachgesehen – es liegt nichts an."));
    // Left on the last tab before closing, to show that reopening starts on the first.
    ansicht->reiter()->setCurrentIndex(4);
    ansicht->close();
    // Runs the deferred delete, so the register drops the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fenster.offen(Fensterregister::einstellungen()), nullptr);

    ansicht = qobject_cast<SettingsView*>(fenster.oeffne(Fensterregister::einstellungen()));
    ASSERT_TRUE(ansicht);
    EXPECT_EQ(ansicht->reiter()->currentIndex(), 0);
    // The new view carries no answer over from the old one.
    EXPECT_FALSE(kind<QLabel>(ansicht, "rueckmeldung")->isVisible());
}

// The settings window stays open over a lock, but the log holds names and amounts: its
// "Im Dateimanager zeigen" and "Protokoll löschen" wait for the unlock, buttons and model alike.
TEST(ProtokollTab, ShowingAndDeletingTheLogWaitForTheUnlock)
{
    OffenerStore o;
    AccountStore& store = o.store();
    QTemporaryDir tmp;
    Protokoll protokoll(tmp.path(), true);
    const QDateTime jetzt(QDate(2026, 11, 17), QTime(9, 30));
    protokoll.schreibe(QStringLiteral("Dialog beendet"), QStringLiteral("Bank"), jetzt);
    const QString datei = protokoll.datei(jetzt);
    ASSERT_TRUE(QFile::exists(datei));
    FalscherArbeitsplatz arbeitsplatz;
    ProtokollTab tab(new ProtokollTabModell(protokoll, arbeitsplatz, store, [&] { return jetzt; }));
    tab.show();
    auto* zeigen = kind<QPushButton>(&tab, "zeigen");
    auto* loeschen = kind<QPushButton>(&tab, "loeschen");
    ASSERT_TRUE(zeigen && loeschen);
    EXPECT_TRUE(zeigen->isEnabled());
    EXPECT_TRUE(loeschen->isEnabled());

    store.lock();
    ASSERT_NE(store.phase(), AccountStore::Phase::unlocked);
    EXPECT_FALSE(zeigen->isEnabled());
    EXPECT_FALSE(loeschen->isEnabled());
    // dateienAktiv is the model flag both buttons follow.
    EXPECT_FALSE(tab.modell()->dateienAktiv());
    // Reached past the buttons (a shortcut, a queued click), they do nothing either.
    tab.modell()->zeigen();
    tab.modell()->loeschen();
    EXPECT_EQ(arbeitsplatz.gezeigt, QStringList {});
    EXPECT_TRUE(QFile::exists(datei));

    warte(store.unlockWithPassword(storePasswort));
    ASSERT_EQ(store.phase(), AccountStore::Phase::unlocked);
    EXPECT_TRUE(zeigen->isEnabled());
    EXPECT_TRUE(loeschen->isEnabled());
    zeigen->click();
    EXPECT_EQ(arbeitsplatz.gezeigt, QStringList { datei });
    // Deleting removes the day file and disables zeigen, as nothing is left to show.
    loeschen->click();
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_FALSE(zeigen->isEnabled());
}

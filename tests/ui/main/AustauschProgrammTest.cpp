// Import and export as the program composes them: the file dialog of "Umsätze importieren …"
// leads to the preview or the column mapping, "Umsätze exportieren …" to the export sheet and
// "Sichern …" to the desktop's save dialog, over a real store.
#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "model/MoneyMoneyImport.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/FalscherArbeitsplatz.h"
#include "support/TestSupport.h"
#include "ui/account/AusgabeMenue.h"
#include "ui/account/Kontoseite.h"
#include "ui/exchange/ExportView.h"
#include "ui/exchange/ImportView.h"
#include "ui/exchange/SpaltenzuordnungView.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Importsteuerung.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// The program as main() composes it, with a faked desktop and file dialog.
struct ApKomponiert
{
    // Declaration order matters: the store and UIState must exist before programm takes them in
    // its member initializer.
    OffenerStore o;
    UIState ui;
    FalscherArbeitsplatz arbeitsplatz;
    // Only the store, settings, keychain, UI state and the faked desktop are passed in.
    Programm programm { { .store = o.store(),
        .einstellungen = o.einstellungen,
        .schluesselbund = o.schluesselbund,
        .ui = &ui,
        .arbeitsplatz = &arbeitsplatz } };
    // Each call to the faked file dialog takes the first entry; an empty list answers nothing.
    QStringList waehle; // the files the import dialog answers, in turn

    ApKomponiert()
    {
        // Replaces the import file dialog: it calls back with the next queued path, and if none is
        // queued it never calls back, which acts like a cancelled dialog.
        programm.importsteuerung().setzeDateiwaehler([this](QWidget&, const QStringList&, std::function<void(const QString&)> gewaehlt) {
            if (!waehle.isEmpty())
                gewaehlt(waehle.takeFirst());
        });
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
    }
    ~ApKomponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
    // Returns the same QAction that the menu bar triggers, so trigger() here runs the real command
    // path.
    QAction* aktion(Menubefehle::Befehl b) { return programm.hauptfenster().menues()->aktion(b); }
    // Polls for up to 30 seconds until the area holds a dialog with this object name that
    // qobject_cast accepts as Blatt and that is visible. It returns nullptr if none appears in
    // time, so each caller checks the result.
    template <class Blatt> Blatt* warteAuf(const QString& name)
    {
        Blatt* blatt = nullptr;
        QTest::qWaitFor(
            [&] {
                blatt = qobject_cast<Blatt*>(bereich().dialog(name));
                return blatt && blatt->isVisible();
            },
            30'000);
        return blatt;
    }
    // Imports the file through the menu; the preview's message once it has run, or none.
    std::optional<QString> importiere(const QString& pfad, const std::function<void(ImportView&)>& ausfuellen)
    {
        // Queues the path so the import command's file dialog answers with it.
        waehle = { pfad };
        aktion(Menubefehle::Befehl::importieren)->trigger();
        ImportView* blatt = warteAuf<ImportView>(u"importVorschau"_s);
        if (!blatt) {
            ADD_FAILURE() << "no preview";
            return std::nullopt;
        }
        // Lets the test check or fill the preview before importing.
        ausfuellen(*blatt);
        std::optional<QString> meldung;
        // Keeps the model's latest non-empty message from each change; the import's result message
        // is the last one set before the preview closes.
        QObject::connect(
            &blatt->modell(), &ImportModell::geaendert, &blatt->modell(), [&meldung, m = &blatt->modell()] {
                if (m->meldung())
                    meldung = m->meldung();
            });
        // The import button must be enabled once the preview is filled, or the click below would
        // do nothing.
        EXPECT_TRUE(blatt->importierenKnopf()->isEnabled());
        blatt->importierenKnopf()->click();
        // The result is returned even if the preview has not closed after 30 seconds, in which
        // case it may still be empty.
        QTest::qWaitFor([&] { return bereich().dialog(u"importVorschau"_s) == nullptr; }, 30'000);
        return meldung;
    }
};

} // namespace

TEST(AustauschProgramm, ACamtFileGoesIntoANewAccountThenAddsNothing)
{
    PQ_TESTDATA_OR_SKIP(camt, u"camt/genkgo/camt053.v2.minimal.xml"_s);
    ApKomponiert k;
    const std::optional<QString> erste = k.importiere(camt, [](ImportView& blatt) {
        // No account matches the file's IBAN: a new one, the IBAN filled in. The closing balance
        // is in kronor, not in the account's euros, so it is no balance of the account.
        EXPECT_EQ(blatt.modell().ziel(), ImportModell::Ziel::neues());
        EXPECT_EQ(blatt.ibanFeld()->text(), u"NL26 VAYB 8060 4768 90"_s);
        EXPECT_EQ(blatt.neuerStandFeld()->text(), QString());
        // The name is typed only when the preview left it blank, so a proposed name is kept.
        if (blatt.nameFeld()->text().trimmed().isEmpty())
            QTest::keyClicks(blatt.nameFeld(), u"Geschäftskonto"_s);
    });
    EXPECT_EQ(erste, u"1 Umsätze übernommen."_s);
    const QList<BankAccount> konten = k.o.store().accounts();
    ASSERT_EQ(konten.size(), 1);
    EXPECT_EQ(konten[0].iban, u"NL26 VAYB 8060 4768 90"_s);
    // The new-balance field stayed empty, so the new account's balance stays zero.
    EXPECT_EQ(konten[0].balance, d("0"));
    EXPECT_EQ(konten[0].postings.size(), 1);

    // The same file again: the account is found by its IBAN and nothing is new.
    const std::optional<QString> zweite = k.importiere(camt, [&](ImportView& blatt) {
        EXPECT_EQ(blatt.modell().ziel(), ImportModell::Ziel::vorhandenes(konten[0].id));
        EXPECT_EQ(blatt.kontoWahl()->currentText(), konten[0].displayName);
    });
    EXPECT_EQ(zweite, u"0 Umsätze übernommen."_s);
    ASSERT_EQ(k.o.store().accounts().size(), 1);
    EXPECT_EQ(k.o.store().accounts()[0].postings.size(), 1);
}

TEST(AustauschProgramm, AnUnknownTableGoesThroughTheColumnMapping)
{
    ApKomponiert k;
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(u"fremd.csv"_s);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An unrecognised semicolon-separated table, a header and two rows, which the import hands to
    // the column mapping.
    f.write("Buchung;Wert;Wer\n02.03.2026;-1,50;Markt\n03.03.2026;20;Lohn\n");
    f.close();
    k.waehle = { pfad };
    k.aktion(Menubefehle::Befehl::importieren)->trigger();
    auto* zuordnung = k.warteAuf<SpaltenzuordnungView>(u"spaltenzuordnung"_s);
    ASSERT_NE(zuordnung, nullptr);
    // Going on stays disabled until the needed columns are chosen.
    EXPECT_FALSE(zuordnung->weiterKnopf()->isEnabled());
    // setCurrentIndex alone does not emit activated, which Qt sends only on a user's choice, so
    // the signal is emitted by hand to reach the mapping view.
    auto waehle = [](QComboBox* box, int zeile) {
        box->setCurrentIndex(zeile);
        Q_EMIT box->activated(zeile);
    };
    waehle(zuordnung->wahl(Spaltenzuordnung::Feld::datum), 2);
    waehle(zuordnung->wahl(Spaltenzuordnung::Feld::betrag), 3);
    waehle(zuordnung->wahl(Spaltenzuordnung::Feld::name), 4);
    zuordnung->weiterKnopf()->click();
    auto* vorschau = k.warteAuf<ImportView>(u"importVorschau"_s);
    ASSERT_NE(vorschau, nullptr);
    // Going on closes the mapping and opens the preview in its place.
    EXPECT_EQ(k.bereich().dialog(u"spaltenzuordnung"_s), nullptr);
    EXPECT_EQ(vorschau->zusammenfassung(u"Gefunden:"_s)->text(), u"2 Umsätze"_s);
    // The period runs from the first row's date to the last row's date.
    EXPECT_EQ(vorschau->zusammenfassung(u"Zeitraum:"_s)->text(), u"02.03.2026 bis 03.03.2026"_s);
    // Escape closes the preview without importing, so the store stays empty.
    QTest::keyClick(vorschau, Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_EQ(k.bereich().dialog(u"importVorschau"_s), nullptr);
    EXPECT_TRUE(k.o.store().accounts().isEmpty());
}

TEST(AustauschProgramm, ExportFromTheMenuAndTheOutputMenuIsSavedAndReadsBack)
{
    ApKomponiert k;
    BankAccount giro = BankAccount::neu(u"12030000"_s, u"202051"_s, u"Giro"_s);
    giro.iban = u"DE02120300000000202051"_s;
    // Two postings, -12.50 and 1000, so the exported file must sum to 987.50.
    giro.postings
        = { umsatz(tag(3), "-12.50", u"Brot"_s, u"Bäcker"_s, {}), umsatz(tag(5), "1000", u"Lohn"_s, u"Firma"_s, {}) };
    warte(k.o.store().lege(giro));
    QTemporaryDir ordner;

    // The menu command: the sheet, then the save dialog under the proposed name.
    QAction* menue = k.aktion(Menubefehle::Befehl::exportieren);
    ASSERT_TRUE(menue->isEnabled());
    menue->trigger();
    auto* blatt = k.warteAuf<ExportView>(u"export"_s);
    ASSERT_NE(blatt, nullptr);
    EXPECT_EQ(blatt->anzahl()->text(), u"2"_s);
    // The faked save dialog answers with this path.
    k.arbeitsplatz.speicherort = ordner.filePath(u"umsaetze.csv"_s);
    blatt->sichernKnopf()->click();
    // Clicking save clears the sheet's flag at once, while the file may still be written later.
    EXPECT_FALSE(k.ui.zeigeExport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !k.arbeitsplatz.speichernamen.isEmpty(); }, 10'000));
    EXPECT_EQ(k.arbeitsplatz.speichernamen.last(), u"Pennyquill-Umsaetze.csv"_s);
    // The save dialog is offered the proposed name with ".csv" and a single CSV filter.
    EXPECT_EQ(k.arbeitsplatz.speicherfilter, QStringList { u"CSV-Text (*.csv)"_s });
    QFile datei(ordner.filePath(u"umsaetze.csv"_s));
    // The file appears asynchronously, hence the wait before opening it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return datei.exists(); }, 10'000));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const MoneyMoneyImport::Ergebnis zurueck = MoneyMoneyImport::parse(QString::fromUtf8(datei.readAll()), {});
    ASSERT_EQ(zurueck.umsaetze.size(), 2);
    EXPECT_EQ(zurueck.summe(), d("987.50"));

    // The account page's output menu: the same sheet; cancelling the save dialog writes nothing.
    k.bereich().zustand().setzeSelection(SidebarItem::account(k.o.store().accounts().first().id));
    QTest::qWait(10);
    Kontoseite* seite = k.bereich().kontoseite();
    ASSERT_NE(seite, nullptr);
    auto* ausgabe = seite->findChild<AusgabeMenue*>();
    ASSERT_NE(ausgabe, nullptr);
    QAction* eintrag = nullptr;
    // The entry is found by its visible text; if several match, the last one is used.
    for (QAction* a : ausgabe->menu()->actions()) {
        if (a->text() == u"Umsätze exportieren …"_s)
            eintrag = a;
    }
    ASSERT_NE(eintrag, nullptr);
    eintrag->trigger();
    blatt = k.warteAuf<ExportView>(u"export"_s);
    ASSERT_NE(blatt, nullptr);
    // The choice was emptied when the sheet closed: the selected account again.
    EXPECT_EQ(blatt->modell().gewaehlt(), QSet<QString> { k.o.store().accounts().first().id });
    Q_EMIT blatt->formatWahl()->activated(2);
    // With no location set, the faked save dialog acts as cancelled: nothing is written, as the
    // folder listing at the end confirms.
    k.arbeitsplatz.speicherort.reset();
    blatt->sichernKnopf()->click();
    // The proposed name is recorded even when the save is cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return k.arbeitsplatz.speichernamen.size() == 2; }, 10'000));
    EXPECT_EQ(k.arbeitsplatz.speichernamen.last(), u"Pennyquill-Umsaetze.sta"_s);
    // The format stays for the next export.
    k.ui.setzeZeigeExport(true);
    blatt = k.warteAuf<ExportView>(u"export"_s);
    ASSERT_NE(blatt, nullptr);
    EXPECT_EQ(blatt->formatWahl()->currentText(), u"MT940-Datei (.sta)"_s);
    QTest::keyClick(blatt, Qt::Key_Escape);
    QTest::qWait(10);
    // Escape on the sheet clears the export flag.
    EXPECT_FALSE(k.ui.zeigeExport());

    // A target whose folder is a regular file: the warning over the main window, nothing left.
    QFile blocker(ordner.filePath(u"datei"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    k.arbeitsplatz.speicherort = ordner.filePath(u"datei/umsaetze.sta"_s);
    k.ui.setzeZeigeExport(true);
    blatt = k.warteAuf<ExportView>(u"export"_s);
    ASSERT_NE(blatt, nullptr);
    blatt->sichernKnopf()->click();
    QMessageBox* warnung = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The warning is looked up as a child of the main window by its object name.
            warnung = k.programm.hauptfenster().findChild<QMessageBox*>(u"sichernFehler"_s);
            return warnung && warnung->isVisible();
        },
        10'000));
    EXPECT_EQ(warnung->text(), u"Die Datei ließ sich nicht sichern."_s);
    // The informative text starts with the file's name, followed by the reason.
    EXPECT_TRUE(warnung->informativeText().startsWith(u"umsaetze.sta: "_s));
    warnung->buttons().first()->click();
    // Only the blocking file and the first export remain: the cancelled save and the failed save
    // left nothing behind.
    EXPECT_EQ(QDir(ordner.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { u"datei"_s, u"umsaetze.csv"_s }));
}

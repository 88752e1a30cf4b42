/*
 * GUI tests for printing. KontoDruck::drucken opens an Auszugsdruckdialog over the main window,
 * with a live preview and option controls; reports go straight to a QPrintDialog. Open dialogs are
 * found through Druckauftrag::Wache, whose list of running jobs the tests expect to be empty once
 * a dialog is accepted, cancelled or escaped. Printed output goes to a PDF file that is read back
 * with poppler, and its page texts are compared with KontoDruck::pdf of the same statement or with
 * expected strings. Umgebung supplies a shown main window and a private settings file, and rejects
 * any dialog still running when it is destroyed.
 */
#include "platform/Einstellungen.h"
#include "reports/KontoDruck.h"
#include "support/PopplerLeser.h"
#include "reports/Seitenpruefung.h"
#include "support/ModelTestHilfen.h"
#include "ui/account/KontoseiteTestHilfen.h"
#include "ui/account/Kontoseite.h"
#include "ui/reports/AuszugDruckansicht.h"
#include "ui/reports/Auszugsdruckdialog.h"
#include "ui/reports/Auszugsdrucker.h"
#include "ui/reports/Berichtsdruck.h"
#include "ui/reports/Druckauftrag.h"
#include "ui/reports/DruckZubehoer.h"
#include "reports/KontenDruck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QMainWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace pq;
using test::d;
using test::lokal;
using namespace test::seiten;
using namespace Qt::StringLiterals;

namespace {

// Forty rows, one day apart going back from 12 December, alternating 56.78 and -12.34 with a fixed
// balance and two-line purposes. That is enough text for at least two pages, as the first test
// checks. Row 39 is the oldest.
KontoDruck::Auszug auszug()
{
    KontoDruck::Auszug a;
    a.kontoname = u"Girokonto"_s;
    a.bank = u"Girokasse Musterstadt"_s;
    a.iban = u"DE02 1203 0000 0000 2020 51"_s;
    a.kontostand = d("1234.5");
    a.waehrung = u"EUR"_s;
    a.zeitraum = u"01.11.2026 bis 12.12.2026"_s;
    a.gedrucktAm = lokal(2026, 12, 12, 14, 25);
    for (int i = 0; i < 40; ++i) {
        KontoDruck::Zeile z;
        z.datum = lokal(2026, 12, 12).addDays(-i);
        z.empfaenger = u"Empfänger %1"_s.arg(i);
        z.zweck = u"Rechnung %1\nKundennummer 4711"_s.arg(i);
        z.betrag = i % 2 ? d("-12.34") : d("56.78");
        z.saldo = d("9876.54");
        a.zeilen.append(z);
    }
    return a;
}

// The dialog the runner opened last.
Auszugsdruckdialog* offenerDialog()
{
    // Events are processed twice before the job list is read, giving a dialog opened through
    // queued events the chance to be shown and registered.
    QApplication::processEvents();
    QApplication::processEvents();
    const auto laufende = Druckauftrag::Wache::geteilt().laufende();
    // The last running job is the one opened most recently; nullptr when none runs or it is not a
    // statement dialog.
    return laufende.isEmpty() ? nullptr : qobject_cast<Auszugsdruckdialog*>(laufende.last());
}

void raeumeAuf()
{
    // deleteLater deletions are delivered by sending the DeferredDelete events directly, so a
    // closed dialog is gone afterwards and QPointer checks see null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// A window to print from and settings of their own, with the application's defaults.
struct Umgebung
{
    QTemporaryDir tmp;
    // tmp is declared before einstellungen because the settings file path is taken from it in this
    // initializer, and members are built in declaration order.
    Einstellungen einstellungen { tmp.filePath(u"e.conf"_s) };
    QMainWindow fenster;

    Umgebung()
    {
        einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
        fenster.resize(900, 700);
        fenster.show();
        // The window must be exposed before dialogs open over it, so they get a shown parent to
        // attach to.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    }

    ~Umgebung()
    {
        // Any dialog left open, for instance after a failed assertion, is rejected so it cannot
        // carry over into the next test.
        for (QDialog* d : Druckauftrag::Wache::geteilt().laufende())
            d->reject();
        raeumeAuf();
    }

    // The page texts of a printer's PDF file as poppler reads them.
    static std::optional<test::PdfInhalt> gedruckt(const QString& pfad)
    {
        QFile datei(pfad);
        // The failure is recorded but not fatal; the nullopt lets the caller's ASSERT stop the
        // test.
        if (!datei.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "nothing printed to " << pfad.toStdString();
            return std::nullopt;
        }
        return test::lies(datei.readAll());
    }
};

// Collects the text of each page, numbered from 1 to inhalt.seiten, so whole documents compare
// page by page.
QStringList seitentexte(const test::PdfInhalt& inhalt)
{
    QStringList r;
    for (int seite = 1; seite <= inhalt.seiten; ++seite)
        r.append(seitentext(inhalt, seite));
    return r;
}

} // namespace

// The statement dialog must be window-modal over the main window, with an A4 portrait printer
// named after the account. Its print button opens a window-modal QPrintDialog as a child whose
// last page equals the preview's page count. Accepting it ends the job, deletes the dialog and
// prints the same pages as KontoDruck::pdf.
TEST(Auszugsdruck, PrintingThroughTheDialogGivesTheStatementsPages)
{
    POPPLER_ODER_UEBERSPRINGEN();
    Umgebung u;
    const KontoDruck::Auszug a = auszug();
    KontoDruck::drucken(a, u.einstellungen);
    Auszugsdruckdialog* dialog = offenerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"Drucken"_s);
    EXPECT_EQ(dialog->parentWidget(), &u.fenster);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->drucker().docName(), u"Girokonto"_s);
    EXPECT_EQ(dialog->drucker().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(dialog->drucker().pageLayout().orientation(), QPageLayout::Portrait);

    const QString pfad = u.tmp.filePath(u"gedruckt.pdf"_s);
    // The dialog's printer is redirected to a PDF file before printing, so the output can be read
    // back.
    dialog->drucker().setOutputFormat(QPrinter::PdfFormat);
    dialog->drucker().setOutputFileName(pfad);
    // QPointer turns null when the dialog is deleted, which shows that printing also disposed of
    // it.
    QPointer<Auszugsdruckdialog> bleibt = dialog;
    dialog->druckenKnopf()->click();
    auto* auswahl = dialog->findChild<QPrintDialog*>();
    ASSERT_TRUE(auswahl);
    EXPECT_TRUE(auswahl->isVisible());
    EXPECT_EQ(auswahl->windowModality(), Qt::WindowModal);
    EXPECT_EQ(auswahl->maxPage(), dialog->vorschau()->seitenzahl());
    auswahl->accept();
    // Printing ends the statement's dialog and its job.
    EXPECT_TRUE(Druckauftrag::Wache::geteilt().laufende().isEmpty());
    raeumeAuf();
    EXPECT_TRUE(bleibt.isNull());

    const auto gedruckt = Umgebung::gedruckt(pfad);
    const auto erwartet = test::lies(*KontoDruck::pdf(a));
    ASSERT_TRUE(gedruckt && erwartet);
    EXPECT_GE(erwartet->seiten, 2);
    EXPECT_EQ(gedruckt->seiten, erwartet->seiten);
    EXPECT_EQ(seitentexte(*gedruckt), seitentexte(*erwartet));
}

// Open, the preview settles: no page is drawn again while nothing changes, and Escape closes
// the dialog.
TEST(Auszugsdruck, ThePreviewComesToRestAndEscapeCloses)
{
    Umgebung u;
    // Each size opens a new dialog. paintRequested is counted over 200 ms after exposure and again
    // over the next 200 ms, and the count must not rise in the second span. Escape then goes to
    // the focus widget, or to the dialog when nothing has focus.
    for (const QSize groesse : { QSize(860, 700), QSize(600, 480), QSize(1400, 1000) }) {
        SCOPED_TRACE(groesse.width());
        KontoDruck::drucken(auszug(), u.einstellungen);
        Auszugsdruckdialog* dialog = offenerDialog();
        ASSERT_TRUE(dialog);
        dialog->resize(groesse);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        int gezeichnet = 0;
        QObject::connect(dialog->vorschau(), &QPrintPreviewWidget::paintRequested, dialog, [&] { ++gezeichnet; });
        for (int i = 0; i < 10; ++i)
            QTest::qWait(20);
        const int nachDemOeffnen = gezeichnet;
        for (int i = 0; i < 10; ++i)
            QTest::qWait(20);
        EXPECT_EQ(gezeichnet, nachDemOeffnen) << "the preview keeps laying itself out";

        QPointer<Auszugsdruckdialog> bleibt = dialog;
        dialog->activateWindow();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
        EXPECT_TRUE(Druckauftrag::Wache::geteilt().laufende().isEmpty());
        raeumeAuf();
        EXPECT_TRUE(bleibt.isNull());
    }
}

TEST(Auszugsdruck, AChangedOptionIsStoredAtOnceAndRebuildsThePreview)
{
    POPPLER_ODER_UEBERSPRINGEN();
    Umgebung u;
    KontoDruck::Auszug a = auszug();
    a.optionen.kategorien = false; // the statement's options become the stored ones
    KontoDruck::drucken(a, u.einstellungen);
    Auszugsdruckdialog* dialog = offenerDialog();
    ASSERT_TRUE(dialog);
    // Opening the dialog stores every option of the statement at once, so kategorien, switched off
    // in the statement, is now off in the settings.
    for (const QString& schluessel : KontoDruck::optionsschluessel())
        EXPECT_TRUE(u.einstellungen.hatWert(schluessel)) << schluessel.toStdString();
    EXPECT_FALSE(u.einstellungen.wahrheitswert(u"druckKategorien"_s));
    AuszugDruckansicht* vorschau = dialog->vorschau();
    const int aufbauten = vorschau->aufbauten();

    // Prints the preview into a PDF in a temporary folder and returns page 1's text, or an empty
    // string when nothing was written; gedruckt has already recorded that failure.
    auto vorschautext = [&] {
        QTemporaryDir ordner;
        QPrinter drucker(QPrinter::HighResolution);
        drucker.setOutputFormat(QPrinter::PdfFormat);
        drucker.setOutputFileName(ordner.filePath(u"vorschau.pdf"_s));
        EXPECT_TRUE(vorschau->druckeAuf(drucker));
        const auto inhalt = Umgebung::gedruckt(drucker.outputFileName());
        return inhalt ? seitentext(*inhalt, 1) : QString();
    };
    // With the daily balance on, the table header has a Saldo column and the fixed balance
    // 9.876,54 appears.
    EXPECT_TRUE(vorschautext().contains(u"Buchungsinformation Soll Haben Saldo"_s));
    EXPECT_TRUE(vorschautext().contains(u"9.876,54"_s));

    auto* tagessaldo = dialog->findChild<QCheckBox*>(u"tagessaldo"_s);
    ASSERT_TRUE(tagessaldo);
    EXPECT_EQ(tagessaldo->text(), u"Tagessaldo drucken"_s);
    EXPECT_TRUE(tagessaldo->isChecked());
    // One click must store false and write it to disk, update the preview's options, rebuild the
    // layout exactly once, and drop both the Saldo column and the balance from the text.
    tagessaldo->click();
    EXPECT_FALSE(u.einstellungen.wahrheitswert(u"druckTagessaldo"_s));
    // On disk at once: another reader of the file sees it.
    EXPECT_FALSE(Einstellungen(u.einstellungen.dateipfad()).wahrheitswert(u"druckTagessaldo"_s));
    EXPECT_FALSE(vorschau->optionen().tagessaldo);
    EXPECT_EQ(vorschau->aufbauten(), aufbauten + 1);
    const QString ohne = vorschautext();
    EXPECT_FALSE(ohne.contains(u"Saldo"_s)) << ohne.toStdString();
    EXPECT_FALSE(ohne.contains(u"9.876,54"_s));
    // The summary has seven label/value pairs, and entry 4 shows the daily balance as "nein"; the
    // labels named "zusammenfassung" must show the same value.
    const auto zusammenfassung = dialog->zubehoer()->zusammenfassung();
    ASSERT_EQ(zusammenfassung.size(), 7);
    EXPECT_EQ(zusammenfassung[4], std::make_pair(u"Tagessaldo"_s, u"nein"_s));
    const auto beschriftungen = dialog->zubehoer()->findChildren<QLabel*>(u"zusammenfassung"_s);
    ASSERT_EQ(beschriftungen.size(), 7);
    EXPECT_EQ(beschriftungen[4]->text(), u"nein"_s);

    // The order choice: oldest first.
    auto* reihenfolge = dialog->findChild<QComboBox*>(u"reihenfolge"_s);
    ASSERT_TRUE(reihenfolge);
    EXPECT_EQ(reihenfolge->itemText(1), u"Älteste Umsätze zuerst drucken"_s);
    reihenfolge->setCurrentIndex(1);
    EXPECT_FALSE(u.einstellungen.wahrheitswert(u"druckNeuesteZuerst"_s));
    EXPECT_EQ(dialog->zubehoer()->zusammenfassung()[6].second, u"älteste zuerst"_s);
    // Rows are dated 12 December minus i days, so row 39 is the oldest; with oldest first it
    // appears on page 1. The second rebuild counts this change.
    EXPECT_TRUE(vorschautext().contains(u"Empfänger 39"_s));
    EXPECT_EQ(vorschau->aufbauten(), aufbauten + 2);
    // The same options again do not lay the statement out anew.
    vorschau->setzeOptionen(vorschau->optionen());
    EXPECT_EQ(vorschau->aufbauten(), aufbauten + 2);

    // Cancelling keeps what was chosen.
    dialog->abbrechenKnopf()->click();
    EXPECT_TRUE(Druckauftrag::Wache::geteilt().laufende().isEmpty());
    raeumeAuf();
    EXPECT_FALSE(u.einstellungen.wahrheitswert(u"druckTagessaldo"_s));
    EXPECT_FALSE(u.einstellungen.wahrheitswert(u"druckNeuesteZuerst"_s));
    EXPECT_FALSE(u.einstellungen.wahrheitswert(u"druckKategorien"_s));
}

// Six postings u0 to u5, each a day older and each -5, with three of them marked. Ctrl+P on the
// main window must open the statement dialog over that window with only the three marked rows and
// a period that starts with their count.
TEST(Auszugsdruck, CtrlPWithMarkedPostingsReachesTheDialog)
{
    test::Seite s;
    QList<Posting> umsaetze;
    // Each id is "u" followed by the digit '0' + i, so the loop gives "u0" to "u5".
    for (int i = 0; i < 6; ++i)
        umsaetze.append(test::umsatz(QByteArray("u").append(char('0' + i)).constData(),
            lokal(2026, 5, 14).addDays(-i), "-5"));
    Umgebung u;
    Auszugsdrucker drucker(u.einstellungen);
    // The page as the main window hosts it, with the real printer in place of the capture.
    auto* flaeche = new QWidget;
    auto* seite = new Kontoseite(new KontoseiteModell(s.ui, u.einstellungen, s.aktionen(), [&s] { return s.jetzt; },
                                     test::berlin),
        flaeche);
    seite->modell().setzeDrucker(&drucker);
    seite->modell().setzeVerzeichnis(BankDirectory {});
    auto* layout = new QVBoxLayout(flaeche);
    layout->addWidget(seite);
    u.fenster.setCentralWidget(flaeche);
    flaeche->show();
    // The page's print action is added to the window, so its shortcut, pressed on the window,
    // reaches it.
    u.fenster.addAction(seite->druckaktion());
    seite->modell().setzeKonto(test::girokonto("10020030:1", umsaetze));
    u.fenster.activateWindow();
    QApplication::processEvents();
    seite->modell().setzeMarkiert({ u"u1"_s, u"u3"_s, u"u4"_s });

    QTest::keyClick(&u.fenster, Qt::Key_P, Qt::ControlModifier);
    Auszugsdruckdialog* dialog = offenerDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &u.fenster);
    const KontoDruck::Auszug& a = dialog->vorschau()->auszug();
    EXPECT_EQ(a.kontoname, u"Girokonto"_s);
    ASSERT_EQ(a.zeilen.size(), 3);
    EXPECT_TRUE(a.zeitraum.startsWith(u"3 ausgewählte Umsätze"_s)) << a.zeitraum.toStdString();
}

// Forty accounts fill exactly two pages. drucken registers a QPrintDialog as the running job, over
// the main window, with pages 1 to 2 and the report title as document name. Each pass selects the
// PDF file entry and a file name through the dialog's own widgets, looked up by object name.
TEST(Berichtsdruck, ReportsPrintTheirPagesThroughThePrintDialog)
{
    POPPLER_ODER_UEBERSPRINGEN();
    Umgebung u;
    Kontenbericht::Bericht b;
    b.titel = u"Kontenbericht 2026"_s;
    b.erstelltAm = lokal(2026, 12, 12, 14, 25);
    for (int i = 0; i < 40; ++i)
        b.zeilen.append({ .name = u"Konto %1"_s.arg(i), .waehrung = u"EUR"_s, .saldo = d("1") });
    ASSERT_EQ(KontenDruck::satz(b).seitenzahl(), 2);

    for (const bool nurZwei : { false, true }) {
        SCOPED_TRACE(nurZwei ? "page 2 only" : "all pages");
        KontenDruck::drucken(b);
        const auto laufende = Druckauftrag::Wache::geteilt().laufende();
        ASSERT_EQ(laufende.size(), 1);
        auto* dialog = qobject_cast<QPrintDialog*>(laufende.first());
        ASSERT_TRUE(dialog);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->parentWidget(), &u.fenster);
        EXPECT_EQ(dialog->minPage(), 1);
        EXPECT_EQ(dialog->maxPage(), 2);
        EXPECT_EQ(dialog->printer()->docName(), u"Kontenbericht 2026"_s);
        // As a user would: the PDF file entry, its name and, for the second print, page 2 only.
        const QString pfad = u.tmp.filePath(nurZwei ? u"zwei.pdf"_s : u"alle.pdf"_s);
        auto* drucker = dialog->findChild<QComboBox*>(u"printers"_s);
        auto* datei = dialog->findChild<QLineEdit*>(u"filename"_s);
        ASSERT_TRUE(drucker && datei);
        drucker->setCurrentIndex(drucker->count() - 1); // the last entry prints to a PDF file
        datei->setText(pfad);
        if (nurZwei) {
            auto* bereich = dialog->findChild<QRadioButton*>(u"printRange"_s);
            auto* von = dialog->findChild<QSpinBox*>(u"from"_s);
            auto* bis = dialog->findChild<QSpinBox*>(u"to"_s);
            ASSERT_TRUE(bereich && von && bis);
            bereich->setChecked(true);
            // 'to' is set before 'from', so the range never reads from 2 to 1 while the values
            // change.
            bis->setValue(2);
            von->setValue(2);
        }
        if (nurZwei) {
            EXPECT_EQ(dialog->findChild<QSpinBox*>(u"from"_s)->value(), 2);
            EXPECT_TRUE(dialog->findChild<QRadioButton*>(u"printRange"_s)->isChecked());
        }
        // Accepting hands the choices to the printer; the page range is read from it afterwards.
        dialog->accept();
        if (nurZwei) {
            EXPECT_EQ(dialog->printer()->printRange(), QPrinter::PageRange);
            EXPECT_EQ(dialog->printer()->fromPage(), 2);
        }
        EXPECT_TRUE(Druckauftrag::Wache::geteilt().laufende().isEmpty());
        raeumeAuf();
        const auto gedruckt = Umgebung::gedruckt(pfad);
        ASSERT_TRUE(gedruckt.has_value());
        // Printing page 2 alone gives a one-page file whose footer still counts the whole report,
        // "Seite 2 von 2", after the title.
        EXPECT_EQ(gedruckt->seiten, nurZwei ? 1 : 2);
        erwarteInReihenfolge(seitentext(*gedruckt, 1),
            { u"Kontenbericht 2026"_s, nurZwei ? u"Seite 2 von 2"_s : u"Seite 1 von 2"_s });
    }
}

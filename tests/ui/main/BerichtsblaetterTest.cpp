/*
 * Tests the two report sheets (accounts and categories) and the accounts report's PDF export on
 * the program as main() composes it. BbKomponiert builds the Programm over an OffenerStore and a
 * UIState, and installs BbSichern so that exports are recorded rather than shown in a save panel.
 * Both tests find the sheets by object name through Hauptbereich::dialog. They check that each
 * sheet opens from the start page, the UI flag and the menu, and closes on Escape. They also check
 * that an export lands in the recorder with the chosen title and file type.
 */
#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "support/PopplerLeser.h"
#include "store/AccountStore.h"
#include "store/OffenerStore.h"
#include "support/ModelTestHilfen.h"
#include "support/TestSupport.h"
#include "ui/common/Kontenauswahl.h"
#include "ui/main/Ausgabe.h"
#include "ui/main/ContentView.h"
#include "ui/main/Ausgabesteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/reports/KontenberichtView.h"
#include "ui/reports/KategorienberichtView.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace Qt::StringLiterals;

namespace {

// Takes the place of the save panel: each zeige call appends the offered bytes, name and file type
// to angebote, so a test reads the export from here and no dialog appears.
struct BbSichern final : Sichern
{
    struct Angebot
    {
        QByteArray daten;
        QString name;
        Dateityp typ;
    };
    QList<Angebot> angebote;
    void zeige(QWidget&, const QByteArray& daten, const QString& name, const Dateityp& typ) override
    {
        angebote.append({ daten, name, typ });
    }
};

// The program as main() composes it, with a captured save panel.
struct BbKomponiert
{
    OffenerStore o;
    UIState ui;
    Programm programm {
        { .store = o.store(), .einstellungen = o.einstellungen, .schluesselbund = o.schluesselbund, .ui = &ui }
    };
    BbSichern sichern;

    // The recorder is installed before zeige, so any export made while the window is up goes to
    // angebote.
    BbKomponiert()
    {
        programm.ausgabesteuerung().verwendeSichern(sichern);
        programm.hauptfenster().resize(1100, 700);
        programm.zeige();
    }
    // Waits on the background save the store returns before the members are torn down.
    ~BbKomponiert() { warte(o.store().save(AccountStore::Speicherart::nebenbei)); }

    // Walks window, its content view and that view's area; the dereference assumes the window
    // already has its content.
    Hauptbereich& bereich() { return *programm.hauptfenster().inhalt()->inhalt(); }
    // Yields nullptr both when no dialog named kontenbericht is open and when that dialog is not a
    // KontenberichtView.
    KontenberichtView* kontenblatt() { return qobject_cast<KontenberichtView*>(bereich().dialog(u"kontenbericht"_s)); }
};

// Uses the same string for both name arguments and a fixed bank code; only the balance varies,
// taken from saldo.
BankAccount bbKonto(const QString& name, const char* saldo)
{
    BankAccount k = BankAccount::neu(u"12030000"_s, name, name);
    k.balance = d(saldo);
    return k;
}

} // namespace

TEST(Berichtsblaetter, BothReportSheetsOpenFromEveryPlace)
{
    BbKomponiert k;
    Hauptbereich& b = k.bereich();
    Menuleiste& menues = *k.programm.hauptfenster().menues();
    // One report sheet: its dialog name, menu command, start-page button object name, setter and
    // getter of its UI flag, and expected window title.
    struct Blatt
    {
        const char* name;
        Menubefehle::Befehl befehl;
        const char* knopf;
        std::function<void(bool)> setzen;
        std::function<bool()> gesetzt;
        QString titel;
    };
    const QList<Blatt> blaetter {
        { "kontenbericht", Menubefehle::Befehl::kontenDrucken, "kontenDrucken",
            [&](bool w) { k.ui.setzeZeigeKontenbericht(w); }, [&] { return k.ui.zeigeKontenbericht(); },
            u"Kontostandsbericht"_s },
        { "kategorienbericht", Menubefehle::Befehl::kategorienDrucken, "kategorienDrucken",
            [&](bool w) { k.ui.setzeZeigeKategorienbericht(w); }, [&] { return k.ui.zeigeKategorienbericht(); },
            u"Kategorienbericht"_s },
    };
    // The three ways run in order for each sheet, and each first asserts that no dialog is open,
    // so every way must leave the sheet closed again.
    for (const Blatt& blatt : blaetter) {
        // The start page without accounts first; the category report's menu entry wants an account.
        const QList<std::pair<const char*, std::function<void()>>> wege {
            { "Startseite",
                [&] { b.detail()->findChild<QPushButton*>(QString::fromLatin1(blatt.knopf))->click(); } },
            { "Zustand", [&] { blatt.setzen(true); } },
            { "Menü",
                [&] {
                    // The account stays in the store, so after the first sheet's menu pass the
                    // second sheet runs all three ways with an account present.
                    if (k.o.store().accounts().isEmpty())
                        warte(k.o.store().lege(bbKonto(u"Giro"_s, "1")));
                    QAction* a = menues.aktion(blatt.befehl);
                    // An ASSERT inside the lambda only returns from the lambda; the test then
                    // fails at the ASSERT_NE below because no dialog opened.
                    ASSERT_TRUE(a->isEnabled());
                    a->trigger();
                } },
        };
        for (const auto& [weg, ausloesen] : wege) {
            SCOPED_TRACE(std::string(blatt.name) + " " + weg);
            const QString name = QString::fromLatin1(blatt.name);
            ASSERT_EQ(b.dialog(name), nullptr);
            ausloesen();
            QTest::qWait(10);
            QDialog* d = b.dialog(name);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->windowTitle(), blatt.titel);
            // Escape must both close the dialog and clear the sheet's UI flag, and the area must
            // no longer report the dialog.
            QTest::keyClick(d, Qt::Key_Escape);
            QTest::qWait(10);
            EXPECT_FALSE(blatt.gesetzt());
            EXPECT_EQ(b.dialog(name), nullptr);
        }
    }
}

TEST(Berichtsblaetter, TheAccountsReportGoesOutAsPdf)
{
    BbKomponiert k;
    warte(k.o.store().lege(bbKonto(u"Girokonto Alltag"_s, "1234.50")));
    warte(k.o.store().lege(bbKonto(u"Tagesgeld Reserve"_s, "5000")));
    warte(k.o.store().lege(bbKonto(u"Sparbuch Oma"_s, "10")));
    k.ui.setzeZeigeKontenbericht(true);
    QTest::qWait(10);
    KontenberichtView* blatt = k.kontenblatt();
    ASSERT_NE(blatt, nullptr);
    // When the sheet opens, every existing account is chosen: here all three.
    EXPECT_EQ(blatt->modell().gewaehlt().size(), 3);
    // Untick the savings book, name the report, choose PDF.
    KontenauswahlModell& auswahl = blatt->auswahl()->modell();
    // Rows are found by name rather than by a fixed index, so the order of the choice list does
    // not matter.
    for (int i = 0; i < auswahl.rowCount(); ++i)
        if (auswahl.zeilen().at(i).name == u"Sparbuch Oma"_s)
            auswahl.schalte(i, false);
    blatt->modell().setzeTitel(u"Stand der Konten"_s);
    blatt->ausgabeKnopf(Berichtsausgabe::pdf)->click();
    blatt->ausgebenKnopf()->click();
    QTest::qWait(20);
    // Exporting closes the sheet and clears its flag; exactly one offer with the report title as
    // file name must reach the recorder.
    EXPECT_EQ(k.kontenblatt(), nullptr);
    EXPECT_FALSE(k.ui.zeigeKontenbericht());
    ASSERT_EQ(k.sichern.angebote.size(), 1);
    const BbSichern::Angebot& a = k.sichern.angebote.first();
    EXPECT_EQ(a.name, u"Stand der Konten"_s);
    EXPECT_EQ(a.typ, Dateityp::pdf());
    PQ_SKIP_OR_FAIL_IF(popplerFehlt());
    const std::optional<PdfInhalt> pdf = lies(a.daten);
    ASSERT_TRUE(pdf);
    // The layout lines are joined into one text so that contains searches the whole page; the
    // unticked account must not appear anywhere in it.
    const QString text = pdf->layout.join(u"\n"_s);
    EXPECT_TRUE(text.contains(u"Stand der Konten"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Girokonto Alltag"_s));
    EXPECT_TRUE(text.contains(u"Tagesgeld Reserve"_s));
    EXPECT_FALSE(text.contains(u"Sparbuch Oma"_s));
}

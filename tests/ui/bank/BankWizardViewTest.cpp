/*
 * Tests drive the bank wizard and its frame widget through real Qt key and mouse events against a
 * scripted bank. Rahmen puts a WizardFrame in a fixed-size dialog and counts its cancel and
 * continue callbacks, so the frame test can check button enabling, the progress indicator and the
 * frame's size. The fixture gives each BankWizardView a temporary folder for the log and settings,
 * an in-memory keychain and a TanCoordinator. oeffne wires a SkriptBank's sender into the service
 * environment and opens the wizard, which deletes itself on close. Bank requests run
 * asynchronously, so tests wait for the model's busy flag to clear before checking the next page.
 */
#include "ui/bank/BankWizardView.h"

#include "app/TanCoordinator.h"
#include "platform/Einstellungen.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "support/BankWizardSkript.h"
#include "ui/bank/GemeldeteKontenView.h"
#include "ui/bank/WizardFrame.h"
#include "ui/common/Design.h"
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace pq;
using namespace pq::test;
using namespace pq::test::wizard;
using namespace Qt::StringLiterals;
using BankWizardViewStep = BankWizardModell::Step;

namespace {

// Hosts one WizardFrame in a shown dialog. The dialog owns the layout and the frame, so the frame
// pointer is valid for the Rahmen's lifetime.
struct Rahmen
{
    int abgebrochen = 0;
    int weiter = 0;
    QDialog dialog;
    WizardFrame* frame;

    explicit Rahmen(QWidget* inhalt)
    {
        auto* l = new QVBoxLayout(&dialog);
        // SetFixedSize makes the dialog take the frame's size hint, so the width and height checks
        // measure the frame's own sizing and not a stretched window.
        l->setSizeConstraint(QLayout::SetFixedSize);
        // The callbacks capture this. Rahmen is only ever built in place and never copied or
        // moved, so the captured pointer stays valid.
        frame = new WizardFrame(u"Titel"_s, HelpTexts::tanMethod, [this] { ++abgebrochen; }, [this] { ++weiter; },
            inhalt, &dialog);
        l->addWidget(frame);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

} // namespace

TEST(WizardFrame, ButtonsIndicatorAndSize)
{
    // An unset kann or busy leaves the frame's default untouched. weiterAktiv is the continue
    // button's expected enabled state.
    struct Zeile
    {
        const char* name;
        std::optional<bool> kann;
        std::optional<bool> busy;
        bool weiterAktiv;
    };
    // The second case shows that busy disables continue even when continuing is allowed.
    const Zeile faelle[] = {
        { "defaults", std::nullopt, std::nullopt, true },
        { "may continue, busy", true, true, false },
        { "may not continue", false, false, false },
    };
    for (const Zeile& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Rahmen r(new QLabel(u"kurz"_s));
        if (fall.kann)
            r.frame->setzeCanContinue(*fall.kann);
        if (fall.busy)
            r.frame->setzeBusy(*fall.busy);
        EXPECT_EQ(r.frame->weiterKnopf()->text(), u"Weiter"_s);
        EXPECT_EQ(r.frame->weiterKnopf()->isEnabled(), fall.weiterAktiv);
        // The progress bar is visible only while busy. An unset busy counts as not busy.
        EXPECT_EQ(r.frame->fortschritt()->isVisible(), fall.busy.value_or(false));
        EXPECT_TRUE(r.frame->abbrechenKnopf()->isEnabled());
        EXPECT_EQ(r.frame->hilfeknopf()->help(), HelpTexts::tanMethod);
        // Return presses the continue button only when it is enabled; Escape is no button's.
        QTest::keyClick(r.frame->weiterKnopf(), Qt::Key_Return);
        EXPECT_EQ(r.weiter, fall.weiterAktiv ? 1 : 0);
        // Cancel stays enabled in every case, busy included, so one click always reaches the
        // callback.
        QTest::mouseClick(r.frame->abbrechenKnopf(), Qt::LeftButton);
        EXPECT_EQ(r.abgebrochen, 1);
        // Cancel is never the default button, so Return can never cancel.
        EXPECT_FALSE(r.frame->abbrechenKnopf()->isDefault());
        EXPECT_EQ(r.frame->width(), WizardFrame::breite);
        // Short content still gets a card at least one page height tall.
        EXPECT_GE(r.frame->karte()->height(), WizardFrame::seitenhoehe);
    }
    {
        // Sixty copies of the sentence, capped below the frame width, force the text to wrap into
        // many lines.
        auto* lang = new Fliesstext(QString(u"Ein langer Text, der umbricht. "_s).repeated(60));
        lang->setMaximumWidth(WizardFrame::breite - 112);
        Rahmen r(lang);
        r.frame->setzeContinueTitle(u"Los"_s);
        EXPECT_EQ(r.frame->weiterKnopf()->text(), u"Los"_s);
        EXPECT_EQ(r.frame->width(), WizardFrame::breite);
        // Content taller than a page makes the card grow past seitenhoehe, while the width stays
        // fixed.
        EXPECT_GT(r.frame->karte()->height(), WizardFrame::seitenhoehe);
        // The wrapped text gets at least the height its width needs, so no line is clipped.
        EXPECT_GE(lang->height(), lang->heightForWidth(lang->width()));
    }
}

namespace {

class BankWizardViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT here stops the test before anything writes into a folder that could not be
        // created.
        ASSERT_TRUE(ordner.isValid());
        // The log and settings files live in the temporary folder and are deleted with it after
        // each test.
        buch = std::make_unique<Protokoll>(ordner.filePath(u"log"_s), true);
        einstellungen = std::make_unique<Einstellungen>(ordner.filePath(u"e.json"_s));
    }

    // The wizard a test opened closes with it, so no later test finds it on screen.
    void TearDown() override
    {
        // view is a QPointer, so it is already null when the wizard deleted itself, for example
        // after finishing.
        if (!view)
            return;
        view->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10'000));
    }

    // The environment only points at fixture members. TearDown waits for the wizard's deletion, so
    // the wizard never outlives them. The callbacks just count into fertig and abgebrochen.
    BankWizardView* oeffne(SkriptBank& bank)
    {
        FinTSDienst::Umgebung u;
        u.versand = bank.versand();
        u.buch = buch.get();
        u.schluesselbund = &bund;
        u.einstellungen = einstellungen.get();
        view = new BankWizardView({ .tan = tanKoordinator,
            .vorhandene = {},
            .onFinish = [this](const BankEinrichtung&) { ++fertig; },
            .onCancel = [this] { ++abgebrochen; },
            .produkt = { u"PQTESTPRODUKT"_s, u"1.0"_s },
            .umgebung = u,
            .bisher = std::nullopt });
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        return view;
    }

    // A fatal failure here returns only from this helper, so callers follow it with ASSERT on the
    // expected page.
    void warteBisFrei() { ASSERT_TRUE(QTest::qWaitFor([&] { return !view->modell().busy(); }, 30'000)); }

    QTemporaryDir ordner;
    Bankliste liste { u"https://fints.testbank.example/pintan"_s };
    std::unique_ptr<Protokoll> buch;
    std::unique_ptr<Einstellungen> einstellungen;
    SpeicherSchluesselbund bund;
    TanCoordinator tanKoordinator;
    QPointer<BankWizardView> view;
    int fertig = 0;
    int abgebrochen = 0;
};

} // namespace

TEST_F(BankWizardViewTest, PagesFollowTheModelAndEscapeDoesNothing)
{
    // The script lists the bank's replies in order: TAN methods, synchronisation, TAN media, then
    // a login without TAN, so each wizard step gets its answer.
    SkriptBank bank(pin,
        verfahrensabfrage({ pushTan, appFreigabe }) + synchronisierung() + medienabfrage({ medium(u"Handy"_s) })
            + anmeldungOhneTan({ giro }));
    oeffne(bank);
    EXPECT_EQ(view->aktuellerRahmen(), view->rahmen(BankWizardViewStep::identify));
    EXPECT_EQ(view->rahmen(BankWizardViewStep::identify)->titelzeile()->text(), u"Konto hinzufügen"_s);
    // Continue stays disabled until a bank code is entered.
    EXPECT_FALSE(view->rahmen(BankWizardViewStep::identify)->weiterKnopf()->isEnabled());
    EXPECT_FALSE(view->statusbereich()->isVisible());
    EXPECT_FALSE(view->adressknopf()->isVisible());

    QTest::keyClicks(view->bankfeld(), u"12345678"_s);
    // The field groups the eight digits as two blocks of four.
    EXPECT_EQ(view->bankfeld()->text(), u"1234 5678"_s);
    EXPECT_EQ(view->statuszeile()->text(), bankname);
    EXPECT_TRUE(view->adressknopf()->isVisible());
    EXPECT_FALSE(view->adressbereich()->isVisible());
    QTest::mouseClick(view->adressknopf(), Qt::LeftButton);
    EXPECT_TRUE(view->adressbereich()->isVisible());
    EXPECT_EQ(view->adressfeld()->placeholderText(), u"https://fints.testbank.example/pintan"_s);
    QTest::keyClicks(view->adressfeld(), u"http://x.example"_s);
    // A non-https address shows the hint and keeps continue disabled. Emptying the field enables
    // continue again.
    EXPECT_EQ(view->adresshinweis()->text(), u"Das ist keine https-Adresse."_s);
    EXPECT_FALSE(view->rahmen(BankWizardViewStep::identify)->weiterKnopf()->isEnabled());
    view->adressfeld()->selectAll();
    QTest::keyClick(view->adressfeld(), Qt::Key_Backspace);
    EXPECT_TRUE(view->rahmen(BankWizardViewStep::identify)->weiterKnopf()->isEnabled());

    // Escape is nobody's key here.
    QTest::keyClick(view->bankfeld(), Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(abgebrochen, 0);

    // Return in the bank field acts as continue.
    QTest::keyClick(view->bankfeld(), Qt::Key_Return);
    EXPECT_EQ(view->aktuellerRahmen(), view->rahmen(BankWizardViewStep::credentials));
    // PIN saving is ticked by default and the PIN is masked.
    EXPECT_TRUE(view->pinSpeichern()->isChecked());
    EXPECT_EQ(view->pinfeld()->echoMode(), QLineEdit::Password);
    QTest::keyClicks(view->anmeldefeld(), u"test@user"_s);
    // A login name alone is not enough to continue.
    EXPECT_FALSE(view->rahmen(BankWizardViewStep::credentials)->weiterKnopf()->isEnabled());
    QTest::keyClicks(view->pinfeld(), pin);
    QTest::keyClick(view->pinfeld(), Qt::Key_Return);
    // While the request runs, the progress bar shows and continue is disabled.
    EXPECT_TRUE(view->rahmen(BankWizardViewStep::credentials)->fortschritt()->isVisible());
    EXPECT_FALSE(view->rahmen(BankWizardViewStep::credentials)->weiterKnopf()->isEnabled());
    warteBisFrei();

    ASSERT_EQ(view->aktuellerRahmen(), view->rahmen(BankWizardViewStep::tanMethod));
    EXPECT_EQ(view->verfahrensliste()->count(), 2);
    // Both offered methods are listed, and the first is preselected.
    EXPECT_EQ(view->verfahrensliste()->currentText(), u"pushTAN 2.0"_s);
    EXPECT_FALSE(view->entkoppeltZeile()->isVisible());
    EXPECT_TRUE(view->verfahrensmeldung()->isVisible());
    // setCurrentIndex emits no activated signal, so the test emits it the way a user's pick would.
    // Index 1 shows entkoppeltZeile, and index 0 hides it again.
    view->verfahrensliste()->setCurrentIndex(1);
    Q_EMIT view->verfahrensliste()->activated(1);
    EXPECT_TRUE(view->entkoppeltZeile()->isVisible());
    view->verfahrensliste()->setCurrentIndex(0);
    Q_EMIT view->verfahrensliste()->activated(0);
    EXPECT_FALSE(view->entkoppeltZeile()->isVisible());
    QTest::mouseClick(view->rahmen(BankWizardViewStep::tanMethod)->weiterKnopf(), Qt::LeftButton);
    warteBisFrei();

    ASSERT_EQ(view->aktuellerRahmen(), view->rahmen(BankWizardViewStep::tanMedium));
    EXPECT_EQ(view->medienliste()->currentText(), u"Handy"_s);
    QTest::mouseClick(view->rahmen(BankWizardViewStep::tanMedium)->weiterKnopf(), Qt::LeftButton);
    warteBisFrei();

    // After the login, the accounts page replaces the frames as the stack's current widget. One
    // giro account gives the singular button text.
    ASSERT_TRUE(view->konten());
    EXPECT_EQ(view->stapel()->currentWidget(), view->konten());
    EXPECT_EQ(view->konten()->uebernehmenKnopf()->text(), u"Ein Konto übernehmen"_s);
    // Escape in the group field is ignored. Return takes the account, calls onFinish once, and the
    // wizard closes and deletes itself.
    QTest::keyClick(view->konten()->gruppenfeld(), Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible());
    QTest::keyClick(view->konten()->gruppenfeld(), Qt::Key_Return);
    EXPECT_EQ(fertig, 1);
    EXPECT_EQ(abgebrochen, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10'000));
}

TEST_F(BankWizardViewTest, ErrorsShowInRedUnderTheFieldsWhichKeepTheirText)
{
    // The first reply carries two bank messages, followed by the dialog's end.
    SkriptBank bank(pin,
        { schritt(u"HIRMG:2:2+9800::Dialog abgebrochen.'HIRMS:3:2:1+9942::PIN falsch.'"_s), schritt(dialogEnde) });
    oeffne(bank);
    QTest::keyClicks(view->bankfeld(), u"12345678"_s);
    QTest::keyClick(view->bankfeld(), Qt::Key_Return);
    QTest::keyClicks(view->anmeldefeld(), u"test@user"_s);
    QTest::keyClicks(view->pinfeld(), pin);
    QTest::keyClick(view->pinfeld(), Qt::Key_Return);
    warteBisFrei();
    Fliesstext* fehler = view->fehlerzeile(BankWizardViewStep::credentials);
    EXPECT_TRUE(fehler->isVisible());
    // Both messages are shown in their order, joined by a newline, in the warning colour.
    EXPECT_EQ(fehler->text(), u"Dialog abgebrochen.\nPIN falsch."_s);
    EXPECT_EQ(fehler->palette().color(QPalette::WindowText), Design::warnText(*fehler));
    // The entered login name and PIN stay, and continue is enabled again for a retry.
    EXPECT_EQ(view->anmeldefeld()->text(), u"test@user"_s);
    EXPECT_EQ(view->pinfeld()->text(), pin);
    EXPECT_TRUE(view->rahmen(BankWizardViewStep::credentials)->weiterKnopf()->isEnabled());
}

// Closing the window is "Abbrechen": once, and the running operation stops with it.
TEST_F(BankWizardViewTest, ClosingTheWindowCancelsTheRunningOperation)
{
    BankSchritt still;
    // With schweigen set, the one request stays open and the model stays busy.
    still.schweigen = true;
    SkriptBank bank(pin, { still });
    oeffne(bank);
    QTest::keyClicks(view->bankfeld(), u"12345678"_s);
    QTest::keyClick(view->bankfeld(), Qt::Key_Return);
    QTest::keyClicks(view->anmeldefeld(), u"test@user"_s);
    QTest::keyClicks(view->pinfeld(), pin);
    QTest::keyClick(view->pinfeld(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank.anfragen().size() == 1; }, 30'000));
    EXPECT_TRUE(view->modell().busy());
    // Closing while busy calls onCancel exactly once and hides the window.
    view->close();
    EXPECT_EQ(abgebrochen, 1);
    EXPECT_TRUE(view.isNull() || !view->isVisible());
    // Cancelling leaves no pending abort in the TAN coordinator.
    EXPECT_FALSE(tanKoordinator.hatAbbruch());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 10'000));
    // No further request reaches the bank after the close, and onFinish is never called.
    EXPECT_EQ(bank.anfragen().size(), 1);
    EXPECT_EQ(fertig, 0);
}

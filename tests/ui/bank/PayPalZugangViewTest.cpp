/*
 * Drives the PayPal credentials sheet through Qt Test and checks what its model reports and which
 * callbacks fire. Sheet builds the view with a save callback that appends to gesichert, a close
 * callback that counts geschlossen, and the checker from FalschesPayPal. That checker blocks on a
 * condition variable until gibFrei or a stop request. Tests can therefore observe the running
 * state, edit fields mid-check, or cancel before any result exists, and only then release the
 * check. The last test drives the model directly with a checker that ignores its stop token.
 */
#include "ui/bank/PayPalZugangView.h"

#include "paypal/PayPal.h"
#include "platform/Abgebrochen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

using namespace pq;
using namespace Qt::StringLiterals;
using Feld = PayPalZugangModell::Feld;
using PayPalZugangViewArt = PayPalZugangModell::Pruefstand::Art;

namespace {

// A stand-in for PayPal: each test waits until the test case lets it end, or a stop.
struct FalschesPayPal
{
    // Guards frei and geprueft, which the checker thread writes or reads while the GUI thread runs
    // the test.
    std::mutex mutex;
    // The _any variant is needed for the wait overload that takes a stop_token, so a stop request
    // wakes the waiting check just as notify does.
    std::condition_variable_any cv;
    // Release is one-way: once true, every later check in this object passes straight through,
    // which is why a test may call gibFrei before clicking.
    bool frei = false;
    // Read by the checker only after it is released, so set it before gibFrei, as the
    // failing-check test does.
    std::optional<QString> fehler; // nullopt: accepted
    // Incremented on the worker thread before the lock is taken and polled from the GUI thread, so
    // a test can wait until a check has really started.
    std::atomic<int> aufrufe { 0 };
    // Set only when the wait ended because of a stop, just before Abgebrochen is thrown.
    std::atomic<bool> gestoppt { false };
    // The credentials actually handed to the checker, for comparison with what the fields show
    // later.
    PayPal::Zugang geprueft;

    PayPalZugangModell::Pruefer pruefer()
    {
        return [this](const PayPal::Zugang& z, std::stop_token stopp) {
            ++aufrufe;
            std::unique_lock lock(mutex);
            geprueft = z;
            // The predicate is tested under the lock, so a release that happened before the wait
            // is not missed.
            cv.wait(lock, stopp, [this] { return frei; });
            // If a stop and a release have both happened, the stop wins and the check reports a
            // cancel.
            if (stopp.stop_requested()) {
                gestoppt = true;
                throw Abgebrochen();
            }
            if (fehler)
                throw PayPal::PayPalFehler::klassischAbgelehnt(u"10001"_s, *fehler);
        };
    }
    // Ends every waiting check and lets any later one finish at once.
    void gibFrei()
    {
        {
            // Setting frei under the mutex before notifying keeps a checker between its predicate
            // test and its sleep from missing the wake-up.
            std::lock_guard lock(mutex);
            frei = true;
        }
        cv.notify_all();
    }
};

// Members are initialised in declaration order, so paypal and both records exist before view takes
// the checker and the two callbacks; view is also destroyed first.
struct Sheet
{
    explicit Sheet(std::optional<PayPal::Zugang> vorhanden = std::nullopt)
        : view(
            u"PayPal – Geschäftskonto"_s, vorhanden, [this](const PayPal::Zugang& z) { gesichert.append(z); },
            [this] { ++geschlossen; }, paypal.pruefer())
    {
        // Showing and waiting for exposure makes the visibility and focus checks meaningful.
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // selectAll first, so each call replaces the field's text; typing "sig" after "   " leaves
    // only "sig".
    void tippe(Feld feld, const QString& text)
    {
        QLineEdit* e = view.feld(feld);
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    FalschesPayPal paypal;
    QList<PayPal::Zugang> gesichert;
    int geschlossen = 0;
    PayPalZugangView view;
};

} // namespace

TEST(PayPalZugangView, OpensWithTheStoredKindAndFocus)
{
    {
        Sheet s;
        EXPECT_EQ(s.view.findChild<QComboBox*>()->currentText(), u"API-Signatur"_s);
        EXPECT_TRUE(s.view.feld(Feld::benutzer)->isVisible());
        EXPECT_FALSE(s.view.feld(Feld::clientID)->isVisible());
        EXPECT_FALSE(s.view.findChild<QCheckBox*>()->isChecked());
        EXPECT_FALSE(s.view.pruefenKnopf()->isEnabled());
        EXPECT_EQ(s.view.focusWidget(), s.view.feld(Feld::benutzer));
        EXPECT_EQ(s.view.feld(Feld::passwort)->echoMode(), QLineEdit::Normal);
        EXPECT_TRUE(
            s.view.feld(Feld::geheimnis)->inputMethodHints().testFlags(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText));
    }
    // The trailing true is what makes the checkbox come up checked; with REST fields filled, the
    // test button is enabled at once.
    Sheet s(PayPal::Zugang { PayPal::Zugangsart::restAPI, {}, {}, {}, u"cid"_s, u"sec"_s, true });
    EXPECT_EQ(s.view.findChild<QComboBox*>()->currentText(), u"REST-API (Client-ID)"_s);
    EXPECT_EQ(s.view.feld(Feld::clientID)->text(), u"cid"_s);
    EXPECT_EQ(s.view.feld(Feld::geheimnis)->text(), u"sec"_s);
    EXPECT_TRUE(s.view.findChild<QCheckBox*>()->isChecked());
    EXPECT_TRUE(s.view.pruefenKnopf()->isEnabled());
    EXPECT_EQ(s.view.focusWidget(), s.view.feld(Feld::clientID));
}

// A signature of three blanks still leaves the test button disabled.
TEST(PayPalZugangView, BlanksCountAsEmptyAndSwitchingKindsKeepsBothSets)
{
    Sheet s;
    s.tippe(Feld::benutzer, u"u"_s);
    s.tippe(Feld::passwort, u"p"_s);
    s.tippe(Feld::signatur, u"   "_s);
    EXPECT_FALSE(s.view.pruefenKnopf()->isEnabled());
    s.tippe(Feld::signatur, u"sig"_s);
    EXPECT_TRUE(s.view.pruefenKnopf()->isEnabled());

    // A failed test shows its reason; editing keeps it, the kind change clears it.
    s.paypal.fehler = u"Nein"_s;
    s.paypal.gibFrei();
    QTest::mouseClick(s.view.pruefenKnopf(), Qt::LeftButton);
    // The result comes from the worker thread, so the test polls with qWaitFor rather than
    // checking right after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.view.modell().pruefung().art == PayPalZugangViewArt::schlecht; }));
    // The text joins a fixed sentence, the code given to klassischAbgelehnt and the fehler text.
    EXPECT_EQ(s.view.modell().pruefung().text, u"PayPal hat die Abfrage abgelehnt (10001). Nein"_s);
    EXPECT_TRUE(s.view.pruefenKnopf()->isEnabled());
    s.tippe(Feld::benutzer, u"u2"_s);
    EXPECT_EQ(s.view.modell().pruefung().art, PayPalZugangViewArt::schlecht);
    EXPECT_TRUE(s.gesichert.isEmpty());
    EXPECT_EQ(s.geschlossen, 0);

    auto* art = s.view.findChild<QComboBox*>();
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand.
    art->setCurrentIndex(1);
    Q_EMIT art->activated(1);
    // The kind change drops the failure, and the button goes dark because the REST fields are
    // empty.
    EXPECT_EQ(s.view.modell().pruefung().art, PayPalZugangViewArt::ruht);
    EXPECT_FALSE(s.view.pruefenKnopf()->isEnabled());
    s.tippe(Feld::clientID, u"c"_s);
    s.tippe(Feld::geheimnis, u"g"_s);
    art->setCurrentIndex(0);
    Q_EMIT art->activated(0);
    // Both sets survive the round trip: the signature values in the fields, the REST values in the
    // model.
    EXPECT_EQ(s.view.feld(Feld::benutzer)->text(), u"u2"_s);
    EXPECT_EQ(s.view.feld(Feld::signatur)->text(), u"sig"_s);
    EXPECT_EQ(s.view.modell().zugang().clientID, u"c"_s);
    EXPECT_EQ(s.view.modell().zugang().geheimnis, u"g"_s);
}

// The note depends on both kind and sandbox; the guide link depends only on sandbox; the REST note
// is the same live and in sandbox.
TEST(PayPalZugangView, NoteAndGuideFollowKindAndSandbox)
{
    Sheet s;
    PayPalZugangModell& m = s.view.modell();
    const QString signaturLive = m.hinweis();
    const QUrl live = m.anleitung();
    m.setzeSandbox(true);
    EXPECT_NE(m.hinweis(), signaturLive);
    EXPECT_EQ(m.anleitung(), QUrl(u"https://developer.paypal.com/dashboard/accounts"_s));
    m.setzeArt(PayPal::Zugangsart::restAPI);
    const QString restSandbox = m.hinweis();
    m.setzeSandbox(false);
    EXPECT_EQ(m.hinweis(), restSandbox);
    EXPECT_EQ(m.anleitung(), live);
    EXPECT_EQ(live, QUrl(u"https://www.paypal.com/businessprofile/mytools/apiaccess/firstparty"_s));
}

TEST(PayPalZugangView, ASuccessfulTestStoresTheCredentialsAsPressedAndCloses)
{
    Sheet s;
    s.tippe(Feld::benutzer, u"u"_s);
    s.tippe(Feld::passwort, u"p"_s);
    s.tippe(Feld::signatur, u"s"_s);
    QTest::mouseClick(s.view.pruefenKnopf(), Qt::LeftButton);
    // The running state is set synchronously by the click, before the worker reports anything.
    EXPECT_EQ(s.view.modell().pruefung().art, PayPalZugangViewArt::laeuft);
    EXPECT_FALSE(s.view.pruefenKnopf()->isEnabled());
    // Waiting for the call ensures the edit below happens while the check is blocked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.paypal.aufrufe == 1; }));
    s.tippe(Feld::passwort, u"anders"_s); // typed during the test: neither tested nor stored
    s.paypal.gibFrei();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.geschlossen == 1; }));
    ASSERT_EQ(s.gesichert.size(), 1);
    // Both the stored and the checked password are the one present at the click.
    EXPECT_EQ(s.gesichert[0].passwort, u"p"_s);
    EXPECT_EQ(s.paypal.geprueft.passwort, u"p"_s);
    EXPECT_FALSE(s.view.isVisible());
}

TEST(PayPalZugangView, CancellingDuringATestStopsItAndHandsNothingOn)
{
    // Runs once with the Abbrechen button and once with Escape.
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape);
        // REST credentials already filled, so the test button can be clicked at once.
        Sheet s(PayPal::Zugang { PayPal::Zugangsart::restAPI, {}, {}, {}, u"c"_s, u"g"_s, false });
        QTest::mouseClick(s.view.pruefenKnopf(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.paypal.aufrufe == 1; }));
        if (escape)
            QTest::keyClick(&s.view, Qt::Key_Escape);
        else
            QTest::mouseClick(s.view.abbrechenKnopf(), Qt::LeftButton);
        // The close callback fires synchronously on cancel, without waiting for the job.
        EXPECT_EQ(s.geschlossen, 1);
        EXPECT_FALSE(s.view.isVisible());
        // The job was told to stop; a success arriving anyway is dropped.
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.paypal.gestoppt.load(); }));
        s.paypal.gibFrei();
        // Gives queued results 50 ms to arrive before checking that nothing was stored or closed
        // again.
        QTest::qWait(50);
        EXPECT_TRUE(s.gesichert.isEmpty());
        EXPECT_EQ(s.geschlossen, 1);
    }
}

// This checker ignores its stop token and returns normally once weiter is set, so only the model
// can drop the success.
TEST(PayPalZugangView, ASuccessAfterCancelIsDroppedEvenWhenTheTestIgnoresTheStop)
{
    std::atomic<bool> weiter { false };
    QList<PayPal::Zugang> gesichert;
    int geschlossen = 0;
    PayPalZugangModell m(
        u"Konto"_s, PayPal::Zugang { PayPal::Zugangsart::restAPI, {}, {}, {}, u"c"_s, u"g"_s, false },
        [&](const PayPal::Zugang& z) { gesichert.append(z); }, [&] { ++geschlossen; },
        [&](const PayPal::Zugang&, std::stop_token) {
            // Polls every millisecond instead of waiting on the stop token.
            while (!weiter)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    m.pruefenUndSichern();
    // Cancels at once, possibly before the worker has even entered the loop.
    m.abbrechen();
    weiter = true;
    // 100 ms of event processing lets a late success reach the model if it were going to.
    QTest::qWait(100);
    EXPECT_TRUE(gesichert.isEmpty());
    EXPECT_EQ(geschlossen, 1);
}

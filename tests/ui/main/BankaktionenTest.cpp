/*
 * Exercises the main window's bank actions and user-facing notices through fake services: a
 * messages source whose look-ups the test answers by hand, a bank whose calls block until their
 * stop token fires, and a recording fake bank. Each test builds a Fenster, creates or unlocks the
 * database through the visible setup or unlock face with oeffne, and then plugs services into the
 * fetch control or split view. It then checks sheets, banners, alerts, the progress capsule and
 * editor dialogs. Store phases, futures and bank calls finish asynchronously, so every check of a
 * later state polls with QTest::qWaitFor. A blocked bank call is released by calling cancel on the
 * TAN coordinator.
 */
#include "app/AbrufSteuerung.h"
#include "app/TanCoordinator.h"
#include "app/UIState.h"
#include "platform/Abgebrochen.h"
#include "platform/Einstellungen.h"
#include "store/AccountStore.h"
#include "support/FalscheBankaktionen.h"
#include "support/ModelTestHilfen.h"
#include "ui/common/Fensterregister.h"
#include "ui/common/MeldungBand.h"
#include "ui/common/MeldungBlatt.h"
#include "ui/main/ContentView.h"
#include "ui/main/Auszugssteuerung.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Kategoriensteuerung.h"
#include "ui/main/Kontenblaetter.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/setup/SetupView.h"
#include "ui/setup/UnlockView.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

using Gesicht = ContentView::Gesicht;

// The same passphrase serves setup and unlock, because the store sits over shared settings and a
// later window must open what an earlier one created.
const QString passwort = u"drei gute worte"_s;

bool warteAuf(ContentView* inhalt, Gesicht gesicht)
{
    // Polls for up to 60 s and returns false on timeout, so callers wrap it in ASSERT_TRUE.
    return QTest::qWaitFor([&] { return inhalt->gesicht() == gesicht; }, 60'000);
}

// The main window over the store of the test's own settings, shown.
struct Fenster
{
    // Built over the shared settings, so a second Fenster sees the database and outbox the first
    // one left behind.
    AccountStore store { Einstellungen::shared() };
    UIState ui;
    Fensterregister fenster;
    TanCoordinator tan;
    // As the program composes them: the bank actions first, the window over them, and the split
    // view acting through them.
    AbrufSteuerung steuerung { store, tan, {} };
    // Members are constructed in declaration order, and haupt takes references to store,
    // steuerung, ui and fenster, so it must stay declared after them.
    Hauptfenster haupt { store, steuerung, ui, fenster };

    Fenster()
    {
        // The split view's state acts through the real fetch control until a test swaps in another
        // bank.
        haupt.inhalt()->inhalt()->zustand().verwendeBank(steuerung);
        haupt.show();
    }
    ContentView* inhalt() { return haupt.inhalt(); }
};

// Creates the database on the first start, or opens it on a later one, once the store has
// decided which face it wants.
void oeffne(Fenster& f)
{
    using P = AccountStore::Phase;
    ContentView* inhalt = f.inhalt();
    // A failed ASSERT here only leaves oeffne, so every caller must check HasFatalFailure itself.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f.store.phase() == P::needsSetup || f.store.phase() == P::locked; }, 60'000));
    // On a first start the store asks for setup; on any later start it only needs the passphrase.
    if (f.store.phase() == P::needsSetup) {
        ASSERT_TRUE(warteAuf(inhalt, Gesicht::einrichten));
        SetupView* setup = inhalt->setupView();
        // Relies on the object names "passwort" and "wiederholung" of the setup fields.
        QTest::keyClicks(setup->findChild<QLineEdit*>(u"passwort"_s), passwort);
        auto* wiederholung = setup->findChild<QLineEdit*>(u"wiederholung"_s);
        QTest::keyClicks(wiederholung, passwort);
        QTest::keyClick(wiederholung, Qt::Key_Return);
    } else {
        ASSERT_TRUE(inhalt->unlockView());
        auto* feld = inhalt->unlockView()->findChild<QLineEdit*>(u"passwort"_s);
        // The same unlock view can come back after a lock, so any earlier text is cleared before
        // typing, rather than appended to.
        feld->clear();
        QTest::keyClicks(feld, passwort);
        QTest::keyClick(feld, Qt::Key_Return);
    }
    ASSERT_TRUE(warteAuf(inhalt, Gesicht::inhalt));
}

// A messages service whose open message the test sets and whose look-ups it answers.
class FalscheQuelle final : public Meldungsquelle
{
public:
    // This is what offen() returns; the view reads it when a look-up is answered or when
    // offenGeaendert is emitted.
    std::optional<Meldung> m_offen;
    // Each pruefe call appends one pending promise, so the index is the look-up's order from 0. A
    // deque keeps earlier elements in place as new ones are added.
    std::deque<QPromise<Ergebnis>> pruefungen;
    QList<QString> weggeklickt;

    // With melden false the message changes silently and only surfaces when a pending look-up is
    // answered.
    void setzeOffen(std::optional<Meldung> meldung, bool melden = true)
    {
        m_offen = std::move(meldung);
        if (melden)
            Q_EMIT offenGeaendert();
    }
    // Answers the look-up with that number (from 0).
    void beantworte(int nummer)
    {
        // start, one default result, then finish: this completes the future that pruefe handed
        // out.
        pruefungen[nummer].start();
        pruefungen[nummer].addResult(Ergebnis {});
        pruefungen[nummer].finish();
    }

    std::optional<Meldung> offen() const override { return m_offen; }
    QFuture<Ergebnis> pruefe(const QDateTime&, bool erzwingen) override
    {
        // The view under test is expected to make only unforced look-ups.
        EXPECT_FALSE(erzwingen);
        pruefungen.emplace_back();
        return pruefungen.back().future();
    }
    void wegklicken(const Meldung& meldung) override
    {
        weggeklickt.append(meldung.id);
        // Dismissing the open message clears it with a signal, so the view sees it go.
        if (m_offen && m_offen->id == meldung.id)
            setzeOffen(std::nullopt);
    }
    void zeigeAusgeblendeteWieder(const QDateTime&) override { }
    std::optional<QDateTime> zuletztGeprueft() const override { return std::nullopt; }
    std::optional<int> anzahlImVorrat() const override { return std::nullopt; }
    // Counts every dismissal, including ones of messages that were no longer open.
    int anzahlAusgeblendet() const override { return int(weggeklickt.size()); }
    QString fassungImBetrieb() const override { return u"1.0"_s; }
};

Meldung meldung(const char* id, bool wichtig)
{
    Meldung m;
    m.id = QString::fromUtf8(id);
    // For example, id "b" gives the title "Neue Fassung b", which the banner check compares
    // against.
    m.titel = u"Neue Fassung "_s + m.id;
    m.text = u"Bitte bald aktualisieren."_s;
    m.wichtig = wichtig;
    return m;
}

// A bank whose send waits until stopped, or ends with an unknown outcome.
class WartendeBank final : public Bankdienst
{
public:
    // Polled by the test while the bank call runs inside the fetch control, hence atomic.
    std::atomic<bool> wartet { false };
    std::atomic<int> sendungen { 0 };
    // When set, erteile counts the send and then throws the unknown-outcome error instead of
    // blocking.
    bool unklar = false;

    FinTSDienst::Abruf abrufen(const QList<BankAccount>&, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt& fortschritt, const BeimKonto&, std::stop_token stopp) override
    {
        // Reports progress before blocking, as a running fetch would.
        fortschritt(u"Hole Umsätze – Giro …"_s);
        warteAufStopp(stopp);
        return {};
    }
    FinTSDienst::Erteilt erteile(const Zahlungsauftrag&, const BankAccount&, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt&, std::stop_token stopp, std::stop_token) override
    {
        ++sendungen;
        if (unklar)
            throw FinTSDienst::Fehler::ausgangUnklar();
        warteAufStopp(stopp);
        return {};
    }
    FinTSDienst::Erteilt loesche(const Zahlungsauftrag&, const BankAccount&, std::shared_ptr<FinTSFreigabe>,
        const Fortschritt&, std::stop_token, std::stop_token) override
    {
        return {};
    }
    FinTSDienst::Erteilt aendere(const Zahlungsauftrag&, const Zahlungsauftrag&, const BankAccount&,
        std::shared_ptr<FinTSFreigabe>, const Fortschritt&, std::stop_token, std::stop_token) override
    {
        return {};
    }

private:
    void warteAufStopp(std::stop_token stopp)
    {
        std::mutex m;
        std::unique_lock sperre(m);
        std::condition_variable_any bedingung;
        wartet = true;
        // The predicate is never true and nothing notifies, so this returns only once stop is
        // requested on the token.
        bedingung.wait(sperre, stopp, [] { return false; });
        wartet = false;
        // Always throws, so callers see a cancellation; the empty returns after the calls are
        // never reached.
        throw Abgebrochen();
    }
};

} // namespace

TEST(BankaktionenTest, ImportantMessagesShowAsTheSheetOthersAsTheBannerEachInOnePlace)
{
    Fenster f;
    ContentView* inhalt = f.inhalt();
    FalscheQuelle quelle;
    inhalt->verwendeMeldungen(quelle);
    // The source is attached before opening, and no look-up may start while the database is
    // closed.
    EXPECT_TRUE(quelle.pruefungen.empty()) << "no look-up before the database is open";
    oeffne(f);
    if (testing::Test::HasFatalFailure())
        return;
    // Opening starts exactly one look-up.
    ASSERT_EQ(quelle.pruefungen.size(), 1u);

    // The look-up finds an important message: the sheet, and no banner.
    quelle.setzeOffen(meldung("a", true), false);
    // The message was set silently, so nothing shows while look-up 0 is pending.
    EXPECT_FALSE(inhalt->meldungsblatt()) << "the choice waits for the look-up";
    quelle.beantworte(0);
    // The answer reaches the view through the event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->meldungsblatt() != nullptr; }, 5'000));
    EXPECT_EQ(inhalt->wichtigeMeldung()->id, u"a"_s);
    EXPECT_FALSE(inhalt->meldungsband());
    // Closed by the user: recorded as dismissed, the sheet gone.
    QTest::mouseClick(inhalt->meldungsblatt()->schliessenKnopf(), Qt::LeftButton);
    // Closing the sheet dismisses the message at the source.
    EXPECT_EQ(quelle.weggeklickt, QStringList { u"a"_s });
    EXPECT_FALSE(inhalt->wichtigeMeldung());
    EXPECT_FALSE(inhalt->meldungsblatt());

    // A message that is not important: only the banner, whose close records it.
    quelle.setzeOffen(meldung("b", false));
    EXPECT_FALSE(inhalt->meldungsblatt());
    ASSERT_TRUE(inhalt->meldungsband());
    // The banner must be visible inside the content view, not merely exist.
    EXPECT_TRUE(inhalt->meldungsband()->isVisibleTo(inhalt));
    EXPECT_EQ(inhalt->meldungsband()->titelLabel()->text(), u"Neue Fassung b"_s);
    QTest::mouseClick(inhalt->meldungsband()->schliessenKnopf(), Qt::LeftButton);
    EXPECT_EQ(quelle.weggeklickt, (QStringList { u"a"_s, u"b"_s }));
    EXPECT_FALSE(inhalt->meldungsband());

    // An important message while open shows at once; when it goes away, the sheet closes
    // without recording anything, and so does a lock.
    quelle.setzeOffen(meldung("c", true));
    ASSERT_TRUE(inhalt->meldungsblatt());
    // The message disappearing from the source closes the sheet without adding to weggeklickt.
    quelle.setzeOffen(std::nullopt);
    EXPECT_FALSE(inhalt->meldungsblatt());
    quelle.setzeOffen(meldung("d", true));
    ASSERT_TRUE(inhalt->meldungsblatt());
    f.store.lock();
    ASSERT_TRUE(warteAuf(inhalt, Gesicht::entsperren));
    EXPECT_FALSE(inhalt->meldungsblatt());
    EXPECT_FALSE(inhalt->wichtigeMeldung());
    // Still "a" and "b" only: neither the vanished "c" nor the lock recorded "d".
    EXPECT_EQ(quelle.weggeklickt.size(), 2);

    // The split view chooses as it comes back; every unlock looks up again, and only the newest
    // look-up's answer chooses.
    oeffne(f);
    // Each unlock starts a new look-up; this is index 1.
    ASSERT_EQ(quelle.pruefungen.size(), 2u);
    // "d" is still open at the source and shows before look-up 1 is answered, read straight from
    // offen().
    ASSERT_TRUE(inhalt->meldungsblatt());
    EXPECT_EQ(inhalt->meldungsblatt()->meldung().id, u"d"_s);
    f.store.lock();
    ASSERT_TRUE(warteAuf(inhalt, Gesicht::entsperren));
    // Cleared silently, so the next unlock finds nothing open.
    quelle.setzeOffen(std::nullopt, false);
    oeffne(f);
    ASSERT_EQ(quelle.pruefungen.size(), 3u);
    EXPECT_FALSE(inhalt->meldungsblatt());
    quelle.setzeOffen(meldung("e", true), false);
    // Answers the stale look-up 1, while look-up 2 is the newest.
    quelle.beantworte(1);
    // Gives any queued continuation of the stale answer time to run.
    QTest::qWait(20);
    EXPECT_FALSE(inhalt->meldungsblatt()) << "an older look-up's answer is ignored";
    quelle.beantworte(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->meldungsblatt() != nullptr; }, 5'000));
    EXPECT_EQ(inhalt->meldungsblatt()->meldung().id, u"e"_s);
    EXPECT_EQ(quelle.weggeklickt.size(), 2);
}

TEST(BankaktionenTest, NoticeShowsItsTitleAsTextHeadAndEveryDismissalEmptiesTheWaitingFetch)
{
    // Declared before f so it is destroyed after f, whose split view holds on to it after
    // verwendeBank.
    test::FalscheBankaktionen bank;
    Fenster f;
    ContentView* inhalt = f.inhalt();
    oeffne(f);
    if (testing::Test::HasFatalFailure())
        return;
    // The notice's "OK" fetches through the split view's bank.
    f.inhalt()->inhalt()->zustand().verwendeBank(bank);
    QList<int> abrufe;
    // Turns the recorded fetches into their account counts; one fetch of [giro] gives {1}.
    const auto zaehle = [&] {
        abrufe.clear();
        for (const QList<BankAccount>& konten : bank.abgerufen)
            abrufe.append(int(konten.size()));
    };
    BankAccount giro = BankAccount::neu(u"10020030"_s, u"1"_s, u"Giro"_s);

    struct Fall
    {
        const char* name;
        std::function<void(QMessageBox*)> schliessen;
        QList<int> abrufe;
    };
    // Escape and reject close without fetching; only the first button, taken as OK, fetches the
    // one queued account.
    const QList<Fall> faelle {
        { "Escape", [](QMessageBox* a) { QTest::keyClick(a, Qt::Key_Escape); }, {} },
        { "closed by the window", [](QMessageBox* a) { a->reject(); }, {} },
        { "OK", [](QMessageBox* a) { QTest::mouseClick(a->buttons().value(0), Qt::LeftButton); }, { 1 } },
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Clears each case's record so counts do not carry over.
        bank.abgerufen.clear();
        // Queues giro to be fetched when the notice closes.
        inhalt->setzeNachAbruf({ giro });
        inhalt->setzeBankHinweis(u"Die Bank hat den Auftrag angenommen"_s, u"49,90 € an Stadtwerke."_s);
        QMessageBox* alert = inhalt->hinweisAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), u"Die Bank hat den Auftrag angenommen"_s);
        EXPECT_EQ(alert->informativeText(), u"49,90 € an Stadtwerke."_s);
        fall.schliessen(alert);
        EXPECT_FALSE(inhalt->bankHinweis());
        // Every way of closing empties the queue, whether or not it fetched.
        EXPECT_TRUE(inhalt->nachAbruf().isEmpty());
        zaehle();
        EXPECT_EQ(abrufe, fall.abrufe);
        // A later, unrelated notice closed with "OK" fetches nothing.
        inhalt->setzeBankHinweis(u"Anderes"_s, u"Etwas anderes."_s);
        QTest::mouseClick(inhalt->hinweisAlert()->buttons().value(0), Qt::LeftButton);
        zaehle();
        // The queue was emptied, so OK on a later notice adds no fetch.
        EXPECT_EQ(abrufe, fall.abrufe);
    }
}

TEST(BankaktionenTest, TheCapsuleShowsTheBankActionElseTheMenuJobAtTheTopCentre)
{
    Fenster f;
    ContentView* inhalt = f.inhalt();
    oeffne(f);
    if (testing::Test::HasFatalFailure())
        return;
    auto bank = std::make_shared<WartendeBank>();
    // Only the first service slot holds a bank; the blocking bank keeps an order running as long
    // as the test needs.
    f.steuerung.setzeDienste({ bank, nullptr, nullptr, nullptr, {} });
    // The capsule stays hidden until there is a job or bank action to show.
    EXPECT_FALSE(inhalt->fortschrittskapsel()->isVisible());

    // It comes in from above the top edge, clear, and settles in place, opaque.
    QWidget* kapsel = inhalt->fortschrittskapsel();
    // Assumes the capsule carries an opacity effect; its opacity tracks the fade.
    const auto deckkraft = [kapsel] { return qobject_cast<QGraphicsOpacityEffect*>(kapsel->graphicsEffect())->opacity(); };
    f.ui.setzeMenuvorgang(u"Exportiere …"_s);
    EXPECT_TRUE(kapsel->isVisible());
    EXPECT_TRUE(inhalt->kapselGezeigt());
    EXPECT_EQ(inhalt->kapseltext()->text(), u"Exportiere …"_s);
    // A bottom edge below 0 means it starts entirely above the view.
    EXPECT_LT(kapsel->geometry().bottom(), 0) << "it starts above the top edge";
    EXPECT_EQ(deckkraft(), 0.0);
    // Centred within 2 px; at a width of 1000 the centre must lie in 498..502.
    EXPECT_NEAR(kapsel->geometry().center().x(), inhalt->width() / 2, 2);
    // Full opacity marks the end of the entry animation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deckkraft() == 1.0; }, 5'000));
    const QRect lage = kapsel->geometry();
    EXPECT_GE(lage.top(), 0);
    EXPECT_LE(lage.top(), 20);
    EXPECT_NEAR(lage.center().x(), inhalt->width() / 2, 2);
    // A wider window keeps it centred.
    const int breite = inhalt->width();
    f.haupt.resize(f.haupt.width() + 200, f.haupt.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->width() == breite + 200; }, 5'000));
    EXPECT_NEAR(kapsel->geometry().center().x(), inhalt->width() / 2, 2);
    // Resizing recentres horizontally but keeps the resting top.
    EXPECT_EQ(kapsel->geometry().top(), lage.top());

    // An order at the bank takes the capsule over while it runs.
    const BankAccount giro = BankAccount::neu(u"10020030"_s, u"1"_s, u"Giro"_s);
    const auto gelegt = f.store.lege(giro);
    // The account must be stored before an order can name it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gelegt.isFinished(); }, 30'000));
    Zahlungsauftrag auftrag;
    auftrag.kontoID = giro.id;
    auftrag.empfaenger = u"Stadtwerke"_s;
    f.steuerung.erteile(auftrag);
    // The bank action's text replaces the menu job's at once.
    EXPECT_EQ(inhalt->kapseltext()->text(), u"Verbinde mit der Bank …"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank->wartet.load(); }, 30'000));
    // Cancelling releases the blocked send, which throws Abgebrochen; the notice reports it and
    // the capsule returns to the menu job.
    f.tan.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->bankHinweis().has_value(); }, 30'000));
    EXPECT_EQ(inhalt->bankHinweis()->titel, u"Abgebrochen"_s);
    EXPECT_EQ(inhalt->kapseltext()->text(), u"Exportiere …"_s);

    // It leaves upwards while it fades, with its last text; called back halfway, it turns round
    // and stays.
    f.ui.setzeMenuvorgang(QString());
    // Hidden logically but still visible while it fades and rises, keeping its last text.
    EXPECT_FALSE(inhalt->kapselGezeigt());
    EXPECT_TRUE(kapsel->isVisible()) << "it fades out first";
    EXPECT_EQ(inhalt->kapseltext()->text(), u"Exportiere …"_s);
    // Waits until the fade has begun, so the new job arrives halfway out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deckkraft() < 1.0; }, 5'000));
    f.ui.setzeMenuvorgang(u"Drucke …"_s);
    EXPECT_TRUE(inhalt->kapselGezeigt());
    EXPECT_EQ(inhalt->kapseltext()->text(), u"Drucke …"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deckkraft() == 1.0; }, 5'000));
    // A short extra wait confirms the reversed capsule does not vanish afterwards.
    QTest::qWait(50);
    EXPECT_TRUE(kapsel->isVisible());
    EXPECT_EQ(kapsel->geometry().top(), lage.top());

    f.ui.setzeMenuvorgang(QString());
    // Without a new job, the exit runs to the end and hides it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kapsel->isVisible(); }, 5'000));
    EXPECT_EQ(deckkraft(), 0.0);
    EXPECT_LT(kapsel->geometry().bottom(), 0) << "it left upwards";
}

TEST(BankaktionenTest, AnUnknownSendIsStillMarkedAfterTheMainWindowStartsAgain)
{
    // Declared outside the block so both windows send the same order against the same account id.
    const BankAccount giro = BankAccount::neu(u"10020030"_s, u"1"_s, u"Giro"_s);
    Zahlungsauftrag auftrag;
    auftrag.kontoID = giro.id;
    auftrag.empfaenger = u"Stadtwerke"_s;
    auftrag.betrag = test::d("49.90");
    {
        // The first window is destroyed at the end of the block, before the second one opens over
        // the same settings.
        Fenster f;
        oeffne(f);
        if (testing::Test::HasFatalFailure())
            return;
        const auto gelegt = f.store.lege(giro);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gelegt.isFinished(); }, 30'000));
        const auto abgelegt = f.store.legeInAusgangskorb(auftrag);
        ASSERT_TRUE(QTest::qWaitFor([&] { return abgelegt.isFinished(); }, 30'000));
        auto bank = std::make_shared<WartendeBank>();
        // The send ends with an unknown outcome instead of blocking.
        bank->unklar = true;
        f.steuerung.setzeDienste({ bank, nullptr, nullptr, nullptr, {} });
        f.steuerung.erteile(auftrag);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.inhalt()->bankHinweis().has_value(); }, 30'000));
        EXPECT_EQ(f.inhalt()->bankHinweis()->titel, u"Ausgang unklar"_s);
        // The notice text is the error's own text followed by a blank line and the outbox remark.
        EXPECT_EQ(f.inhalt()->bankHinweis()->text,
            FinTSDienst::Fehler::ausgangUnklar().text()
                + u"\n\nDer Auftrag bleibt im Ausgangskorb und ist als unklar markiert."_s);
    }

    // A new main window over the same settings: the order still waits in the outbox, marked.
    Fenster f;
    oeffne(f);
    if (testing::Test::HasFatalFailure())
        return;
    // The order survived the restart in the outbox.
    EXPECT_EQ(f.store.ausgangskorb().size(), 1);
    auto bank = std::make_shared<WartendeBank>();
    f.steuerung.setzeDienste({ bank, nullptr, nullptr, nullptr, {} });
    // For an order marked as unclear, erteile first asks, and nothing is sent yet.
    f.steuerung.erteile(auftrag);
    QMessageBox* frage = f.inhalt()->nochmalSendenFrage();
    ASSERT_TRUE(frage);
    EXPECT_EQ(frage->text(), u"Noch einmal senden?"_s);
    EXPECT_EQ(frage->informativeText(),
        u"Beim letzten Senden blieb unklar, ob die Bank diesen Auftrag angenommen hat. Bitte erst im Onlinebanking "
        "nachsehen – sonst wird er vielleicht doppelt ausgeführt."_s);
    // Cancelling the question sends nothing and leaves nochmalSenden false.
    QTest::mouseClick(frage->findChild<QPushButton*>(u"abbrechen"_s), Qt::LeftButton);
    EXPECT_EQ(bank->sendungen.load(), 0);
    EXPECT_FALSE(f.steuerung.nochmalSenden());

    f.steuerung.erteile(auftrag);
    ASSERT_TRUE(f.inhalt()->nochmalSendenFrage());
    // Confirming sends once; this bank blocks, since unklar is false.
    QTest::mouseClick(f.inhalt()->nochmalSendenFrage()->findChild<QPushButton*>(u"trotzdemSenden"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank->wartet.load(); }, 30'000));
    EXPECT_EQ(bank->sendungen.load(), 1);
    f.tan.cancel();
    // Cancels and waits until idle, so no bank action outlives the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.steuerung.beschaeftigt(); }, 30'000));
}

TEST(BankaktionenTest, EditorSheetsComeFromFactoriesAndTheWizardClosesBeforeTheTakeOver)
{
    Fenster f;
    ContentView* inhalt = f.inhalt();
    oeffne(f);
    if (testing::Test::HasFatalFailure())
        return;
    Hauptbereich* bereich = inhalt->inhalt();
    // Three controllers over the same store and split view, each with its editor factory replaced
    // below.
    Auszugssteuerung& auszuege = *new Auszugssteuerung(f.store, *bereich);
    Kontenblaetter& konten = *new Kontenblaetter(f.store, *bereich);
    Kategoriensteuerung& kategorien = *new Kategoriensteuerung(f.store, *bereich);
    const BankAccount giro = BankAccount::neu(u"10020030"_s, u"1"_s, u"Giro"_s);
    const BankAccount tages = BankAccount::neu(u"10020030"_s, u"2"_s, u"Tagesgeld"_s);
    for (const BankAccount& k : { giro, tages }) {
        const auto gelegt = f.store.lege(k);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gelegt.isFinished(); }, 30'000));
    }

    // Filled by the factories, so the test drives each editor through the callbacks it was given.
    std::function<void(const QString&, bool)> setze;
    KategorienVerwaltungModell::Aktionen kategorie;
    std::function<void(const BankEinrichtung&)> fertig;
    std::function<void()> aufgeben;
    QList<BankAccount> vorhandene;
    // Keeps the setter and returns an empty dialog parented to eltern, which the split view then
    // finds by name.
    auszuege.setzeEinstellungsfabrik([&](QWidget& eltern, const QList<BankAccount>&, auto s, auto) {
        setze = s;
        return new QDialog(&eltern);
    });
    kategorien.setzeKategorienfabrik([&](QWidget& eltern, const QList<Category>&, auto k) {
        kategorie = k;
        return new QDialog(&eltern);
    });
    Kontenblaetter::Kontenfabriken fabriken;
    fabriken.bankassistent = [&](QWidget& eltern, const QString&, TanCoordinator& tan, const QList<BankAccount>& konten,
                                 const std::optional<Bankzugang>&, auto fertigt, auto gibtAuf) {
        // The wizard must receive the window's own TAN coordinator.
        EXPECT_EQ(&tan, &f.tan);
        vorhandene = konten;
        fertig = fertigt;
        aufgeben = gibtAuf;
        return new QDialog(&eltern);
    };
    konten.setzeKontenfabriken(fabriken);

    // The statement switch writes what it is given; an account never touched keeps nothing.
    auszuege.aendere([](Auszugssteuerung::Felder& x) { x.zeigtAuszugseinstellungen = true; });
    ASSERT_TRUE(bereich->dialog(u"auszugseinstellungen"_s));
    setze(giro.id, true);
    // value(0) is giro; the store writes the flag asynchronously, hence the polling.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.store.accounts().value(0).holeKontoauszuege == true; }, 30'000));
    setze(giro.id, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.store.accounts().value(0).holeKontoauszuege == false; }, 30'000));
    // An unknown id changes nothing, and tages, never touched, keeps no value at all.
    setze(u"10020030:weg"_s, true);
    EXPECT_EQ(f.store.accounts().value(1).holeKontoauszuege, std::nullopt);
    bereich->dialog(u"auszugseinstellungen"_s)->reject();
    // Rejecting the sheet clears the flag that opened it.
    EXPECT_FALSE(auszuege.felder().zeigtAuszugseinstellungen);

    // The category manager works on the store.
    kategorien.aendere([](Kategoriensteuerung::Felder& x) { x.showingCategories = true; });
    ASSERT_TRUE(bereich->dialog(u"kategorien"_s));
    // add returns a future; the store holds the category only once it finishes.
    const auto angelegt = kategorie.add(u"Reisen"_s, u"blau"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return angelegt.isFinished(); }, 30'000));
    bool gefunden = false;
    for (const Category& c : f.store.categories())
        gefunden = gefunden || c.name == u"Reisen"_s;
    EXPECT_TRUE(gefunden);
    bereich->dialog(u"kategorien"_s)->reject();

    // Cancelling the wizard takes over nothing; finishing closes it first, then takes over.
    konten.aendere([](Kontenblaetter::Felder& x) { x.showingWizard = true; });
    ASSERT_TRUE(bereich->dialog(u"bankassistent"_s));
    // The wizard is handed both stored accounts.
    EXPECT_EQ(vorhandene.size(), 2);
    aufgeben();
    EXPECT_FALSE(konten.felder().showingWizard);
    konten.aendere([](Kontenblaetter::Felder& x) { x.showingWizard = true; });
    // An empty set-up under the name "Hausbank" yields no new account, reported after the sheet
    // has closed.
    fertig(BankEinrichtung { {}, {}, u"Hausbank"_s, {} });
    EXPECT_FALSE(konten.felder().showingWizard);
    // Checked at once: the take-over must not have run yet.
    EXPECT_FALSE(inhalt->bankHinweis()) << "the take-over starts after the sheet has closed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhalt->bankHinweis().has_value(); }, 30'000));
    EXPECT_EQ(inhalt->bankHinweis()->titel, u"Kein neues Konto"_s);

    // While a bank action runs, the wizard does not open.
    auto bank = std::make_shared<WartendeBank>();
    f.steuerung.setzeDienste({ bank, nullptr, nullptr, nullptr, {} });
    Zahlungsauftrag auftrag;
    auftrag.kontoID = giro.id;
    f.steuerung.erteile(auftrag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bank->wartet.load(); }, 30'000));
    // With a bank action running, asking for the wizard opens nothing, resets the flag and shows
    // "Bitte warten".
    konten.aendere([](Kontenblaetter::Felder& x) { x.showingWizard = true; });
    EXPECT_FALSE(bereich->dialog(u"bankassistent"_s));
    EXPECT_FALSE(konten.felder().showingWizard);
    EXPECT_EQ(inhalt->bankHinweis()->titel, u"Bitte warten"_s);
    f.tan.cancel();
    // Releases the blocked send and waits until idle before the locals are destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.steuerung.beschaeftigt(); }, 30'000));
}

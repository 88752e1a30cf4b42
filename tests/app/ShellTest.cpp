/*
 * Tests small shell pieces. UIState must notify only on real changes. AutoLock locks by idle time
 * on an injected clock, or at once on sleep or screen lock. Menubefehle enables commands from a
 * situation and gives each shortcut to one entry. Programmende quits in order on SIGTERM. Each
 * test drives the object directly and counts signals, callbacks or enabled commands.
 */
#include "app/AutoLock.h"
#include "app/Menubefehle.h"
#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "platform/Programmende.h"
#include "platform/Ruhesignale.h"
#include "store/AccountStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using namespace pq;

TEST(UIStateTest, AssigningTheSameValueNotifiesNobodyAndAOneShotRunsAgainAfterClearing)
{
    UIState ui;
    QSignalSpy befehl(&ui, &UIState::kontobefehlChanged);
    QSignalSpy umsatz(&ui, &UIState::umsatzbefehlChanged);
    QSignalSpy lage(&ui, &UIState::kontolageChanged);

    // The second identical assignment is no change, so only one signal is counted.
    ui.setzeKontobefehl(UIState::Kontobefehl::drucken);
    ui.setzeKontobefehl(UIState::Kontobefehl::drucken);
    EXPECT_EQ(befehl.count(), 1);
    // The consumer clears it before acting, so choosing the item again is a change again.
    ui.setzeKontobefehl(std::nullopt);
    ui.setzeKontobefehl(UIState::Kontobefehl::drucken);
    // Three signals: the first set, the clearing and the set after it.
    EXPECT_EQ(befehl.count(), 3);

    // "Keine Kategorie" is a command of its own, different from any id and from none.
    ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(std::nullopt));
    ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(QStringLiteral("K1")));
    ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(QStringLiteral("K1")));
    EXPECT_EQ(umsatz.count(), 2);
    // A category command without an id, wrapped in an optional, still differs from no command at
    // all.
    EXPECT_NE(std::optional(UIState::Umsatzbefehl::kategorie(std::nullopt)), std::optional<UIState::Umsatzbefehl>());

    // A default situation equals the start value, so nothing is emitted.
    ui.setzeKontolage({});
    EXPECT_EQ(lage.count(), 0);
    ui.setzeKontolage({ true, false, true });
    EXPECT_EQ(lage.count(), 1);

    QSignalSpy vorgang(&ui, &UIState::menuvorgangChanged);
    ui.setzeMenuvorgang(QString());
    ui.setzeMenuvorgang(QStringLiteral(""));
    EXPECT_EQ(vorgang.count(), 1); // empty is not absent
}

namespace {

// Fake clock in milliseconds that AutoLock reads through the lambda. Tests move it forward by
// hand, starting from a nonzero value.
struct Uhrzeit
{
    qint64 ms = 1'000'000;
};

} // namespace

TEST(AutoLockTest, LocksAtTheIdleLimitOnlyWhileUnlockedAndAtOnceOnSleepOrScreenLock)
{
    QTemporaryDir ordner;
    Einstellungen einstellungen(ordner.filePath(QStringLiteral("e.conf")));
    // The defaults are registered so the idle limit falls back to 15 minutes.
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    Uhrzeit uhr;
    Ruhesignale ruhe;
    AutoLock lock(
        einstellungen, [&] { return uhr.ms; }, &ruhe);
    int gesperrt = 0;
    lock.setOnLock([&] { ++gesperrt; });
    lock.start();
    // Calling start twice must not install a second timer or observer.
    lock.start(); // no second timer or observer
    ASSERT_TRUE(lock.laeuft());

    // Idle while locked: nothing.
    uhr.ms += 60 * 60'000;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 0);

    // Unlocking counts from now; 15 minutes by default, exactly at the limit.
    lock.setzeIsUnlocked(true);
    lock.noteActivity();
    // 15 × 60,000 − 1 = 899,999 ms is one millisecond short of the limit. The next millisecond
    // reaches 900,000 and locks.
    uhr.ms += 15 * 60'000 - 1;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 0);
    uhr.ms += 1;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 1);

    // Input resets the idle time.
    lock.noteActivity();
    // After noteActivity, 14 minutes pass before the key press on a shown widget. The widget is a
    // plain QWidget, so the key counts as input, and only 2 idle minutes follow.
    uhr.ms += 14 * 60'000;
    QWidget feld;
    feld.show();
    QTest::keyClick(&feld, Qt::Key_A);
    uhr.ms += 2 * 60'000;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 1);

    // A changed setting counts at the next check; "Nie" never locks by idle time.
    einstellungen.setzen(AutoLock::schluessel(), 1);
    uhr.ms += 60'000;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 2);
    // With the limit 0, a whole day of idle time does not lock.
    einstellungen.setzen(AutoLock::schluessel(), 0);
    uhr.ms += 24 * 60 * 60'000;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 2);

    // Sleep and screen lock lock at once, whatever the minutes, but only while unlocked.
    Q_EMIT ruhe.gehtSchlafen();
    Q_EMIT ruhe.bildschirmGesperrt();
    EXPECT_EQ(gesperrt, 4);
    lock.setzeIsUnlocked(false);
    Q_EMIT ruhe.gehtSchlafen();
    EXPECT_EQ(gesperrt, 4);

    // After stop, signals no longer lock, even while unlocked.
    lock.stop();
    lock.setzeIsUnlocked(true);
    Q_EMIT ruhe.gehtSchlafen();
    EXPECT_EQ(gesperrt, 4);

    // 0 reads as "Nie", 1 takes the singular and other values the plural.
    EXPECT_EQ(AutoLock::label(0), QStringLiteral("Nie"));
    EXPECT_EQ(AutoLock::label(1), QStringLiteral("Nach 1 Minute"));
    EXPECT_EQ(AutoLock::label(30), QStringLiteral("Nach 30 Minuten"));
}

// The four cases with the first field false are locked, where little is enabled. The Kontolage
// triples tell a bank account, one that cannot be fetched and an offline one apart. The marked
// count decides the editing commands.
TEST(MenubefehleTest, EnablingFollowsPhaseAccountSituationAndMarks)
{
    using B = Menubefehle::Befehl;
    using L = Menubefehle::Lage;
    // These commands are enabled in every case.
    const QList<B> immer { B::ueber, B::einstellungen, B::beenden, B::handbuch, B::emailSupport, B::kontaktformular,
        B::bankdaten };
    struct Fall
    {
        const char* name;
        L lage;
        QList<B> an; // besides the ones that are always on
    };
    const UIState::Kontolage keins;
    const UIState::Kontolage bank { true, true, false };
    const UIState::Kontolage nichtAbrufbar { true, false, false };
    const UIState::Kontolage offline { true, false, true };
    // The export, the accounts report and the log show data: only while unlocked.
    const QList<B> offenOhneKonto { B::exportieren, B::kontenDrucken, B::protokollAnsehen, B::sperren, B::empfaenger,
        B::importieren, B::kontoHinzufuegen,
        B::gruppeHinzufuegen, B::neueKontenSuchen, B::alleAktualisieren, B::kategorienVerwalten, B::ausgangskorb,
        B::geplant };
    const QList<B> zahlungen { B::neueUeberweisung, B::neueUmbuchung, B::neueFremdwaehrung, B::neuerDauerauftrag,
        B::neuesLastschriftmandat };
    const QList<B> kontoDa { B::kontoeinstellungen, B::umsaetzeLoeschen, B::kontoEntfernen, B::umsaetzeDrucken };
    // Returns a copy of the list without the given command.
    auto ohne = [](QList<B> liste, B befehl) {
        liste.removeAll(befehl);
        return liste;
    };
    // Each case lists exactly the commands enabled besides `immer`. Every command left out must be
    // disabled, so a new command needs a place in these lists.
    const QList<Fall> faelle {
        { "gesperrt", L { false, offline, 0, true, true }, {} },
        { "gesperrt mit Markierung", L { false, offline, 2, true, true }, { B::markierungAufheben } },
        { "offen, leerer Baum", L { true, keins, 0, false, false }, ohne(offenOhneKonto, B::alleAktualisieren) },
        { "offen, Konten, keins gewählt", L { true, keins, 0, true, false },
            offenOhneKonto + QList<B> { B::kategorienDrucken } },
        { "nicht abrufbar", L { true, nichtAbrufbar, 0, true, false },
            offenOhneKonto + kontoDa + zahlungen + QList<B> { B::kategorienDrucken } },
        { "Bankkonto, ein Umsatz markiert", L { true, bank, 1, true, false },
            offenOhneKonto + kontoDa + zahlungen
                + QList<B> { B::kategorienDrucken, B::kontoAktualisieren, B::zugangsdaten, B::markierungAufheben,
                    B::kategorieZuweisen } },
        { "offline, zwei markiert", L { true, offline, 2, true, false },
            offenOhneKonto + kontoDa + zahlungen
                + QList<B> { B::kategorienDrucken, B::umsatzErfassen, B::markierungAufheben, B::kategorieZuweisen } },
        { "offline, einer markiert", L { true, offline, 1, true, false },
            offenOhneKonto + kontoDa + zahlungen
                + QList<B> { B::kategorienDrucken, B::umsatzErfassen, B::umsatzAendern, B::umsatzLoeschen,
                    B::markierungAufheben, B::kategorieZuweisen } },
        { "MoneyMoney installiert", L { true, keins, 0, false, true }, ohne(offenOhneKonto, B::alleAktualisieren) + QList<B> { B::ausMoneyMoney } },
    };
    // Checks every entry of the menu against every case, naming the case and the entry on failure.
    for (const Fall& f : faelle)
        for (const Menubefehle::Eintrag& e : Menubefehle::eintraege())
            EXPECT_EQ(Menubefehle::aktiv(e.befehl, f.lage), immer.contains(e.befehl) || f.an.contains(e.befehl))
                << f.name << ": " << e.titel.toStdString();

    // One action per key sequence.
    QList<QKeySequence> tasten;
    // Entries without a shortcut are skipped, and any other shortcut may occur only once.
    for (const Menubefehle::Eintrag& e : Menubefehle::eintraege())
        if (!e.taste.isEmpty()) {
            EXPECT_FALSE(tasten.contains(e.taste)) << e.titel.toStdString();
            tasten.append(e.taste);
        }
    EXPECT_EQ(Menubefehle::eintrag(B::sperren).taste, QKeySequence(QStringLiteral("Ctrl+Shift+L")));
}

TEST(ProgrammendeTest, SigtermQuitsInOrderRemovingTheLockFileAfterQueuedWrites)
{
    // The store runs on the shared settings. The test waits for first-run setup, creates a
    // database and waits until it is unlocked.
    AccountStore store(Einstellungen::shared());
    store.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == AccountStore::Phase::needsSetup; }, 30'000));
    auto anlegen = store.createDatabase(QStringLiteral("richtig genug"), false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == AccountStore::Phase::unlocked; }, 30'000));
    // The lock file is expected next to the database file.
    const QString sperre = QFileInfo(store.datenbankDatei()).absolutePath() + QStringLiteral("/pennyquill.inbenutzung");
    ASSERT_TRUE(QFile::exists(sperre));

    // Created before the signal, so SIGTERM is expected to end the event loop rather than the
    // process.
    Programmende ende;
    store.gibSperreFreiBeimBeenden();
    QFuture<void> schreiben = store.save(AccountStore::Speicherart::aenderung);
    // The zero-delay timer raises SIGTERM only once `exec` is running.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QApplication::exec();

    // The write ran before the lock file went; its future reports on the GUI thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return schreiben.isFinished(); }, 5000));
    EXPECT_FALSE(QFile::exists(sperre));
    EXPECT_TRUE(QFile::exists(store.datenbankDatei()));
}

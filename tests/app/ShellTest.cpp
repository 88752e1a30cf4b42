#include "app/AutoLock.h"
#include "app/Design.h"
#include "app/HelpButton.h"
#include "app/Menubefehle.h"
#include "app/Programmende.h"
#include "app/Ruhesignale.h"
#include "app/Symbolbild.h"
#include "app/UIState.h"
#include "platform/Einstellungen.h"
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

    ui.setzeKontobefehl(UIState::Kontobefehl::drucken);
    ui.setzeKontobefehl(UIState::Kontobefehl::drucken);
    EXPECT_EQ(befehl.count(), 1);
    // The consumer clears it before acting, so choosing the item again is a change again.
    ui.setzeKontobefehl(std::nullopt);
    ui.setzeKontobefehl(UIState::Kontobefehl::drucken);
    EXPECT_EQ(befehl.count(), 3);

    // "Keine Kategorie" is a command of its own, different from any id and from none.
    ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(std::nullopt));
    ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(QStringLiteral("K1")));
    ui.setzeUmsatzbefehl(UIState::Umsatzbefehl::kategorie(QStringLiteral("K1")));
    EXPECT_EQ(umsatz.count(), 2);
    EXPECT_NE(std::optional(UIState::Umsatzbefehl::kategorie(std::nullopt)), std::optional<UIState::Umsatzbefehl>());

    ui.setzeKontolage({});
    EXPECT_EQ(lage.count(), 0);
    ui.setzeKontolage({ true, false, true });
    EXPECT_EQ(lage.count(), 1);

    QSignalSpy vorgang(&ui, &UIState::menuvorgangChanged);
    ui.setzeMenuvorgang(QString());
    ui.setzeMenuvorgang(QStringLiteral(""));
    EXPECT_EQ(vorgang.count(), 1); // empty is not absent
}

TEST(DesignTest, HexTextsConvertByTheStoredColourRules)
{
    struct Fall
    {
        QString text;
        std::optional<QString> hex;
    };
    const QList<Fall> faelle {
        { QStringLiteral("004170"), QStringLiteral("004170") },
        { QStringLiteral("#004170"), QStringLiteral("004170") },
        { QStringLiteral("##00#4170#"), QStringLiteral("004170") },
        { QStringLiteral(" \t\u00A0004170\t "), QStringLiteral("004170") },
        { QStringLiteral("6aa8e0"), QStringLiteral("6AA8E0") },
        { QStringLiteral("+1A2B3"), QStringLiteral("01A2B3") },
        { QStringLiteral("-00000"), QStringLiteral("000000") },
        { QStringLiteral("-00001"), std::nullopt },
        { QString(), std::nullopt },
        { QStringLiteral("00417"), std::nullopt },
        { QStringLiteral("0041700"), std::nullopt },
        { QStringLiteral("00 41 70"), std::nullopt },
        { QStringLiteral("00417G"), std::nullopt },
        { QStringLiteral("004170\n"), std::nullopt },
    };
    for (const Fall& f : faelle) {
        const auto farbe = Design::farbe(f.text);
        EXPECT_EQ(farbe ? Design::hexWert(*farbe) : std::nullopt, f.hex) << f.text.toStdString();
    }
    QPalette hell;
    hell.setColor(QPalette::Window, Qt::white);
    QPalette dunkel;
    dunkel.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_EQ(Design::accent(QString(), hell), QColor(0, 65, 112));
    EXPECT_EQ(Design::accent(QStringLiteral("kaputt"), dunkel), QColor(106, 168, 224));
    EXPECT_EQ(Design::accent(QStringLiteral("FF0000"), dunkel), QColor(255, 0, 0));
}

TEST(DesignTest, TheAccentTintsEveryWindowAndItsPopupsNotOnlyTheMainWindow)
{
    const QPalette vorher = QApplication::palette();
    QWidget schonOffen;
    schonOffen.show();
    const QColor akzent(200, 30, 60);
    Design::toeneAnwendung(akzent);

    // A window open before the change follows it; one opened later starts with it.
    QWidget spaeter;
    auto* hilfe = new HelpButton(HelpTexts::unlock, &spaeter);
    spaeter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&spaeter));
    for (const QWidget* fenster : { &schonOffen, &spaeter }) {
        EXPECT_EQ(fenster->palette().color(QPalette::Highlight), akzent);
        EXPECT_EQ(fenster->palette().color(QPalette::Link), akzent);
    }
    // The help popover is a window of its own and does not inherit its button's palette.
    hilfe->umschalten();
    ASSERT_NE(hilfe->popover(), nullptr);
    EXPECT_EQ(hilfe->popover()->palette().color(QPalette::Highlight), akzent);
    hilfe->umschalten();
    QApplication::setPalette(vorher);
}

TEST(SymbolmassTest, FactorsEqualiseInkBoxesAndUnknownNamesFallBack)
{
    struct Fall
    {
        QSize box;
        double faktor;
    };
    for (const Fall& f : QList<Fall> { { { 64, 64 }, 1.088 }, { { 56, 56 }, 1.244 }, { { 64, 32 }, 1.294 },
             { { 32, 64 }, 1.294 }, { { 74, 74 }, 0.941 } })
        EXPECT_NEAR(Symbolmass::faktor(f.box), f.faktor, 0.001) << f.box.width() << "x" << f.box.height();
    EXPECT_EQ(Symbolmass::faktor(std::nullopt), 1.0);

    QImage bild(10, 10, QImage::Format_ARGB32);
    bild.fill(Qt::transparent);
    bild.setPixel(2, 2, qRgba(0, 0, 0, 13));
    EXPECT_EQ(Symbolmass::tinte(bild), std::nullopt);
    bild.setPixel(7, 5, qRgba(0, 0, 0, 14));
    bild.setPixel(3, 4, qRgba(0, 0, 0, 255));
    EXPECT_EQ(Symbolmass::tinte(bild), QSize(5, 2));

    // Every name draws something: own image, theme icon or the neutral one.
    for (const QString& name : { QStringLiteral("lock.shield"), QStringLiteral("gibt.es.nicht") })
        EXPECT_TRUE(Symbolmass::tinte(Symbolbild::pixmap(name, 17, Qt::black).toImage()).has_value());
}

namespace {

struct Uhrzeit
{
    qint64 ms = 1'000'000;
};

} // namespace

TEST(AutoLockTest, LocksAtTheIdleLimitOnlyWhileUnlockedAndAtOnceOnSleepOrScreenLock)
{
    QTemporaryDir ordner;
    Einstellungen einstellungen(ordner.filePath(QStringLiteral("e.conf")));
    einstellungen.registriereStandardwerte(Einstellungen::standardwerte());
    Uhrzeit uhr;
    Ruhesignale ruhe;
    AutoLock lock(
        einstellungen, [&] { return uhr.ms; }, &ruhe);
    int gesperrt = 0;
    lock.setOnLock([&] { ++gesperrt; });
    lock.start();
    lock.start(); // no second timer or observer
    ASSERT_TRUE(lock.laeuft());

    // Idle while locked: nothing.
    uhr.ms += 60 * 60'000;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 0);

    // Unlocking counts from now; 15 minutes by default, exactly at the limit.
    lock.setzeIsUnlocked(true);
    lock.noteActivity();
    uhr.ms += 15 * 60'000 - 1;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 0);
    uhr.ms += 1;
    lock.pruefe();
    EXPECT_EQ(gesperrt, 1);

    // Input resets the idle time.
    lock.noteActivity();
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

    lock.stop();
    lock.setzeIsUnlocked(true);
    Q_EMIT ruhe.gehtSchlafen();
    EXPECT_EQ(gesperrt, 4);

    EXPECT_EQ(AutoLock::label(0), QStringLiteral("Nie"));
    EXPECT_EQ(AutoLock::label(1), QStringLiteral("Nach 1 Minute"));
    EXPECT_EQ(AutoLock::label(30), QStringLiteral("Nach 30 Minuten"));
}

TEST(MenubefehleTest, EnablingFollowsPhaseAccountSituationAndMarks)
{
    using B = Menubefehle::Befehl;
    using L = Menubefehle::Lage;
    const QList<B> immer { B::ueber, B::einstellungen, B::beenden, B::exportieren, B::kontenDrucken, B::handbuch,
        B::protokollAnsehen, B::emailSupport, B::kontaktformular, B::bankdaten };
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
    const QList<B> offenOhneKonto { B::sperren, B::empfaenger, B::importieren, B::kontoHinzufuegen,
        B::gruppeHinzufuegen, B::neueKontenSuchen, B::alleAktualisieren, B::kategorienVerwalten, B::ausgangskorb,
        B::geplant };
    const QList<B> zahlungen { B::neueUeberweisung, B::neueUmbuchung, B::neueFremdwaehrung, B::neuerDauerauftrag,
        B::neuesLastschriftmandat };
    const QList<B> kontoDa { B::kontoeinstellungen, B::umsaetzeLoeschen, B::kontoEntfernen, B::umsaetzeDrucken };
    const QList<Fall> faelle {
        { "gesperrt", L { false, offline, 0, true, true }, {} },
        { "gesperrt mit Markierung", L { false, offline, 2, true, true }, { B::markierungAufheben } },
        { "offen, leerer Baum", L { true, keins, 0, false, false }, offenOhneKonto },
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
        { "MoneyMoney installiert", L { true, keins, 0, false, true }, offenOhneKonto + QList<B> { B::ausMoneyMoney } },
    };
    for (const Fall& f : faelle)
        for (const Menubefehle::Eintrag& e : Menubefehle::eintraege())
            EXPECT_EQ(Menubefehle::aktiv(e.befehl, f.lage), immer.contains(e.befehl) || f.an.contains(e.befehl))
                << f.name << ": " << e.titel.toStdString();

    // One action per key sequence.
    QList<QKeySequence> tasten;
    for (const Menubefehle::Eintrag& e : Menubefehle::eintraege())
        if (!e.taste.isEmpty()) {
            EXPECT_FALSE(tasten.contains(e.taste)) << e.titel.toStdString();
            tasten.append(e.taste);
        }
    EXPECT_EQ(Menubefehle::eintrag(B::sperren).taste, QKeySequence(QStringLiteral("Ctrl+Shift+L")));
}

TEST(ProgrammendeTest, SigtermQuitsInOrderRemovingTheLockFileAfterQueuedWrites)
{
    AccountStore store(Einstellungen::shared());
    store.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == AccountStore::Phase::needsSetup; }, 30'000));
    auto anlegen = store.createDatabase(QStringLiteral("richtig genug"), false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.phase() == AccountStore::Phase::unlocked; }, 30'000));
    const QString sperre = QFileInfo(store.datenbankDatei()).absolutePath() + QStringLiteral("/pennyquill.inbenutzung");
    ASSERT_TRUE(QFile::exists(sperre));

    Programmende ende;
    store.gibSperreFreiBeimBeenden();
    QFuture<void> schreiben = store.save(AccountStore::Speicherart::aenderung);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QApplication::exec();

    // The write ran before the lock file went; its future reports on the GUI thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return schreiben.isFinished(); }, 5000));
    EXPECT_FALSE(QFile::exists(sperre));
    EXPECT_TRUE(QFile::exists(store.datenbankDatei()));
}

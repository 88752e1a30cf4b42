/*
 * Tests the setup and unlock models and views through their public calls and simulated keys and
 * clicks. Covered are the rules for the hint line and the create button, Return only submitting
 * while allowed, the busy state, the start-over confirmation, the help buttons, accessible names,
 * and help texts on a system that cannot keep a key. Views find their controls by objectName, so
 * renaming a widget breaks these tests. Callbacks passed to the models record calls in local
 * variables, and the tests assert on them afterwards.
 */
#include "ui/common/Fliesstext.h"
#include "ui/common/HelpButton.h"
#include "ui/setup/SetupModell.h"
#include "ui/setup/SetupView.h"
#include "support/Zugaenglichkeit.h"
#include "ui/setup/UnlockModell.h"
#include "ui/setup/UnlockView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;

// The expected hints show the order of the rules: too short wins over a mismatch, a mismatch is an
// error, a store message shows once the length is fine and nothing mismatches, and otherwise the
// tip shows. Only too short keeps the error flag off while still disabling the button.
TEST(SetupModellTest, HintLineAndEnablingFollowTheRulesInOrder)
{
    const QString tipp
        = QStringLiteral("Drei zufällige Wörter sind sicherer und leichter zu merken als Sonderzeichen.");
    const QString kurz = QStringLiteral("Mindestens 8 Zeichen.");
    const QString ungleich = QStringLiteral("Die Eingaben stimmen nicht überein.");
    struct Fall
    {
        const char* name;
        QString passwort;
        QString wiederholung;
        std::optional<QString> meldung;
        QString hinweis;
        bool fehler;
        bool aktiv;
    };
    // "ä" precomposed and as "a" with a combining diaeresis: canonically the same text.
    const QString zusammen = QStringLiteral("K\u00E4se1234");
    const QString zerlegt = QStringLiteral("Ka\u0308se1234");
    // Length counts characters, not UTF-16 units. Four umlauts plus four digits make 8 and pass.
    // Three emoji, each two UTF-16 units, plus "abcd" make 10 units but only 7 characters, so that
    // case is too short.
    const QList<Fall> faelle {
        { "leer", {}, {}, std::nullopt, tipp, false, false },
        { "sieben Zeichen", QStringLiteral("abcdefg"), QStringLiteral("abcdefg"), std::nullopt, kurz, false, false },
        { "ohne Wiederholung", QStringLiteral("abcdefgh"), {}, std::nullopt, tipp, false, false },
        { "ohne Wiederholung, Meldung", QStringLiteral("abcdefgh"), {}, QStringLiteral("Kaputt."),
            QStringLiteral("Kaputt."), true, false },
        { "abweichend", QStringLiteral("abcdefgh"), QStringLiteral("abcdefgX"), std::nullopt, ungleich, true, false },
        { "zu kurz schlägt abweichend", QStringLiteral("abc"), QStringLiteral("xyz"), std::nullopt, kurz, false,
            false },
        { "Groß und klein", QStringLiteral("abcdefgh"), QStringLiteral("ABCDEFGH"), std::nullopt, ungleich, true,
            false },
        { "Umlaute zählen einmal", QStringLiteral("äöüß1234"), QStringLiteral("äöüß1234"), std::nullopt, tipp, false,
            true },
        { "acht Leerzeichen", QStringLiteral("        "), QStringLiteral("        "), std::nullopt, tipp, false, true },
        { "kanonisch gleich", zusammen, zerlegt, std::nullopt, tipp, false, true },
        { "Emoji zählt einmal", QStringLiteral("\U0001F600\U0001F600\U0001F600abcd"),
            QStringLiteral("\U0001F600\U0001F600\U0001F600abcd"), std::nullopt, kurz, false, false },
    };
    for (const Fall& f : faelle) {
        // An empty std::function is passed, since these cases never create anything.
        SetupModell modell(false, f.meldung, {});
        modell.setzePassword(f.passwort);
        modell.setzeRepeated(f.wiederholung);
        EXPECT_EQ(modell.hinweis(), f.hinweis) << f.name;
        EXPECT_EQ(modell.hinweisIstFehler(), f.fehler) << f.name;
        EXPECT_EQ(modell.anlegenAktiv(), f.aktiv) << f.name;
    }
    // A busy model keeps the create button off even when both entries are valid and equal.
    SetupModell beschaeftigt(true, std::nullopt, {});
    beschaeftigt.setzePassword(QStringLiteral("abcdefgh"));
    beschaeftigt.setzeRepeated(QStringLiteral("abcdefgh"));
    EXPECT_FALSE(beschaeftigt.anlegenAktiv());

    // Linux offers no Touch ID: the database is made without it, and the short warning shows.
    EXPECT_FALSE(beschaeftigt.useTouchID());
    EXPECT_EQ(beschaeftigt.warnung(),
        QStringLiteral("Ohne dieses Passwort sind die Daten endgültig unlesbar. Es lässt sich nicht zurücksetzen."));
}

// The callback records the password and the categories flag; its middle flag is ignored here.
TEST(SetupViewTest, ReturnCreatesOnlyWhileTheButtonIsEnabled)
{
    int aufrufe = 0;
    QString passwort;
    bool kategorien = false;
    auto* modell = new SetupModell(false, std::nullopt, [&](const QString& p, bool, bool k) {
        ++aufrufe;
        passwort = p;
        kategorien = k;
    });
    SetupView view(modell);
    view.show();
    auto* feld = view.findChild<QLineEdit*>(QStringLiteral("passwort"));
    auto* wiederholung = view.findChild<QLineEdit*>(QStringLiteral("wiederholung"));
    auto* anlegen = view.findChild<QPushButton*>(QStringLiteral("anlegen"));
    auto* hinweis = view.findChild<QLabel*>(QStringLiteral("hinweis"));
    ASSERT_TRUE(feld && wiederholung && anlegen && hinweis);

    // "geheim 12" has 9 characters and the repeat "geheim 1" has 8, so they differ, the button is
    // off, and Return must not create.
    QTest::keyClicks(feld, QStringLiteral("geheim 12"));
    QTest::keyClicks(wiederholung, QStringLiteral("geheim 1"));
    EXPECT_EQ(hinweis->text(), QStringLiteral("Die Eingaben stimmen nicht überein."));
    EXPECT_FALSE(anlegen->isEnabled());
    QTest::keyClick(wiederholung, Qt::Key_Return);
    EXPECT_EQ(aufrufe, 0);

    // Typing "2" makes both entries equal, which enables the button.
    QTest::keyClicks(wiederholung, QStringLiteral("2"));
    EXPECT_TRUE(anlegen->isEnabled());
    auto* schalter = view.findChild<QWidget*>(QStringLiteral("kategorien"));
    auto* kategorienHinweis = view.findChild<QLabel*>(QStringLiteral("kategorienHinweis"));
    // Clicking the toggle switches categories off, so the default must be on; the hint then says
    // the database stays empty, and false reaches the callback.
    QTest::mouseClick(schalter, Qt::LeftButton);
    EXPECT_TRUE(kategorienHinweis->text().startsWith(QStringLiteral("Die Datenbank bleibt leer.")));
    QTest::keyClick(wiederholung, Qt::Key_Return);
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(passwort, QStringLiteral("geheim 12"));
    EXPECT_FALSE(kategorien);
}

TEST(UnlockViewTest, PasswordReturnBusyStateAndTheWayOut)
{
    QStringList versuche;
    int neuanfaenge = 0;
    int schluessel = 0;
    // The callbacks are, in order, unlocking with the kept key, trying a password, and starting
    // over.
    UnlockModell::Aktionen aktionen { [&] { ++schluessel; }, [&](const QString& p) { versuche.append(p); },
        [&] { ++neuanfaenge; } };
    UnlockView view(new UnlockModell(QStringLiteral("/tmp/x/pennyquill.pqdb"), aktionen));
    view.resize(1024, 768);
    view.show();
    auto* feld = view.findChild<QLineEdit*>(QStringLiteral("passwort"));
    auto* oeffnen = view.findChild<QPushButton*>(QStringLiteral("oeffnen"));
    ASSERT_TRUE(feld && oeffnen);

    // No key can be kept on this system, so no button offers one.
    EXPECT_FALSE(UnlockModell::schluesselMoeglich());
    EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("schluessel")), nullptr);
    EXPECT_EQ(UnlockModell::schluesselTitel(), QStringLiteral("Mit dem hinterlegten Schlüssel entsperren"));
    EXPECT_FALSE(oeffnen->isEnabled());
    // Return in the empty field still asks the store, which reports.
    QTest::keyClick(feld, Qt::Key_Return);
    QTest::keyClicks(feld, QStringLiteral("abc"));
    QTest::mouseClick(oeffnen, Qt::LeftButton);
    // Both Return in the empty field and the click reach the attempt callback; nothing clears the
    // field in between, so the second attempt carries "abc".
    EXPECT_EQ(versuche, (QStringList { QString(), QStringLiteral("abc") }));

    view.modell().setzeErrorMessage(QStringLiteral("Das Passwort ist falsch."));
    // While busy, the field is hidden and the progress label shows next to the error.
    view.modell().setzeBusy(true);
    EXPECT_FALSE(feld->isVisible());
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("fortschritt"))->isVisible());
    EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("fehler"))->isVisible());
    view.modell().setzeBusy(false);
    EXPECT_EQ(feld->text(), QStringLiteral("abc")); // kept after a failed attempt

    // The start-over panel stays hidden until "vergessen" is clicked, and a second click hides it
    // again.
    auto* ausweg = view.findChild<QWidget*>(QStringLiteral("ausweg"));
    auto* vergessen = view.findChild<QPushButton*>(QStringLiteral("vergessen"));
    EXPECT_FALSE(ausweg->isVisible());
    QTest::mouseClick(vergessen, Qt::LeftButton);
    EXPECT_TRUE(ausweg->isVisible());
    EXPECT_EQ(view.findChild<Pfadtext*>(QStringLiteral("pfad"))->pfad(), QStringLiteral("/tmp/x/pennyquill.pqdb"));

    // "Abbrechen" changes nothing; "Von vorn anfangen" starts over once.
    auto* vonVorn = view.findChild<QPushButton*>(QStringLiteral("vonVorn"));
    // Clicking "vonVorn" opens a confirmation that the view keeps in bestaetigung(); only its
    // "bestaetigen" button reaches the start-over callback.
    QTest::mouseClick(vonVorn, Qt::LeftButton);
    ASSERT_TRUE(view.bestaetigung());
    EXPECT_EQ(view.bestaetigung()->windowTitle(), UnlockModell::neuanfangTitel());
    // The question stands in the dialog itself, which has no title bar without a window manager.
    EXPECT_EQ(view.bestaetigung()->text(), UnlockModell::neuanfangTitel());
    EXPECT_EQ(view.bestaetigung()->informativeText(), UnlockModell::neuanfangText());
    QTest::mouseClick(view.bestaetigung()->findChild<QPushButton*>(QStringLiteral("abbrechen")), Qt::LeftButton);
    EXPECT_EQ(neuanfaenge, 0);
    QTest::mouseClick(vonVorn, Qt::LeftButton);
    QTest::mouseClick(view.bestaetigung()->findChild<QPushButton*>(QStringLiteral("bestaetigen")), Qt::LeftButton);
    EXPECT_EQ(neuanfaenge, 1);

    QTest::mouseClick(vergessen, Qt::LeftButton);
    EXPECT_FALSE(ausweg->isVisible());
}

TEST(HelpButtonsTest, SetupAndUnlockFacesExplainThemselves)
{
    SetupView setup(new SetupModell(false, std::nullopt, [](const QString&, bool, bool) {}));
    setup.show();
    auto* passwortHilfe = setup.findChild<HelpButton*>(QStringLiteral("hilfe_datenbankpasswort"));
    ASSERT_TRUE(passwortHilfe);
    EXPECT_EQ(passwortHilfe->help(), HelpTexts::databasePassword);
    // This system has no Touch ID: neither its toggle nor its help nor a word of it shows.
    EXPECT_EQ(setup.findChild<HelpButton*>(QStringLiteral("hilfe_touchid")), nullptr);
    // A single QCheckBox remains on the setup face.
    EXPECT_EQ(setup.findChildren<QCheckBox*>().size(), 1);
    for (const QLabel* l : setup.findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("Touch ID"))) << l->text().toStdString();

    UnlockModell::Aktionen aktionen { [] {}, [](const QString&) {}, [] {} };
    auto* modell = new UnlockModell(QStringLiteral("/tmp/x/pennyquill.pqdb"), aktionen);
    UnlockView unlock(modell);
    unlock.show();
    auto* entsperrenHilfe = unlock.findChild<HelpButton*>(QStringLiteral("hilfe_entsperren"));
    ASSERT_TRUE(entsperrenHilfe);
    EXPECT_EQ(entsperrenHilfe->help(), HelpTexts::unlock);
    // The unlock help button stays visible while the face is busy.
    modell->setzeBusy(true);
    EXPECT_TRUE(entsperrenHilfe->isVisible());
}

// Screen readers and automated checks find every control of both faces by its name.
TEST(SetupViewTest, EveryControlHasAnAccessibleName)
{
    SetupView setup(new SetupModell(false, std::nullopt, [](const QString&, bool, bool) {}));
    setup.show();
    // An empty list means every control on the setup face was found with a name.
    EXPECT_EQ(test::ohneZugaenglichenNamen(setup), QStringList {});
    UnlockModell::Aktionen aktionen { [] {}, [](const QString&) {}, [] {} };
    UnlockView unlock(new UnlockModell(QStringLiteral("/tmp/x/pennyquill.pqdb"), aktionen));
    unlock.show();
    EXPECT_EQ(test::ohneZugaenglichenNamen(unlock), QStringList {});
}

// No key of the database is kept on this system: the help of both faces says so and promises
// nothing that is kept elsewhere.
TEST(HelpButtonsTest, TheHelpTellsWhatIsTrueWithoutAKeptKey)
{
    // If this system could keep a key, the test stops here instead of judging texts written for
    // the other case.
    ASSERT_FALSE(UnlockModell::schluesselMoeglich());
    // Each help text must state that nothing is kept in the keychain and must not mention a kept
    // key or a lost keychain.
    for (const HelpText* hilfe : { &HelpTexts::unlock, &HelpTexts::databasePassword }) {
        SCOPED_TRACE(hilfe->title.toStdString());
        EXPECT_FALSE(hilfe->body.contains(QStringLiteral("hinterlegten Schlüssel")));
        EXPECT_FALSE(hilfe->body.contains(QStringLiteral("Schlüsselbund verloren")));
        EXPECT_TRUE(hilfe->body.contains(QStringLiteral("auch nicht im Schlüsselbund")));
    }
}

#include "ui/common/HelpButton.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;

namespace {

QList<HelpText> alleTexte()
{
    return { HelpTexts::databasePassword, HelpTexts::touchID, HelpTexts::unlock, HelpTexts::categories,
        HelpTexts::importieren, HelpTexts::kontoBearbeiten, HelpTexts::bankIdentifier, HelpTexts::credentials,
        HelpTexts::tanMethod };
}

} // namespace

TEST(HelpTextsTest, KeysAndTitlesAreFixedAndBodiesAreParagraphsOfPlainText)
{
    const QList<std::pair<QString, QString>> erwartet {
        { QStringLiteral("datenbankpasswort"), QStringLiteral("Datenbank-Passwort") },
        { QStringLiteral("touchid"), QStringLiteral("Mit Touch ID öffnen") },
        { QStringLiteral("entsperren"), QStringLiteral("Entsperren") },
        { QStringLiteral("kategorien"), QStringLiteral("Kategorien") },
        { QStringLiteral("import"), QStringLiteral("Umsätze importieren") },
        { QStringLiteral("kontobearbeiten"), QStringLiteral("Konto bearbeiten") },
        { QStringLiteral("bankkennung"), QStringLiteral("IBAN oder Bankleitzahl") },
        { QStringLiteral("zugangsdaten"), QStringLiteral("Zugangsdaten") },
        { QStringLiteral("tanverfahren"), QStringLiteral("TAN-Verfahren") },
    };
    const QList<HelpText> texte = alleTexte();
    ASSERT_EQ(texte.size(), erwartet.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        SCOPED_TRACE(texte[i].id.toStdString());
        EXPECT_EQ(texte[i].id, erwartet[i].first);
        EXPECT_EQ(texte[i].title, erwartet[i].second);
        // Paragraphs are parted by exactly one empty line, and nothing else breaks a line.
        EXPECT_FALSE(texte[i].body.isEmpty());
        EXPECT_FALSE(texte[i].body.contains(QStringLiteral("\n\n\n")));
        EXPECT_FALSE(texte[i].body.startsWith(u'\n') || texte[i].body.endsWith(u'\n'));
        for (const QString& absatz : texte[i].body.split(QStringLiteral("\n\n")))
            EXPECT_FALSE(absatz.contains(u'\n') || absatz.trimmed() != absatz) << absatz.toStdString();
        // Said to the user with "du", never with "Sie" or the other platform's name.
        EXPECT_FALSE(texte[i].body.contains(QStringLiteral(" Sie ")));
        EXPECT_FALSE(texte[i].body.contains(QStringLiteral("Mac")));
    }
    // This computer has no Touch ID: unlocking is explained without it, and its option says it is off.
    EXPECT_FALSE(HelpTexts::unlock.body.contains(QStringLiteral("Touch ID")));
    EXPECT_FALSE(HelpTexts::unlock.body.contains(QStringLiteral("Finger")));
    EXPECT_TRUE(HelpTexts::touchID.body.endsWith(
        QStringLiteral("Dieser Rechner bietet kein Touch ID an. Die Option bleibt darum ausgeschaltet, und die "
                       "Datenbank öffnet sich mit dem Datenbank-Passwort.")));
}

TEST(HelpButtonTest, ClicksToggleAPopoverOfFixedWidthThatEachButtonKeepsForItself)
{
    QWidget fenster;
    fenster.resize(900, 700);
    auto* zeile = new QHBoxLayout(&fenster);
    auto* passwort = new HelpButton(HelpTexts::databasePassword, &fenster);
    auto* entsperren = new HelpButton(HelpTexts::unlock, &fenster);
    zeile->addWidget(passwort);
    zeile->addWidget(entsperren);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));

    EXPECT_EQ(passwort->toolTip(), QStringLiteral("Datenbank-Passwort"));
    EXPECT_EQ(passwort->accessibleName(), QStringLiteral("Hilfe zu Datenbank-Passwort"));
    EXPECT_FALSE(passwort->icon().isNull());
    EXPECT_FALSE(passwort->showing());
    EXPECT_EQ(passwort->popover(), nullptr);

    QSignalSpy spy(passwort, &HelpButton::showingChanged);
    QTest::mouseClick(passwort, Qt::LeftButton);
    ASSERT_TRUE(passwort->showing());
    QFrame* popover = passwort->popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    // The popover's heading is the button's tooltip; the body is shown as written.
    EXPECT_EQ(popover->findChild<QLabel*>(QStringLiteral("titel"))->text(), passwort->toolTip());
    auto* text = popover->findChild<QLabel*>(QStringLiteral("text"));
    EXPECT_EQ(text->text(), HelpTexts::databasePassword.body);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // A long body grows downwards, never wider; nothing of it is cut off.
    EXPECT_EQ(popover->width(), HelpButton::popoverBreite);
    EXPECT_GE(popover->height(), text->heightForWidth(HelpButton::popoverBreite - 32) + 32);
    EXPECT_GE(popover->geometry().top(), passwort->mapToGlobal(QPoint(0, passwort->height())).y());

    // Escape closes it like the platform would; the button follows.
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !passwort->showing(); }, 2000));
    EXPECT_EQ(spy.count(), 2);

    // A second click on the button closes what the first one opened.
    QTest::mouseClick(passwort, Qt::LeftButton);
    ASSERT_TRUE(passwort->showing());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(passwort->popover()));
    QTest::mouseClick(passwort, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !passwort->showing(); }, 2000));
    QTest::qWait(50);
    EXPECT_FALSE(passwort->showing());
    EXPECT_TRUE(QTest::qWaitFor([&] { return passwort->popover() == nullptr; }, 2000));

    // Each button has its own state: opening one leaves the other's alone.
    entsperren->umschalten();
    EXPECT_TRUE(entsperren->showing());
    EXPECT_FALSE(passwort->showing());
    ASSERT_NE(entsperren->popover(), nullptr);
    EXPECT_EQ(entsperren->popover()->findChild<QLabel*>(QStringLiteral("titel"))->text(), QStringLiteral("Entsperren"));
    entsperren->umschalten();
    EXPECT_FALSE(entsperren->showing());
}

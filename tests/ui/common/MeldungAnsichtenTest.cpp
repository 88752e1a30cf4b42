/*
 * Checks the two views of a Meldung: the sheet MeldungBlatt and the banner MeldungBand, each built
 * from a message and a close callback. The tests cover when a link button appears, the ways the
 * sheet closes, that labels show their text as plain text, and that a long text scrolls inside the
 * sheet while a short one does not. The meldung helper puts markup into the title so the tests can
 * see it shown literally.
 */
#include "ui/common/MeldungBand.h"
#include "ui/common/MeldungBlatt.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// The title holds markup on purpose, and wichtig is set for every message built here.
Meldung meldung(const QString& text = u"Heute Nacht von 22 bis 23 Uhr."_s)
{
    Meldung m;
    m.id = u"m1"_s;
    m.titel = u"Wartung <b>heute</b>"_s;
    m.text = text;
    m.wichtig = true;
    return m;
}

} // namespace

TEST(MeldungAnsichtenTest, ALinkOnlyForHttpsWithALabel)
{
    // A link button needs an https address and a label together; a missing label, plain http or no
    // link each mean no button.
    const struct
    {
        const char* name;
        std::optional<QString> link;
        std::optional<QString> linkText;
        bool mitLink;
    } faelle[] = {
        { "https with label", u"https://pennyquill.de/neu"_s, u"Mehr erfahren"_s, true },
        { "without label", u"https://pennyquill.de/neu"_s, {}, false },
        { "http", u"http://pennyquill.de/neu"_s, u"Mehr erfahren"_s, false },
        { "no link", {}, u"Mehr erfahren"_s, false },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Meldung m = meldung();
        m.link = fall.link;
        m.linkText = fall.linkText;
        // An empty callback is passed, since nothing here closes the view.
        MeldungBlatt blatt(m, {});
        MeldungBand band(m, {});
        // Both views must follow the same rule and show the address as the button's tooltip.
        for (QPushButton* link : { blatt.link(), band.link() }) {
            EXPECT_EQ(link != nullptr, fall.mitLink);
            if (link) {
                EXPECT_EQ(link->text(), u"Mehr erfahren"_s);
                EXPECT_EQ(link->toolTip(), u"https://pennyquill.de/neu"_s);
            }
        }
        // Without a link the sheet's row holds only "Schließen".
        EXPECT_EQ(blatt.findChildren<QPushButton*>().size(), fall.mitLink ? 2 : 1);
    }
}

TEST(MeldungAnsichtenTest, TheSheetClosesWithReturnEscapeAndItsButton)
{
    // A shown main window acts as parent, so the sheet can open window-modal on it.
    QMainWindow fenster;
    fenster.resize(800, 600);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const struct
    {
        const char* name;
        std::function<void(MeldungBlatt&)> schliesse;
    } faelle[] = {
        { "Return", [](MeldungBlatt& b) { QTest::keyClick(&b, Qt::Key_Return); } },
        { "Escape", [](MeldungBlatt& b) { QTest::keyClick(&b, Qt::Key_Escape); } },
        { "button", [](MeldungBlatt& b) { b.schliessenKnopf()->click(); } },
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        int geschlossen = 0;
        // The counter is captured by reference, and WA_DeleteOnClose lets each sheet delete itself
        // when it closes.
        auto* blatt = new MeldungBlatt(
            meldung(), [&geschlossen] { ++geschlossen; }, &fenster);
        blatt->setAttribute(Qt::WA_DeleteOnClose);
        blatt->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(blatt));
        EXPECT_EQ(blatt->windowModality(), Qt::WindowModal);
        fall.schliesse(*blatt);
        // The test waits up to 5 s for the callback. It then waits 50 ms more to prove the
        // callback ran once and not twice.
        EXPECT_TRUE(QTest::qWaitFor([&] { return geschlossen == 1; }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(geschlossen, 1);
    }
}

TEST(MeldungAnsichtenTest, TextsArePlainAndALongTextScrollsInsideTheSheet)
{
    // About 2000 characters of wrapping text, followed by a last line.
    const QString lang = QString(u"Eine Zeile Text, die umbricht. "_s).repeated(64).left(2000);
    MeldungBlatt blatt(meldung(lang + u"\nletzte Zeile"_s), {});
    MeldungBand band(meldung(u"eins\nzwei"_s), {});
    for (QLabel* label : { blatt.titelLabel(), blatt.textLabel(), band.titelLabel(), band.textLabel() })
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(blatt.titelLabel()->text(), u"Wartung <b>heute</b>"_s);
    EXPECT_EQ(band.textLabel()->text(), u"eins\nzwei"_s);

    blatt.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&blatt));
    // The sheet has a fixed width. Its text area is held at textHoehe while the label grows
    // taller, so the text scrolls.
    EXPECT_EQ(blatt.width(), MeldungBlatt::breite);
    EXPECT_EQ(blatt.textBereich()->height(), MeldungBlatt::textHoehe);
    EXPECT_GT(blatt.textLabel()->height(), MeldungBlatt::textHoehe);

    // A short text takes only its own height.
    MeldungBlatt kurz(meldung(), {});
    kurz.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kurz));
    // A short text's area stays under 60 px, so the whole sheet ends up smaller.
    EXPECT_LT(kurz.textBereich()->height(), 60);
    EXPECT_LT(kurz.height(), blatt.height());
}

TEST(MeldungAnsichtenTest, TheBannerHidesThroughItsButton)
{
    int geschlossen = 0;
    MeldungBand band(meldung(), [&geschlossen] { ++geschlossen; });
    EXPECT_EQ(band.schliessenKnopf()->toolTip(), u"Meldung ausblenden"_s);
    band.schliessenKnopf()->click();
    EXPECT_EQ(geschlossen, 1);
}

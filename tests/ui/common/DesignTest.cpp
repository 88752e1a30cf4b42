/*
 * Tests for Design's colour helpers, Symbolmass and the application-wide accent. Hex texts are
 * parsed and printed back, and accents fall back by the window colour of a light or a dark
 * palette. Applying an accent is checked on existing, new and popup windows. Text contrast is
 * measured for secondary, warning and palette text roles against their surfaces and the most
 * tinted card, in light and dark palettes. The test that changes the application palette restores
 * it at its end so later tests start from the same palette.
 */
#include "ui/common/Design.h"
#include "ui/common/HelpButton.h"
#include "ui/common/Symbolbild.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pq;

// Stray '#' and surrounding whitespace, including tabs and a no-break space, are dropped, and
// lowercase digits are uppercased. A sign before five digits pads to six, with '-' accepted only
// for zero. Wrong length, inner spaces, a non-hex digit or a trailing newline give nullopt.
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
        // A failed parse maps to nullopt, so it compares equal to an expected failure.
        EXPECT_EQ(farbe ? Design::hexWert(*farbe) : std::nullopt, f.hex) << f.text.toStdString();
    }
    QPalette hell;
    hell.setColor(QPalette::Window, Qt::white);
    QPalette dunkel;
    dunkel.setColor(QPalette::Window, QColor(30, 30, 30));
    // An empty or unreadable text falls back to one accent for a white window and another for a
    // dark one; a valid hex text is used as given.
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
    // The accent is applied after schonOffen is already shown, so the first window checks a live
    // update.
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
    // Restoring the saved palette keeps the accent from leaking into later tests.
    QApplication::setPalette(vorher);
}

// The factor values grow as the ink box shrinks (64 by 64 gives 1.088, 56 by 56 gives 1.244) and
// ignore orientation (64 by 32 equals 32 by 64). With no box, the factor is 1.0.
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
    // An alpha of 13 is below the ink threshold, so this image has no ink.
    bild.setPixel(2, 2, qRgba(0, 0, 0, 13));
    EXPECT_EQ(Symbolmass::tinte(bild), std::nullopt);
    bild.setPixel(7, 5, qRgba(0, 0, 0, 14));
    bild.setPixel(3, 4, qRgba(0, 0, 0, 255));
    // With alpha 14 counted, the ink spans x from 3 to 7 and y from 4 to 5, giving 5 by 2; the
    // faint pixel at (2,2) stays out.
    EXPECT_EQ(Symbolmass::tinte(bild), QSize(5, 2));

    // Every name draws something: own image, theme icon or the neutral one.
    for (const QString& name : { QStringLiteral("lock.shield"), QStringLiteral("gibt.es.nicht") })
        EXPECT_TRUE(Symbolmass::tinte(Symbolbild::pixmap(name, 17, Qt::black).toImage()).has_value());
}

namespace {

// The most strongly tinted card surface on the palette's window colour.
QColor karteAuf(const QPalette& p)
{
    const QColor grund = p.color(QPalette::Window);
    const QColor ton = p.color(QPalette::Highlight);
    // Each channel is a linear mix, with weight headerFill on the highlight colour and the rest on
    // the window colour.
    const auto mische
        = [](float a, float b) { return a * float(1 - Design::headerFill) + b * float(Design::headerFill); };
    return QColor::fromRgbF(
        mische(grund.redF(), ton.redF()), mische(grund.greenF(), ton.greenF()), mische(grund.blueF(), ton.blueF()));
}

// A dark window and base with light text, and the dark-appearance accent as highlight.
QPalette dunklePalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, Design::accent(true));
    return p;
}

} // namespace

TEST(DesignTest, SecondaryAndWarningTextsKeepTheirContrastInLightAndDarkPalettes)
{
    // These match the familiar luminance contrast ratio: 21 for black on white and 4.48 for mid
    // grey, just under the 4.5 threshold used below.
    EXPECT_NEAR(Design::kontrast(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(Design::kontrast(QColor(119, 119, 119), Qt::white), 4.48, 0.01);

    // The style's standard palette is the light case.
    const QPalette hell = QApplication::style()->standardPalette();
    for (const auto& [name, palette] : { std::pair { "hell", hell }, std::pair { "dunkel", dunklePalette() } }) {
        SCOPED_TRACE(name);
        QWidget fenster;
        fenster.setPalette(palette);
        QWidget label(&fenster);
        const QColor grund = palette.color(QPalette::Window);
        const QColor karte = karteAuf(palette);
        // Both derived colours must reach 4.5 against the plain window and against the most tinted
        // card.
        for (const QColor& farbe : { Design::sekundaerText(label), Design::warnText(label) }) {
            EXPECT_GE(Design::kontrast(farbe, grund), 4.5) << farbe.name().toStdString();
            EXPECT_GE(Design::kontrast(farbe, karte), 4.5) << farbe.name().toStdString();
        }
        // Secondary text stays visibly quieter than the main text.
        EXPECT_LT(Design::kontrast(Design::sekundaerText(label), grund),
            Design::kontrast(palette.color(QPalette::WindowText), grund));
    }
}

TEST(DesignTest, ADerivedTextColourFollowsAPaletteChange)
{
    QWidget fenster;
    fenster.setPalette(QApplication::style()->standardPalette());
    QWidget label(&fenster);
    // The label's WindowText is derived from the secondary colour. After the parent's palette
    // changes it is derived anew: it differs from the light value and still reaches 4.5 on the
    // dark window.
    Design::alsSekundaertext(label);
    const QColor hell = label.palette().color(QPalette::WindowText);
    EXPECT_EQ(hell, Design::sekundaerText(label));

    fenster.setPalette(dunklePalette());
    const QColor dunkel = label.palette().color(QPalette::WindowText);
    EXPECT_NE(dunkel, hell);
    EXPECT_GE(Design::kontrast(dunkel, dunklePalette().color(QPalette::Window)), 4.5);
}

namespace {

// A dark palette as a dark desktop theme hands it to Qt: every role used for text is set.
QPalette dunkleFusionPalette()
{
    // Only the Active and Inactive groups are overridden; the Disabled group keeps the standard
    // palette's colours.
    QPalette p = QApplication::style()->standardPalette();
    const QColor grund(53, 53, 53);
    for (auto gruppe : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(gruppe, QPalette::Window, grund);
        p.setColor(gruppe, QPalette::WindowText, QColor(238, 238, 238));
        p.setColor(gruppe, QPalette::Base, QColor(42, 42, 42));
        p.setColor(gruppe, QPalette::AlternateBase, QColor(66, 66, 66));
        p.setColor(gruppe, QPalette::Text, QColor(238, 238, 238));
        p.setColor(gruppe, QPalette::Button, grund);
        p.setColor(gruppe, QPalette::ButtonText, QColor(238, 238, 238));
        p.setColor(gruppe, QPalette::HighlightedText, Qt::white);
        p.setColor(gruppe, QPalette::ToolTipBase, QColor(30, 30, 30));
        p.setColor(gruppe, QPalette::ToolTipText, QColor(238, 238, 238));
    }
    return p;
}

} // namespace

TEST(DesignTest, EveryTextColourReadsAtLeastAtAAContrastInLightAndDarkPalettesWithAnyAccent)
{
    // QStyleFactory::create hands ownership to the caller, so the style is deleted once its
    // palette is copied.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_NE(fusion, nullptr);
    const QPalette hellBasis = fusion->standardPalette();
    delete fusion;
    struct Lage
    {
        const char* name;
        QPalette palette;
    };
    // The house colour of each appearance, and user colours that are light or dark on purpose.
    const QList<Lage> lagen {
        { "Fusion hell, Hausfarbe", Design::getoent(hellBasis, Design::accent(false)) },
        { "Fusion hell, Gelb", Design::getoent(hellBasis, QColor(255, 215, 0)) },
        { "dunkel, Hausfarbe", Design::getoent(dunkleFusionPalette(), Design::accent(true)) },
        { "dunkel, Dunkelrot", Design::getoent(dunkleFusionPalette(), QColor(120, 0, 20)) },
    };
    // The roles the program draws text with, each on the surface it is drawn on.
    struct Paar
    {
        const char* name;
        QPalette::ColorRole text;
        QPalette::ColorRole grund;
    };
    // Each pair names a text role and the role of the surface it is drawn on.
    const QList<Paar> paare {
        { "Fenstertext", QPalette::WindowText, QPalette::Window },
        { "Feldtext", QPalette::Text, QPalette::Base },
        { "Knopftext", QPalette::ButtonText, QPalette::Button },
        { "Auswahl", QPalette::HighlightedText, QPalette::Highlight },
        { "Tooltip", QPalette::ToolTipText, QPalette::ToolTipBase },
    };
    for (const Lage& lage : lagen) {
        SCOPED_TRACE(lage.name);
        // Every pair must reach 4.5, including HighlightedText on the accent itself. So even a
        // light yellow or a dark red accent must come with a highlighted text colour that reads on
        // it.
        for (const Paar& paar : paare)
            EXPECT_GE(Design::kontrast(lage.palette.color(paar.text), lage.palette.color(paar.grund)), 4.5)
                << paar.name;
        QWidget fenster;
        fenster.setPalette(lage.palette);
        QWidget text(&fenster);
        const QColor karte = karteAuf(lage.palette);
        // The derived secondary and warning colours must also read on the window and on the most
        // tinted card of each palette.
        for (const auto& [name, farbe] : { std::pair { "zweitrangig", Design::sekundaerText(text) },
                 std::pair { "Warnung", Design::warnText(text) } }) {
            EXPECT_GE(Design::kontrast(farbe, lage.palette.color(QPalette::Window)), 4.5) << name;
            EXPECT_GE(Design::kontrast(farbe, karte), 4.5) << name;
        }
    }
}

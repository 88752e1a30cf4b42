/*
 * Tests for the colour swatch row, the symbol grid and menus built from Menueintrag data. The two
 * choosers are clicked at cell centres taken from their own geometry helpers, so the tests follow
 * the layout rules and not pixel constants. The menu test checks texts, separators, submenus,
 * enabled state, the destruktiv marker, tinted icons and that triggering runs the right callbacks.
 */
#include "ui/common/Auswahlfelder.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "ui/common/Menueintrag.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace pq;
using namespace Qt::StringLiterals;

TEST(Auswahlfelder, Farbreihe)
{
    ColorChoiceRow reihe;
    reihe.show();
    QSignalSpy gewaehlt(&reihe, &ColorChoiceRow::auswahlGeaendert);
    // The fourth swatch is green; a click on it chooses "gruen".
    QTest::mouseClick(&reihe, Qt::LeftButton, {}, ColorChoiceRow::feld(3).center());
    // feld(3) is the rectangle of the fourth swatch, and clicking its centre selects its colour
    // name.
    EXPECT_EQ(reihe.auswahl(), u"gruen"_s);
    EXPECT_EQ(Category::colorLabel(Category::colorNames()[3]), u"Grün"_s);
    EXPECT_EQ(gewaehlt.count(), 1);
    // Between two swatches nothing is chosen.
    QTest::mouseClick(&reihe, Qt::LeftButton, {}, QPoint(ColorChoiceRow::kante + 2, 10));
    // The count stays at one, so a click off every swatch emits nothing.
    EXPECT_EQ(gewaehlt.count(), 1);
    EXPECT_EQ(ColorChoiceRow::index(ColorChoiceRow::feld(9).center()), 9);
    // Ten swatches of 20 points with 8 between neighbours: 10 × 20 + 9 × 8 = 272.
    EXPECT_EQ(reihe.sizeHint().width(), 10 * 20 + 9 * 8);
}

TEST(Auswahlfelder, Symbolraster)
{
    struct Fall
    {
        int symbole, spalten, zeilen;
    };
    // Each case is symbols, columns, rows. Twenty symbols fill two rows of ten, so a row holds at
    // most ten cells. Three symbols make one row of three, and zero gives an empty grid.
    for (const Fall& f : QList<Fall> { { 10, 10, 1 }, { 20, 10, 2 }, { 3, 3, 1 }, { 0, 0, 0 } }) {
        SCOPED_TRACE(f.symbole);
        const SymbolChoiceGrid raster(BankAccount::symbolChoices().mid(0, f.symbole));
        EXPECT_EQ(raster.spalten(), f.spalten);
        EXPECT_EQ(raster.zeilen(), f.zeilen);
    }
    SymbolChoiceGrid raster(BankAccount::symbolChoices());
    raster.resize(raster.sizeHint());
    raster.show();
    // Row by row: the eleventh symbol starts the second row.
    QTest::mouseClick(&raster, Qt::LeftButton, {}, raster.feld(10).center());
    EXPECT_EQ(raster.auswahl(), BankAccount::symbolChoices()[10]);
    // QRect::bottom is the last pixel row inside the cell, so the next row starts one pixel below
    // it plus the abstand gap.
    EXPECT_EQ(raster.feld(10).top(), raster.feld(0).bottom() + 1 + SymbolChoiceGrid::abstand);
    raster.setzeAuswahl(u"gibt es nicht"_s); // marks no cell, is kept as it is
    EXPECT_EQ(raster.auswahl(), u"gibt es nicht"_s);
}

TEST(Auswahlfelder, MenueAusDaten)
{
    QStringList protokoll;
    // The third argument false builds the submenu entry disabled. The fourth argument true on "Weg
    // …" sets the destruktiv property. "Miete" has no callback but a symbol with a colour.
    const QList<Menueintrag> eintraege {
        Menueintrag::knopf(u"Eins & zwei"_s, [&] { protokoll.append(u"eins"_s); }),
        Menueintrag::trenner(),
        Menueintrag::unter(u"Unter"_s,
            { Menueintrag::knopf(
                u"Tief"_s, [&] { protokoll.append(u"tief"_s); }, false) }),
        Menueintrag::knopf(
            u"Weg …"_s, [&] { protokoll.append(u"weg"_s); }, true, true),
        Menueintrag::knopf(u"Miete"_s, {}).mitSymbol(u"tag.fill"_s, QColor(200, 30, 30)),
    };
    QWidget eltern;
    QMenu* menue = baueMenue(eintraege, &eltern);
    const QList<QAction*> aktionen = menue->actions();
    ASSERT_EQ(aktionen.size(), 5);
    EXPECT_EQ(aktionen[0]->text(), u"Eins && zwei"_s); // a user's name never becomes a mnemonic
    EXPECT_TRUE(aktionen[1]->isSeparator());
    ASSERT_NE(aktionen[2]->menu(), nullptr);
    EXPECT_FALSE(aktionen[2]->menu()->actions().at(0)->isEnabled());
    EXPECT_TRUE(aktionen[3]->property("destruktiv").toBool());
    EXPECT_FALSE(aktionen[0]->property("destruktiv").toBool());
    // The symbol becomes the icon, drawn in its colour; entries without one stay without.
    EXPECT_TRUE(aktionen[0]->icon().isNull());
    ASSERT_FALSE(aktionen[4]->icon().isNull());
    // The icon is rendered at 16 pixels and scanned for one nearly opaque pixel with strong red
    // and little green, matching the colour passed to mitSymbol.
    const QImage bild = aktionen[4]->icon().pixmap(16).toImage();
    bool rot = false;
    for (int y = 0; y < bild.height() && !rot; ++y) {
        for (int x = 0; x < bild.width() && !rot; ++x)
            rot = qAlpha(bild.pixel(x, y)) > 230 && qRed(bild.pixel(x, y)) > 150 && qGreen(bild.pixel(x, y)) < 80;
    }
    EXPECT_TRUE(rot);
    // Only the first and fourth entries are triggered, so the log holds their two callbacks in
    // that order.
    aktionen[0]->trigger();
    aktionen[3]->trigger();
    EXPECT_EQ(protokoll, (QStringList { u"eins"_s, u"weg"_s }));
}

/*
 * Checks that Menueknopf, a tool button with a menu, keeps a field of its own for its arrow. It
 * runs with and without an icon and with and without auto-raise. The test renders the button once
 * with its text and once without it. Pixels that differ inside the arrow field would be text drawn
 * over the arrow, and dark pixels in the textless image show the arrow itself.
 */
#include "ui/common/Menueknopf.h"

#include "ui/common/Symbolbild.h"

#include <QImage>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

QImage bild(Menueknopf& knopf)
{
    // Converting to RGB32 lets pixels be compared as plain values.
    return knopf.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool dunkel(QRgb p)
{
    // A gray value below 128 counts as ink.
    return qGray(p) < 128;
}

} // namespace

// The arrow gets room of its own: the label keeps its whole text, and nothing of the text is
// drawn where the arrow is, with or without an icon, framed or raised only under the mouse.
TEST(Menueknopf, PfeilNebenDemText)
{
    const struct
    {
        QString text;
        bool mitSymbol;
        bool autoRaise;
    } faelle[] = { { u"Dieses Jahr"_s, false, false }, { u"Alle anzeigen"_s, false, false },
        { u"Hinzufügen"_s, true, true }, { u"Unkategorisiert"_s, true, false } };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString());
        Menueknopf knopf;
        QMenu menue;
        menue.addAction(u"Eintrag"_s);
        knopf.setMenu(&menue);
        knopf.setAutoRaise(fall.autoRaise);
        if (fall.mitSymbol) {
            knopf.setIcon(QIcon(Symbolbild::pixmap(u"plus"_s, 16, Qt::black)));
            knopf.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        EXPECT_EQ(knopf.popupMode(), QToolButton::InstantPopup);
        knopf.setText(fall.text);
        // Fixing the size to the size hint lays the button out exactly as it asks.
        knopf.setFixedSize(knopf.sizeHint());
        knopf.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&knopf));

        const QRect beschriftung = knopf.beschriftungsfeld();
        const QRect pfeil = knopf.pfeilfeld();
        EXPECT_TRUE(knopf.rect().contains(pfeil));
        EXPECT_LT(beschriftung.right(), pfeil.left());
        // With an icon, the label field must also hold the icon's width plus 4 px.
        const int symbol = fall.mitSymbol ? knopf.iconSize().width() + 4 : 0;
        EXPECT_GE(beschriftung.width(), knopf.fontMetrics().horizontalAdvance(fall.text) + symbol);

        const QImage mitText = bild(knopf);
        knopf.setText(QString());
        const QImage ohneText = bild(knopf);
        ASSERT_EQ(mitText.size(), ohneText.size());
        int pfeiltinte = 0;
        int textImPfeil = 0;
        for (int y = 0; y < mitText.height(); ++y) {
            // The scan starts one column left of the arrow field and runs to the right edge.
            for (int x = pfeil.left() - 1; x < mitText.width(); ++x) {
                pfeiltinte += dunkel(ohneText.pixel(x, y)) ? 1 : 0;
                textImPfeil += mitText.pixel(x, y) != ohneText.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(pfeiltinte, 0) << "the arrow is drawn";
        EXPECT_EQ(textImPfeil, 0) << "the text stays clear of the arrow";
    }
}

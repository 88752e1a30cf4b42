#include "ui/orders/ScanfolioHinweis.h"
#include "ui/orders/UeberweisungFenster.h"

#include <QAccessible>
#include <QLabel>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cmath>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// The corners of the path's elements in order: move, line, line, (close back to the first).
QList<QPointF> zeichenEcken(const QPainterPath& pfad)
{
    QList<QPointF> liste;
    for (int i = 0; i < pfad.elementCount(); ++i) {
        const QPainterPath::Element e = pfad.elementAt(i);
        liste.append(QPointF(e.x, e.y));
    }
    return liste;
}

} // namespace

// The mark fills its rectangle from corner to corner, each direction scaled on its own.
TEST(FamilienZeichen, Ecken)
{
    struct Fall
    {
        const char* name;
        QRectF rechteck;
        QList<QPointF> erwartet; // the six corners, two triangles
    };
    const Fall faelle[] = {
        { "34 x 13", QRectF(0, 0, 34, 13),
            { { 0, 13 }, { 10.99, 3.35 }, { 16.21, 6.76 }, { 16.21, 6.76 }, { 34, 0 }, { 23.01, 11.30 } } },
        { "625 x 229", QRectF(0, 0, 625, 229),
            { { 0, 229 }, { 202, 59 }, { 298, 119 }, { 298, 119 }, { 625, 0 }, { 423, 199 } } },
        { "100 x 100, stretched", QRectF(0, 0, 100, 100),
            { { 0, 100 }, { 32.32, 25.76 }, { 47.68, 51.97 }, { 47.68, 51.97 }, { 100, 0 }, { 67.68, 86.90 } } },
        { "moved", QRectF(10, 20, 34, 13),
            { { 10, 33 }, { 20.99, 23.35 }, { 26.21, 26.76 }, { 26.21, 26.76 }, { 44, 20 }, { 33.01, 31.30 } } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QList<QPointF> alle = zeichenEcken(FamilienZeichen::path(f.rechteck));
        // Each closed triangle: move, two lines, and the line back that closes it.
        ASSERT_EQ(alle.size(), 8);
        const QList<QPointF> gezeigt { alle[0], alle[1], alle[2], alle[4], alle[5], alle[6] };
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(gezeigt[i].x(), f.erwartet[i].x(), 0.006) << i;
            EXPECT_NEAR(gezeigt[i].y(), f.erwartet[i].y(), 0.006) << i;
        }
        EXPECT_EQ(alle[3], alle[0]);
        EXPECT_EQ(alle[7], alle[4]);
        EXPECT_EQ(FamilienZeichen::path(f.rechteck).boundingRect(), f.rechteck);
    }
}

// The card: its texts, no link, and no word that is false on this system.
TEST(ScanfolioHinweis, KarteOhneVerweis)
{
    ScanfolioHinweis karte;
    EXPECT_FALSE(ScanfolioHinweis::appStore());
    EXPECT_EQ(karte.verweis(), nullptr);
    EXPECT_EQ(karte.titel()->text(), u"Rechnung nur auf Papier?"_s);
    EXPECT_EQ(karte.text()->textFormat(), Qt::MarkdownText);
    QStringList sichtbar;
    for (const QLabel* l : karte.findChildren<QLabel*>()) {
        EXPECT_FALSE(l->text().contains(u"href"_s)) << l->text().toStdString();
        EXPECT_FALSE(l->openExternalLinks());
        sichtbar.append(l->text());
    }
    const QString alles = sichtbar.join(u'\n');
    EXPECT_TRUE(alles.contains(u"Mit **Scanfolio** fotografierst du sie mit dem Handy"_s));
    for (const QString& wort : { u"Mac"_s, u"iPhone"_s, u"iCloud"_s, u"AirDrop"_s, u"App Store"_s })
        EXPECT_FALSE(alles.contains(wort)) << wort.toStdString();
    // A screen reader hears the words as they show, without the Markdown.
    QAccessibleInterface* vorgelesen = QAccessible::queryAccessibleInterface(karte.text());
    ASSERT_TRUE(vorgelesen);
    EXPECT_EQ(vorgelesen->text(QAccessible::Name),
        u"Mit Scanfolio fotografierst du sie mit dem Handy und bekommst ein sauberes PDF. Schick es an deinen "
        u"Rechner \u2013 von dort ziehst du es einfach hierher."_s);
    // Markdown as the label lays it out: the name bold, the asterisks gone.
    QTextDocument gezeigt;
    gezeigt.setMarkdown(karte.text()->text());
    EXPECT_FALSE(gezeigt.toPlainText().contains(u'*'));
    QStringList fett;
    for (QTextBlock block = gezeigt.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                fett.append(it.fragment().text());
        }
    }
    EXPECT_EQ(fett, QStringList { u"Scanfolio"_s });
    // The wrapped text is not cut off.
    karte.resize(400, 200);
    karte.show();
    EXPECT_GE(karte.height(), 150);
}

// The transfer window carries the card.
TEST(ScanfolioHinweis, ImUeberweisungsfenster)
{
    Auftragsargumente a;
    a.close = [] {};
    UeberweisungFenster fenster(std::move(a));
    fenster.show();
    ASSERT_TRUE(fenster.scanfolioHinweis());
    EXPECT_TRUE(fenster.scanfolioHinweis()->isVisible());
}

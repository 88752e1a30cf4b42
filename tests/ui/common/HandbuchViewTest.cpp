/*
 * Tests the manual viewer: a chapter list, a scrolling page with the shown chapter's sections, and
 * a search field that filters both. gewaehlt is the chapter the user picked, and gezeigt is what
 * the page shows. They part when a search leaves out the picked chapter and meet again when it
 * comes back. Nothing found shows two empty states, and clearing the search restores every
 * chapter.
 */
#include "ui/common/HandbuchView.h"
#include "ui/common/Leerzustand.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// This reads chapter ids from Qt::UserRole, not the visible titles, so comparisons use ids such as
// "konten".
QStringList zeilen(const QListWidget* liste)
{
    QStringList r;
    for (int i = 0; i < liste->count(); ++i)
        r.append(liste->item(i)->data(Qt::UserRole).toString());
    return r;
}

// This collects the text of every label named "ueberschrift" inside the page's content widget.
QStringList gezeigteUeberschriften(const HandbuchView& view)
{
    QStringList r;
    for (const QLabel* l : view.seite()->widget()->findChildren<QLabel*>(u"ueberschrift"_s))
        r.append(l->text());
    return r;
}

} // namespace

TEST(HandbuchViewTest, OpensOnTheFirstChapterWithAllItsSections)
{
    HandbuchView view;
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_GE(view.minimumWidth(), 760);
    // The view opens on "erste", with all 10 chapters listed and its two sections shown.
    EXPECT_EQ(view.gewaehlt(), u"erste"_s);
    ASSERT_TRUE(view.gezeigt().has_value());
    EXPECT_EQ(view.gezeigt()->titel, u"Erste Schritte"_s);
    EXPECT_EQ(zeilen(view.liste()).size(), 10);
    EXPECT_EQ(view.liste()->currentItem()->text(), u"Erste Schritte"_s);
    EXPECT_EQ(
        gezeigteUeberschriften(view), (QStringList { u"Die Datenbank anlegen"_s, u"Woher die Umsätze kommen"_s }));
    EXPECT_TRUE(view.seite()->isVisible());
    EXPECT_FALSE(view.nichtsGefunden()->isVisible());
    EXPECT_EQ(view.suchfeld()->placeholderText(), u"Im Handbuch suchen"_s);

    // Steps count from 1.
    view.liste()->setCurrentRow(1);
    // Row 1 is "konten". Its step markers live in the "schritte" widget and are numbered "1." to
    // "5.".
    EXPECT_EQ(view.gewaehlt(), u"konten"_s);
    QStringList marken;
    for (const QLabel* l :
        view.seite()->widget()->findChild<QWidget*>(u"schritte"_s)->findChildren<QLabel*>(u"marke"_s))
        marken.append(l->text());
    EXPECT_EQ(marken, (QStringList { u"1."_s, u"2."_s, u"3."_s, u"4."_s, u"5."_s }));
}

TEST(HandbuchViewTest, SearchFiltersFallsBackAndReturns)
{
    HandbuchView view;
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.liste()->setCurrentRow(1); // Konten
    ASSERT_EQ(view.gewaehlt(), u"konten"_s);

    // Scrolled down in one chapter, another starts at its top.
    view.seite()->verticalScrollBar()->setValue(view.seite()->verticalScrollBar()->maximum());
    // The page is scrolled to the bottom before switching chapters. After the switch it must be
    // back at 0, and the short wait lets a queued reset run first.
    ASSERT_GT(view.seite()->verticalScrollBar()->value(), 0);
    view.liste()->setCurrentRow(2);
    QTest::qWait(10);
    EXPECT_EQ(view.seite()->verticalScrollBar()->value(), 0);
    view.liste()->setCurrentRow(1);

    // Found in one section of the chosen chapter: only that section shows.
    QTest::keyClicks(view.suchfeld(), u"Sandbox"_s);
    // "Sandbox" matches one section of the chosen chapter, so the page shows only the "PayPal"
    // heading.
    EXPECT_EQ(view.suche(), u"Sandbox"_s);
    EXPECT_EQ(view.gezeigt()->id, u"konten"_s);
    EXPECT_EQ(gezeigteUeberschriften(view), QStringList { u"PayPal"_s });

    // Not in the chosen chapter: the first hit shows, the choice stays and no row is selected.
    view.setzeSuche(u"Sicherungen"_s);
    // "Sicherungen" leaves out "konten". The first hit is shown, gewaehlt keeps "konten", and no
    // row is current.
    ASSERT_FALSE(zeilen(view.liste()).contains(u"konten"_s));
    EXPECT_EQ(view.gewaehlt(), u"konten"_s);
    EXPECT_EQ(view.gezeigt()->id, zeilen(view.liste()).first());
    EXPECT_EQ(view.liste()->currentItem(), nullptr);
    // Back in the hits, the chosen chapter returns.
    view.setzeSuche(u"Konto"_s);
    // "Konto" matches "konten" again, so it is shown and its row is selected once more.
    EXPECT_EQ(view.gezeigt()->id, u"konten"_s);
    ASSERT_NE(view.liste()->currentItem(), nullptr);
    EXPECT_EQ(view.liste()->currentItem()->data(Qt::UserRole).toString(), u"konten"_s);

    // Nothing found: both empty states.
    view.setzeSuche(u"Xylophon "_s);
    // The trailing blank appears in the message, so the quoted search text is not trimmed. No
    // chapter is shown, and both empty states are visible.
    EXPECT_TRUE(zeilen(view.liste()).isEmpty());
    EXPECT_FALSE(view.gezeigt().has_value());
    EXPECT_TRUE(view.nichtsGefunden()->isVisible());
    EXPECT_EQ(view.nichtsGefunden()->titelLabel()->text(), u"Nichts gefunden"_s);
    EXPECT_EQ(view.nichtsGefunden()->beschreibungLabel()->text(), u"Zu „Xylophon “ steht nichts im Handbuch."_s);
    EXPECT_TRUE(view.ohneKapitel()->isVisible());
    EXPECT_EQ(view.ohneKapitel()->titelLabel()->text(), u"Handbuch"_s);

    // Cleared: every chapter with all its sections.
    view.suchfeld()->clear();
    // After clearing, "konten" shows all 7 sections again.
    EXPECT_EQ(zeilen(view.liste()).size(), 10);
    EXPECT_EQ(view.gezeigt()->id, u"konten"_s);
    EXPECT_EQ(gezeigteUeberschriften(view).size(), 7);
}

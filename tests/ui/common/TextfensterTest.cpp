#include "ui/common/Textfenster.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

QString zeilen(int anzahl)
{
    QStringList liste;
    for (int i = 1; i <= anzahl; ++i)
        liste.append(u"2026-12-10 09:00:00.000  [Bank]  Zeile "_s + QString::number(i));
    return liste.join(u'\n');
}

} // namespace

TEST(TextfensterTest, NewTextScrollsToItsEndTheSameTextChangesNothing)
{
    Textfenster fenster;
    fenster.resize(400, 200);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    EXPECT_TRUE(fenster.isReadOnly());
    EXPECT_EQ(fenster.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(fenster.font().pointSize(), 11);
    EXPECT_TRUE(fenster.font().fixedPitch() || QFontInfo(fenster.font()).fixedPitch());

    fenster.setzeText(zeilen(200));
    QScrollBar* senkrecht = fenster.verticalScrollBar();
    EXPECT_GT(senkrecht->maximum(), 0);
    EXPECT_EQ(senkrecht->value(), senkrecht->maximum());

    // The user scrolls up and selects; a reload with the same text keeps both.
    QTextCursor auswahl = fenster.textCursor();
    auswahl.setPosition(5);
    auswahl.setPosition(30, QTextCursor::KeepAnchor);
    fenster.setTextCursor(auswahl);
    senkrecht->setValue(10);
    fenster.setzeText(zeilen(200));
    EXPECT_EQ(senkrecht->value(), 10);
    EXPECT_EQ(fenster.textCursor().selectionStart(), 5);
    EXPECT_EQ(fenster.textCursor().selectionEnd(), 30);

    // The file grew: the new text shows from its last line.
    fenster.setzeText(zeilen(300));
    EXPECT_EQ(senkrecht->value(), senkrecht->maximum());
    EXPECT_TRUE(fenster.toPlainText().endsWith(u"Zeile 300"_s));
}

TEST(TextfensterTest, LongLinesStayOneLineAndTheTextCannotBeEdited)
{
    Textfenster fenster;
    fenster.resize(300, 200);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const QString lang(500, u'x');
    fenster.setzeText(lang + u"\nkurz"_s);
    EXPECT_EQ(fenster.document()->blockCount(), 2);
    EXPECT_EQ(fenster.document()->firstBlock().layout()->lineCount(), 1);
    QScrollBar* waagerecht = fenster.horizontalScrollBar();
    EXPECT_GT(waagerecht->maximum(), 0);
    waagerecht->setValue(waagerecht->maximum());
    EXPECT_EQ(waagerecht->value(), waagerecht->maximum());

    fenster.setFocus();
    QTest::keyClicks(fenster.viewport(), u"neu"_s);
    QTest::keyClick(&fenster, Qt::Key_Backspace);
    EXPECT_EQ(fenster.toPlainText(), lang + u"\nkurz"_s);

    fenster.selectAll();
    fenster.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), lang + u"\nkurz"_s);
}

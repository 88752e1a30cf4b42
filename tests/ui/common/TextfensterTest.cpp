/*
 * Exercises Textfenster, a read-only scrolling text pane, through its public queries and through
 * real key, mouse and context-menu events. zeilenTextfenster builds numbered, log-like lines.
 * Gezeigt shows a pane of a given size, sets its text once the window is exposed, and converts a
 * line and column into a viewport point for mouse events. The tests check how new or identical
 * text moves the view and the selection, and that the font is fixed-pitch. They also check that
 * line indexing handles every kind of line end, that caret, selection and scrolling follow keys
 * and mouse, and that about ten megabytes of text opens at its end.
 */
#include "ui/common/Textfenster.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace pq;
using namespace Qt::StringLiterals;

namespace {

// Lines are numbered from 1 and joined with no trailing line feed, so anzahl lines give a pane of
// exactly anzahl lines. The last one is at index anzahl - 1.
QString zeilenTextfenster(int anzahl)
{
    QStringList liste;
    for (int i = 1; i <= anzahl; ++i)
        liste.append(u"2026-12-10 09:00:00.000  [Bank]  Zeile "_s + QString::number(i));
    return liste.join(u'\n');
}

// A shown pane of the given size holding `text`.
struct Gezeigt
{
    Textfenster fenster;

    // The pane is shown and exposed before setzeText. The text therefore arrives with the viewport
    // at its real size, which the checks on scrolling to the end depend on.
    Gezeigt(const QString& text, QSize groesse = { 400, 200 })
    {
        fenster.resize(groesse);
        fenster.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fenster));
        fenster.setzeText(text);
    }

    // The viewport point in the middle of the line's character at `spalte`; the font is fixed-width.
    QPoint punkt(qsizetype zeile, qsizetype spalte) const
    {
        // The advance of '0' stands for every character's width, which holds only because the
        // pane's font is fixed-pitch.
        const qreal breite = QFontMetricsF(fenster.font()).horizontalAdvance(u'0');
        // Lines above the first visible one are scrolled out, so the row inside the viewport is
        // the difference.
        const qsizetype sichtbar = zeile - fenster.ersteSichtbareZeile();
        // Column plus 0.3 lies left of the character's middle, so the point maps to the position
        // just before that character. The horizontal scroll offset is then subtracted. With margin
        // 8, advance 7 and no scroll, column 2 gives x = int(8 + 2.3 × 7) = 24.
        return QPoint(int(fenster.rand() + (spalte + 0.3) * breite) - fenster.horizontalScrollBar()->value(),
            int(fenster.rand() + (sichtbar + 0.5) * fenster.zeilenhoehe()));
    }

    void maus(QEvent::Type art, QPoint p, Qt::MouseButtons knoepfe, Qt::KeyboardModifiers tasten = {})
    {
        // A move event names no triggering button, while a press, release or double-click names
        // the left one. knoepfe gives the buttons still held after the event, so a release passes
        // Qt::NoButton.
        QMouseEvent e(art, p, fenster.viewport()->mapToGlobal(p),
            art == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, knoepfe, tasten);
        // The event is sent synchronously, so its effect on caret and selection is visible on the
        // next line of the test.
        QApplication::sendEvent(fenster.viewport(), &e);
    }
};

} // namespace

TEST(TextfensterTest, NewTextScrollsToItsEndTheSameTextChangesNothing)
{
    Gezeigt g(zeilenTextfenster(200));
    Textfenster& fenster = g.fenster;
    EXPECT_EQ(fenster.font().pointSize(), 11);
    // fixedPitch on a QFont only reflects what was requested. QFontInfo reports the font actually
    // resolved, so either one being true passes.
    EXPECT_TRUE(fenster.font().fixedPitch() || QFontInfo(fenster.font()).fixedPitch());
    EXPECT_EQ(fenster.rand(), 8);
    EXPECT_EQ(fenster.viewport()->backgroundRole(), QPalette::Base);

    QScrollBar* senkrecht = fenster.verticalScrollBar();
    EXPECT_GT(senkrecht->maximum(), 0);
    // 200 lines cannot fit in 200 pixels, so the maximum is positive and new text must land
    // scrolled to the bottom.
    EXPECT_EQ(senkrecht->value(), senkrecht->maximum());
    // The last line is in view, below it nothing but the margin.
    EXPECT_EQ(fenster.ersteSichtbareZeile() + fenster.sichtbareZeilen(), 200);
    EXPECT_EQ(fenster.position(), fenster.text().size());

    // The user scrolls up and selects; a reload with the same text keeps both.
    fenster.setzeAuswahl(5, 30);
    senkrecht->setValue(10);
    // Identical text is recognised, so neither the scroll value of 10 nor the selection from 5 to
    // 30 is reset.
    fenster.setzeText(zeilenTextfenster(200));
    EXPECT_EQ(senkrecht->value(), 10);
    EXPECT_EQ(fenster.auswahlAnfang(), 5);
    EXPECT_EQ(fenster.auswahlEnde(), 30);

    // The file grew: the new text shows from its last line, the old selection is gone.
    fenster.setzeText(zeilenTextfenster(300));
    EXPECT_EQ(senkrecht->value(), senkrecht->maximum());
    EXPECT_FALSE(fenster.hatAuswahl());
    EXPECT_TRUE(fenster.text().endsWith(u"Zeile 300"_s));
    // zeile takes a zero-based index, so index 299 holds the line numbered 300.
    EXPECT_EQ(fenster.zeile(299), u"2026-12-10 09:00:00.000  [Bank]  Zeile 300"_s);

    // Growing the window keeps the end in view.
    fenster.resize(400, 500);
    // processEvents lets any posted layout and scroll-bar updates run before the scroll value is
    // read.
    QApplication::processEvents();
    EXPECT_EQ(senkrecht->value(), senkrecht->maximum());
    EXPECT_EQ(fenster.ersteSichtbareZeile() + fenster.sichtbareZeilen(), 300);
}

// Whatever the desktop maps "monospace" to, the pane's font is fixed-pitch: a proportional
// proposal gives way to DejaVu Sans Mono.
TEST(TextfensterTest, TheFontIsFixedPitchWhateverTheSystemProposes)
{
    // Two proportional families and one monospace family: Textfenster::schrift must return a
    // fixed-pitch 11-point font for each of them.
    for (const QString& familie : { u"DejaVu Sans"_s, u"DejaVu Serif"_s, u"DejaVu Sans Mono"_s }) {
        SCOPED_TRACE(familie.toStdString());
        const QFont f = Textfenster::schrift(QFont(familie));
        EXPECT_TRUE(QFontInfo(f).fixedPitch()) << QFontInfo(f).family().toStdString();
        EXPECT_EQ(f.pointSize(), 11);
        const QFontMetricsF m(f);
        // Equal advances for a narrow and a wide glyph confirm fixed pitch from the metrics, not
        // only from the font's flag.
        EXPECT_EQ(m.horizontalAdvance(u'i'), m.horizontalAdvance(u'W'));
    }
}

TEST(TextfensterTest, LinesAreIndexedWithTheirEnds)
{
    struct Fall
    {
        QString text;
        QStringList zeilen;
    };
    // A trailing line feed yields a final empty line, CR LF ends a line without keeping the CR, an
    // empty text still has one empty line, and a tab or non-ASCII character stays within its line.
    const Fall faelle[] = {
        { u""_s, { u""_s } },
        { u"eins"_s, { u"eins"_s } },
        { u"eins\n"_s, { u"eins"_s, u""_s } },
        { u"\n\n"_s, { u""_s, u""_s, u""_s } },
        { u"a\r\nb\r\n"_s, { u"a"_s, u"b"_s, u""_s } },
        { u"Gebühr €\n\tTab"_s, { u"Gebühr €"_s, u"\tTab"_s } },
    };
    for (const Fall& f : faelle) {
        Textfenster fenster;
        // setzeInhalt is called on a pane that is never shown, so building the line index needs no
        // visible window.
        fenster.setzeInhalt(f.text);
        ASSERT_EQ(fenster.zeilenzahl(), f.zeilen.size()) << f.text.toStdString();
        for (qsizetype i = 0; i < f.zeilen.size(); ++i) {
            EXPECT_EQ(fenster.zeile(i), f.zeilen[i]) << f.text.toStdString() << " line " << i;
            // zeilenanfang and zeileBei invert each other: the offset where line i starts maps
            // back to i.
            EXPECT_EQ(fenster.zeileBei(fenster.zeilenanfang(i)), i);
        }
        // The offset equal to the text length, one past the last character, still belongs to the
        // last line.
        EXPECT_EQ(fenster.zeileBei(f.text.size()), f.zeilen.size() - 1);
    }
}

TEST(TextfensterTest, LongLinesStayOneLineAndTheTextCannotBeEdited)
{
    const QString lang(500, u'x');
    Gezeigt g(lang + u"\nkurz"_s, { 300, 200 });
    Textfenster& fenster = g.fenster;
    EXPECT_EQ(fenster.zeilenzahl(), 2);
    QScrollBar* waagerecht = fenster.horizontalScrollBar();
    // The scroll range must cover 500 advances of 'x' less the 300-pixel width, so the long line
    // is never wrapped. With an advance of 7 that is at least 3200.
    EXPECT_GE(waagerecht->maximum(), int(500 * QFontMetricsF(fenster.font()).horizontalAdvance(u'x')) - 300);
    waagerecht->setValue(waagerecht->maximum());
    EXPECT_EQ(waagerecht->value(), waagerecht->maximum());

    fenster.setFocus();
    // Typing, Backspace, Delete and Ctrl+V must all leave the text unchanged, since the pane
    // accepts no edits.
    QTest::keyClicks(fenster.viewport(), u"neu"_s);
    QTest::keyClick(&fenster, Qt::Key_Backspace);
    QTest::keyClick(&fenster, Qt::Key_Delete);
    QTest::keyClick(&fenster, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fenster.text(), lang + u"\nkurz"_s);

    // Ctrl+A selects everything, including the line feed. The clipboard is cleared first, so the
    // later comparison shows that Ctrl+C itself copied the text.
    QTest::keyClick(&fenster, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(fenster.auswahl(), lang + u"\nkurz"_s);
    QApplication::clipboard()->clear();
    QTest::keyClick(&fenster, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), lang + u"\nkurz"_s);
}

TEST(TextfensterTest, KeyboardMovesTheCaretAndShiftSelects)
{
    Gezeigt g(u"erste Zeile\nzweite\ndritte Zeile\n"_s);
    Textfenster& fenster = g.fenster;
    fenster.setFocus();
    QTest::keyClick(&fenster, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(fenster.position(), 0);
    EXPECT_EQ(fenster.verticalScrollBar()->value(), 0);

    QTest::keyClick(&fenster, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&fenster, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(fenster.auswahl(), u"er"_s);
    // Ctrl+Shift+Right moves past the word and its following blank, so the selection ends at
    // offset 6.
    QTest::keyClick(&fenster, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(fenster.auswahl(), u"erste "_s);
    QTest::keyClick(&fenster, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(fenster.auswahl(), u"erste Zeile"_s);
    // Across the line end into the next line, and down keeping the column.
    QTest::keyClick(&fenster, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(fenster.auswahl(), u"erste Zeile\n"_s);
    // Right without Shift drops the selection and moves on from the caret at 12 to 13.
    QTest::keyClick(&fenster, Qt::Key_Right);
    EXPECT_FALSE(fenster.hatAuswahl());
    EXPECT_EQ(fenster.position(), 13);
    QTest::keyClick(&fenster, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(fenster.auswahl(), u"weite\nd"_s);
    // The short line does not lose the column: from column 10 over "zweite" to column 10 again.
    fenster.setzeAuswahl(10, 10);
    QTest::keyClick(&fenster, Qt::Key_Down);
    EXPECT_EQ(fenster.position(), 12 + 6);
    QTest::keyClick(&fenster, Qt::Key_Down);
    EXPECT_EQ(fenster.position(), 19 + 10);
    QTest::keyClick(&fenster, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(fenster.auswahl(), u"i"_s);
    // The anchor stays at 29 while the caret moves to 0, so the selection spans 0 to 29.
    QTest::keyClick(&fenster, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(fenster.auswahlAnfang(), 0);
    EXPECT_EQ(fenster.auswahlEnde(), 29);
    QTest::keyClick(&fenster, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(fenster.position(), fenster.text().size());
    // Left from the start of a line goes to the end of the one before.
    QTest::keyClick(&fenster, Qt::Key_Left);
    EXPECT_EQ(fenster.position(), fenster.text().size() - 1);
}

TEST(TextfensterTest, KeyboardScrollsTheCaretIntoView)
{
    // 200 short lines followed by one line of 400 'y', so the caret needs both vertical and
    // horizontal scrolling.
    Gezeigt g(zeilenTextfenster(200) + u"\n"_s + QString(400, u'y'));
    Textfenster& fenster = g.fenster;
    fenster.setFocus();
    QTest::keyClick(&fenster, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(fenster.ersteSichtbareZeile(), 0);
    const qsizetype seite = fenster.sichtbareZeilen();
    QTest::keyClick(&fenster, Qt::Key_PageDown);
    EXPECT_EQ(fenster.zeileBei(fenster.position()), seite);
    EXPECT_LE(fenster.ersteSichtbareZeile(), seite);
    // After the move, the caret's line must lie inside the visible range.
    EXPECT_GT(fenster.ersteSichtbareZeile() + fenster.sichtbareZeilen(), seite);
    QTest::keyClick(&fenster, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(fenster.verticalScrollBar()->value(), fenster.verticalScrollBar()->maximum());
    // The caret at the end of the long last line pulled the view to the right.
    EXPECT_GT(fenster.horizontalScrollBar()->value(), 0);
    QTest::keyClick(&fenster, Qt::Key_Home);
    // Home returns to column 0 of the same line, and the view follows back to the left edge.
    EXPECT_EQ(fenster.horizontalScrollBar()->value(), 0);
}

TEST(TextfensterTest, MouseSelectsDragsAndDoubleClicksAWord)
{
    Gezeigt g(u"erste Zeile\nzweite Zeile\ndritte"_s);
    Textfenster& fenster = g.fenster;
    fenster.verticalScrollBar()->setValue(0);
    g.maus(QEvent::MouseButtonPress, g.punkt(0, 2), Qt::LeftButton);
    g.maus(QEvent::MouseMove, g.punkt(1, 6), Qt::LeftButton);
    g.maus(QEvent::MouseButtonRelease, g.punkt(1, 6), Qt::NoButton);
    EXPECT_EQ(fenster.auswahl(), u"ste Zeile\nzweite"_s);

    // Shift-click extends the selection from its anchor.
    g.maus(QEvent::MouseButtonPress, g.punkt(2, 3), Qt::LeftButton, Qt::ShiftModifier);
    g.maus(QEvent::MouseButtonRelease, g.punkt(2, 3), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(fenster.auswahl(), u"ste Zeile\nzweite Zeile\ndri"_s);

    // Beyond the line's end the caret stops at the end, before the line feed.
    g.maus(QEvent::MouseButtonPress, g.punkt(0, 40), Qt::LeftButton);
    g.maus(QEvent::MouseButtonRelease, g.punkt(0, 40), Qt::NoButton);
    EXPECT_EQ(fenster.position(), 11);
    EXPECT_FALSE(fenster.hatAuswahl());

    g.maus(QEvent::MouseButtonDblClick, g.punkt(1, 9), Qt::LeftButton);
    EXPECT_EQ(fenster.auswahl(), u"Zeile"_s);
}

TEST(TextfensterTest, ContextMenuCopiesAndSelectsAllInGerman)
{
    Gezeigt g(u"eins\nzwei"_s);
    Textfenster& fenster = g.fenster;

    // The lambda sends a context-menu event to the viewport, then fetches the menu the pane built
    // for it, so each call yields a menu reflecting the current selection.
    const auto menue = [&] {
        QContextMenuEvent e(QContextMenuEvent::Mouse, g.punkt(0, 1), fenster.viewport()->mapToGlobal(g.punkt(0, 1)));
        QApplication::sendEvent(fenster.viewport(), &e);
        return fenster.kontextmenue();
    };
    QMenu* m = menue();
    ASSERT_NE(m, nullptr);
    const QList<QAction*> eintraege = m->actions();
    ASSERT_EQ(eintraege.size(), 2);
    EXPECT_EQ(eintraege[0]->text(), u"Kopieren"_s);
    // Nothing is selected yet, so the copy entry is disabled.
    EXPECT_FALSE(eintraege[0]->isEnabled());
    EXPECT_EQ(eintraege[1]->text(), u"Alles auswählen"_s);
    eintraege[1]->trigger();
    m->close();
    EXPECT_EQ(fenster.auswahl(), u"eins\nzwei"_s);

    m = menue();
    ASSERT_NE(m, nullptr);
    // After select-all, the copy entry becomes enabled.
    ASSERT_TRUE(m->actions()[0]->isEnabled());
    QApplication::clipboard()->clear();
    m->actions()[0]->trigger();
    m->close();
    EXPECT_EQ(QApplication::clipboard()->text(), u"eins\nzwei"_s);
}

TEST(TextfensterTest, SetsTenMegabytesWithoutLayingOutEveryLine)
{
    // A day's log of about 10 MB: the index holds every line, the view still opens at the end.
    QString gross;
    // Reserving about 10.5 million characters avoids repeated reallocation while the text grows
    // past 10 million.
    gross.reserve(10'500'000);
    int letzte = 0;
    // letzte counts the lines written. Each line ends in a line feed, so the pane holds one empty
    // line more, hence letzte + 1.
    for (; gross.size() < 10'000'000; ++letzte)
        gross += u"2026-12-10 09:00:00.000  [Bank]  Empfangen: HIRMG:2:2+0010::Nachricht entgegengenommen. "_s
            + QString::number(letzte) + u'\n';
    Gezeigt g(gross);
    EXPECT_EQ(g.fenster.zeilenzahl(), letzte + 1);
    // Even this large text opens scrolled to its end.
    EXPECT_EQ(g.fenster.verticalScrollBar()->value(), g.fenster.verticalScrollBar()->maximum());
    // repaint paints synchronously, so drawing the visible part of the large text happens inside
    // the test.
    g.fenster.repaint();
    // Index letzte - 1 is the last line with content, and it ends with its own running number.
    EXPECT_TRUE(g.fenster.zeile(letzte - 1).endsWith(QString(u". "_s + QString::number(letzte - 1))));
}

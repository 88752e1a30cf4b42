/*
 * Implements a read-only scrolling text view that draws line by line, with one lazily built,
 * cached QTextLayout per line. indiziere records each line's start offset in m_anfaenge, so a line
 * is found by binary search and sliced from the shared text without copying. The vertical scroll
 * bar counts lines and the horizontal one pixels. The selection is the range between m_anker and
 * m_position; keys, drags and double clicks change it through bewege, which also scrolls the
 * position into view. Lines found wider at layout time grow m_breite, and m_endeHalten keeps the
 * last line in view until the user scrolls away.
 */
#include "ui/common/Zeilenansicht.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace pq {

namespace {

// Wider than any line drawn; NoWrap never breaks, the width only anchors the left alignment.
constexpr qreal zeilenbreite = 1e6;

// Word characters for double click: "abc_1" is one word, while "a-b" stops at the dash.
bool istWortzeichen(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// The layout cache holds at most 512 lines, at the default cost of one each; QCache evicts the
// least recently used beyond that.
Zeilenansicht::Zeilenansicht(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_layouts(512)
{
    setFocusPolicy(Qt::StrongFocus);
    // The view takes no typed text, so input methods are off.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Any scroll off the bottom drops the hold on the end. Scrolling back to the maximum does not
    // restore it; only zeigeEnde does.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int wert) {
        if (wert != verticalScrollBar()->maximum())
            m_endeHalten = false;
    });
    // messeSchrift must run before aktualisiereLeisten, which divides by the line height;
    // indiziere gives the empty text its one empty line.
    messeSchrift();
    indiziere();
    aktualisiereLeisten();
}

Zeilenansicht::~Zeilenansicht() = default;

void Zeilenansicht::setzeInhalt(const QString& text)
{
    m_text = text;
    // Cached layouts belong to the old lines and are dropped.
    m_layouts.clear();
    indiziere();
    // Caret and selection return to the start. The width is estimated as the longest line times
    // the width of "0", and layout() widens it when a real line turns out wider.
    m_anker = m_position = 0;
    m_zielX = -1;
    // The hold on the end is cleared; zeigeEnde, as Textfenster calls it, sets it again.
    m_endeHalten = false;
    m_breite = qreal(m_laengste) * m_zeichenbreite + 2 * m_rand;
    aktualisiereLeisten();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// For example, "ab\ncd\n" gives starts 0, 3 and 6: three lines, the last one empty, and m_laengste
// 2. Lengths are counted in UTF-16 units, including a trailing carriage return.
void Zeilenansicht::indiziere()
{
    // One pass over the text; the search for the line feed runs vectorised.
    m_anfaenge.clear();
    m_anfaenge.append(0);
    m_laengste = 0;
    const QStringView text(m_text);
    qsizetype anfang = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(u'\n', anfang);
        const qsizetype ende = lf < 0 ? text.size() : lf;
        m_laengste = std::max(m_laengste, ende - anfang);
        if (lf < 0)
            break;
        anfang = lf + 1;
        m_anfaenge.append(anfang);
    }
}

QStringView Zeilenansicht::zeile(qsizetype nummer) const
{
    const qsizetype anfang = m_anfaenge[nummer];
    // A line ends just before the line feed that precedes the next start; the last line ends at
    // the text's end.
    qsizetype ende = nummer + 1 < m_anfaenge.size() ? m_anfaenge[nummer + 1] - 1 : m_text.size();
    // A trailing carriage return is cut, so CRLF text shows and measures like LF text, while the
    // offsets in m_anfaenge still count it.
    if (ende > anfang && m_text[ende - 1] == u'\r')
        --ende;
    return QStringView(m_text).sliced(anfang, ende - anfang);
}

qsizetype Zeilenansicht::zeileBei(qsizetype position) const
{
    const auto nach = std::upper_bound(m_anfaenge.cbegin(), m_anfaenge.cend(), position);
    return std::max<qsizetype>(0, (nach - m_anfaenge.cbegin()) - 1);
}

qsizetype Zeilenansicht::ersteSichtbareZeile() const
{
    // The vertical bar counts whole lines, so its value is the top line's number.
    return verticalScrollBar()->value();
}

qsizetype Zeilenansicht::sichtbareZeilen() const
{
    // At least one line, so paging and the range still work in a view shorter than a line. For
    // example, a height of 200 with margin 8 and line height 17 gives 184 / 17 = 10 lines.
    return std::max(1, (viewport()->height() - 2 * m_rand) / m_zeilenhoehe);
}

QString Zeilenansicht::auswahl() const
{
    return m_text.sliced(auswahlAnfang(), auswahlEnde() - auswahlAnfang());
}

void Zeilenansicht::setzeAuswahl(qsizetype anker, qsizetype position)
{
    // Both ends are clamped to the text; bewege extends, so it keeps the anchor just set.
    m_anker = std::clamp<qsizetype>(anker, 0, m_text.size());
    bewege(std::clamp<qsizetype>(position, 0, m_text.size()), true);
}

void Zeilenansicht::waehleAlles()
{
    // Unlike bewege, this does not scroll the caret into view.
    m_anker = 0;
    m_position = m_text.size();
    m_zielX = -1;
    setzeAuswahlablage();
    viewport()->update();
}

void Zeilenansicht::kopiere() const
{
    // Without a selection the clipboard keeps its content.
    if (hatAuswahl())
        QGuiApplication::clipboard()->setText(auswahl(), QClipboard::Clipboard);
}

void Zeilenansicht::setzeAuswahlablage() const
{
    QClipboard* ablage = QGuiApplication::clipboard();
    // Fills the primary selection where the platform has one; elsewhere supportsSelection is false
    // and nothing happens.
    if (hatAuswahl() && ablage->supportsSelection())
        ablage->setText(auswahl(), QClipboard::Selection);
}

void Zeilenansicht::zeigeEnde()
{
    // Anchor and caret both go to the end, so no selection remains. m_endeHalten makes
    // aktualisiereLeisten set the vertical bar to its maximum now and on each later call, until
    // the user scrolls away.
    m_anker = m_position = m_text.size();
    m_zielX = -1;
    m_endeHalten = true;
    aktualisiereLeisten();
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void Zeilenansicht::setzeRand(int pixel)
{
    // Negative margins count as zero. The width and the layouts are rebuilt, so the width check in
    // layout() runs again with the new margin.
    m_rand = std::max(0, pixel);
    m_breite = qreal(m_laengste) * m_zeichenbreite + 2 * m_rand;
    m_layouts.clear();
    aktualisiereLeisten();
    viewport()->update();
}

void Zeilenansicht::messeSchrift()
{
    const QFontMetricsF masse(font());
    // The height is rounded up to whole pixels, since rows sit at integer positions. Both values
    // are at least 1, because they are used as divisors. The advance of "0" stands for every
    // character, which is exact only in a fixed-pitch font.
    m_zeilenhoehe = std::max(1, int(std::ceil(masse.lineSpacing())));
    m_zeichenbreite = std::max<qreal>(1, masse.horizontalAdvance(u'0'));
}

void Zeilenansicht::aktualisiereLeisten()
{
    QScrollBar* senkrecht = verticalScrollBar();
    const qsizetype sichtbar = sichtbareZeilen();
    // The vertical range is in lines: 100 lines with 10 visible give 0 to 90.
    senkrecht->setRange(0, int(std::max<qsizetype>(0, zeilenzahl() - sichtbar)));
    senkrecht->setPageStep(int(sichtbar));
    senkrecht->setSingleStep(1);
    // Applied after the new range, so the maximum is the current one.
    if (m_endeHalten)
        senkrecht->setValue(senkrecht->maximum());
    QScrollBar* waagerecht = horizontalScrollBar();
    const int breite = viewport()->width();
    // The horizontal range is in pixels: content 1216 wide in a 400-pixel viewport gives 0 to 816.
    waagerecht->setRange(0, std::max(0, int(std::ceil(m_breite)) - breite));
    waagerecht->setPageStep(breite);
    waagerecht->setSingleStep(std::max(1, int(2 * m_zeichenbreite)));
}

QTextLayout& Zeilenansicht::layout(qsizetype nummer) const
{
    // Cached per line number. A later call may evict this layout, so each caller uses the
    // reference before asking for another line.
    if (QTextLayout* fertig = m_layouts.object(nummer))
        return *fertig;
    // The viewport is the paint device, so the font is measured for the device it is drawn on.
    auto* neu = new QTextLayout(zeile(nummer).toString(), font(), viewport());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Absolute left alignment and left-to-right direction keep right-to-left text at the left,
    // instead of at the far end of the million-pixel line.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    // Tab stops fall every eight character widths, on the fixed-pitch grid.
    option.setTabStopDistance(8 * m_zeichenbreite);
    neu->setTextOption(option);
    neu->setCacheEnabled(true);
    neu->beginLayout();
    QTextLine linie = neu->createLine();
    if (linie.isValid()) {
        linie.setLineWidth(zeilenbreite);
        linie.setPosition(QPointF(0, 0));
    }
    neu->endLayout();
    // Tabs and wide characters make a line wider than its characters suggest: the scroll range
    // grows when such a line comes into view.
    if (linie.isValid() && linie.naturalTextWidth() + 2 * m_rand > m_breite) {
        auto* selbst = const_cast<Zeilenansicht*>(this);
        selbst->m_breite = linie.naturalTextWidth() + 2 * m_rand;
        QTimer::singleShot(0, selbst, [selbst] { selbst->aktualisiereLeisten(); });
    }
    m_layouts.insert(nummer, neu);
    return *neu;
}

qsizetype Zeilenansicht::positionBei(QPoint punkt) const
{
    // floor makes rows above the view negative, and the clamp then puts them on the first line and
    // rows below on the last. With line height 17 and margin 8, y = 42 gives floor(34 / 17) = 2,
    // the third visible line.
    const qsizetype versatz = qsizetype(std::floor(qreal(punkt.y() - m_rand) / m_zeilenhoehe));
    const qsizetype nummer = std::clamp<qsizetype>(ersteSichtbareZeile() + versatz, 0, zeilenzahl() - 1);
    const QTextLayout& l = layout(nummer);
    qsizetype spalte = 0;
    if (l.lineCount() > 0) {
        // The point is moved into layout coordinates by removing the margin and adding the
        // horizontal scroll.
        const qreal x = punkt.x() - m_rand + horizontalScrollBar()->value();
        spalte = l.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters);
    }
    // Clamped to the visible length, so a position never lands on a cut carriage return or past
    // the line feed.
    return m_anfaenge[nummer] + std::clamp<qsizetype>(spalte, 0, zeile(nummer).size());
}

qreal Zeilenansicht::xVon(qsizetype position) const
{
    const qsizetype nummer = zeileBei(position);
    const QTextLayout& l = layout(nummer);
    if (l.lineCount() == 0)
        return 0;
    // A position on the line feed maps to the line's visible end. The result is in layout
    // coordinates, without margin or scroll.
    const int spalte = int(std::min(position - m_anfaenge[nummer], zeile(nummer).size()));
    return l.lineAt(0).cursorToX(spalte);
}

void Zeilenansicht::zeigePosition(qsizetype position)
{
    const qsizetype nummer = zeileBei(position);
    QScrollBar* senkrecht = verticalScrollBar();
    const qsizetype erste = ersteSichtbareZeile();
    const qsizetype sichtbar = sichtbareZeilen();
    if (nummer < erste)
        senkrecht->setValue(int(nummer));
    else if (nummer >= erste + sichtbar)
        senkrecht->setValue(int(nummer - sichtbar + 1));

    // xVon lays the line out first, which can widen m_breite, so the horizontal range is refreshed
    // before scrolling to x.
    const qreal x = xVon(position);
    aktualisiereLeisten();
    QScrollBar* waagerecht = horizontalScrollBar();
    const int breite = viewport()->width();
    const int links = waagerecht->value();
    if (x < links)
        waagerecht->setValue(int(std::floor(x)));
    else if (x + 2 * m_rand > links + breite)
        waagerecht->setValue(int(std::ceil(x + 2 * m_rand - breite)));
}

void Zeilenansicht::bewege(qsizetype position, bool erweitern, bool zielXBehalten)
{
    m_position = position;
    // Without erweitern the anchor follows, so the selection collapses.
    if (!erweitern)
        m_anker = position;
    if (!zielXBehalten)
        m_zielX = -1;
    zeigePosition(position);
    viewport()->update();
}

bool Zeilenansicht::istNavigationstaste(QKeyEvent* event)
{
    using K = QKeySequence;
    // These are the keys bearbeiteTaste handles; event() claims them from window shortcuts while
    // the view has focus.
    static constexpr K::StandardKey tasten[] = { K::MoveToNextChar, K::MoveToPreviousChar, K::MoveToNextWord,
        K::MoveToPreviousWord, K::MoveToNextLine, K::MoveToPreviousLine, K::MoveToNextPage, K::MoveToPreviousPage,
        K::MoveToStartOfLine, K::MoveToEndOfLine, K::MoveToStartOfDocument, K::MoveToEndOfDocument, K::SelectNextChar,
        K::SelectPreviousChar, K::SelectNextWord, K::SelectPreviousWord, K::SelectNextLine, K::SelectPreviousLine,
        K::SelectNextPage, K::SelectPreviousPage, K::SelectStartOfLine, K::SelectEndOfLine, K::SelectStartOfDocument,
        K::SelectEndOfDocument, K::SelectAll, K::Copy };
    return std::any_of(std::begin(tasten), std::end(tasten), [event](K::StandardKey t) { return event->matches(t); });
}

bool Zeilenansicht::bearbeiteTaste(QKeyEvent* event)
{
    using K = QKeySequence;
    if (event->matches(K::SelectAll)) {
        waehleAlles();
        return true;
    }
    if (event->matches(K::Copy)) {
        kopiere();
        return true;
    }
    // The caret's line, start, visible length and column are taken once, before any move.
    const qsizetype nummer = zeileBei(m_position);
    const qsizetype anfang = m_anfaenge[nummer];
    const qsizetype laenge = zeile(nummer).size();
    const int spalte = int(std::min(m_position - anfang, laenge));
    const bool letzte = nummer + 1 >= zeilenzahl();
    // Past the line end, a forward step goes to the next line's start, skipping the line feed and
    // any cut carriage return; on the last line it stays at the end. At column 0 a backward step
    // goes to the previous line's visible end.
    const auto zeichenweise = [&](bool vor, QTextLayout::CursorMode art) -> qsizetype {
        const QTextLayout& l = layout(nummer);
        if (vor) {
            if (spalte >= laenge)
                return letzte ? anfang + laenge : m_anfaenge[nummer + 1];
            return anfang + l.nextCursorPosition(spalte, art);
        }
        if (spalte == 0)
            return nummer == 0 ? 0 : m_anfaenge[nummer - 1] + zeile(nummer - 1).size();
        return anfang + l.previousCursorPosition(spalte, art);
    };
    // The x of the first vertical move stays in m_zielX, so passing through a short line and on
    // returns to the original column.
    const auto zeilenweise = [&](qsizetype ziel) -> qsizetype {
        ziel = std::clamp<qsizetype>(ziel, 0, zeilenzahl() - 1);
        if (m_zielX < 0)
            m_zielX = xVon(m_position);
        const QTextLayout& l = layout(ziel);
        const qsizetype s = l.lineCount() > 0 ? l.lineAt(0).xToCursor(m_zielX) : 0;
        return m_anfaenge[ziel] + std::clamp<qsizetype>(s, 0, zeile(ziel).size());
    };

    struct Schritt
    {
        K::StandardKey bewegen;
        K::StandardKey waehlen;
        int art;
    };
    // art selects the case in the switch below; each row pairs a move key with its selecting
    // variant.
    static constexpr Schritt schritte[] = {
        { K::MoveToNextChar, K::SelectNextChar, 0 },
        { K::MoveToPreviousChar, K::SelectPreviousChar, 1 },
        { K::MoveToNextWord, K::SelectNextWord, 2 },
        { K::MoveToPreviousWord, K::SelectPreviousWord, 3 },
        { K::MoveToNextLine, K::SelectNextLine, 4 },
        { K::MoveToPreviousLine, K::SelectPreviousLine, 5 },
        { K::MoveToNextPage, K::SelectNextPage, 6 },
        { K::MoveToPreviousPage, K::SelectPreviousPage, 7 },
        { K::MoveToStartOfLine, K::SelectStartOfLine, 8 },
        { K::MoveToEndOfLine, K::SelectEndOfLine, 9 },
        { K::MoveToStartOfDocument, K::SelectStartOfDocument, 10 },
        { K::MoveToEndOfDocument, K::SelectEndOfDocument, 11 },
    };
    for (const Schritt& s : schritte) {
        // Either key of the row runs the step; only the selecting key extends.
        const bool erweitern = event->matches(s.waehlen);
        if (!erweitern && !event->matches(s.bewegen))
            continue;
        const qsizetype seite = sichtbareZeilen();
        switch (s.art) {
        case 0:
            bewege(zeichenweise(true, QTextLayout::SkipCharacters), erweitern);
            break;
        case 1:
            bewege(zeichenweise(false, QTextLayout::SkipCharacters), erweitern);
            break;
        case 2:
            bewege(zeichenweise(true, QTextLayout::SkipWords), erweitern);
            break;
        case 3:
            bewege(zeichenweise(false, QTextLayout::SkipWords), erweitern);
            break;
        case 4:
            bewege(zeilenweise(nummer + 1), erweitern, true);
            break;
        case 5:
            bewege(zeilenweise(nummer - 1), erweitern, true);
            break;
        case 6:
            // A page move first scrolls by a page, clamped by the bar, then puts the caret a page
            // away at the remembered x.
            verticalScrollBar()->setValue(verticalScrollBar()->value() + int(seite));
            bewege(zeilenweise(nummer + seite), erweitern, true);
            break;
        case 7:
            verticalScrollBar()->setValue(verticalScrollBar()->value() - int(seite));
            bewege(zeilenweise(nummer - seite), erweitern, true);
            break;
        case 8:
            bewege(anfang, erweitern);
            break;
        case 9:
            bewege(anfang + laenge, erweitern);
            break;
        case 10:
            bewege(0, erweitern);
            break;
        case 11:
            bewege(m_text.size(), erweitern);
            break;
        }
        // Only extending steps update the primary selection.
        if (erweitern)
            setzeAuswahlablage();
        return true;
    }
    return false;
}

bool Zeilenansicht::event(QEvent* event)
{
    // Copy, select-all and the caret keys belong to the view while it has the focus, not to a
    // window shortcut on the same keys.
    if (event->type() == QEvent::ShortcutOverride && istNavigationstaste(static_cast<QKeyEvent*>(event))) {
        // An accepted override makes the key arrive as a key press here, instead of triggering the
        // shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void Zeilenansicht::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A font change re-measures, drops all layouts and re-estimates the width, as setzeInhalt
    // does.
    if (event->type() == QEvent::FontChange) {
        messeSchrift();
        m_layouts.clear();
        m_breite = qreal(m_laengste) * m_zeichenbreite + 2 * m_rand;
        aktualisiereLeisten();
        viewport()->update();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

void Zeilenansicht::paintEvent(QPaintEvent* event)
{
    QPainter maler(viewport());
    const QRect bereich = event->rect();
    const QPalette::ColorGroup gruppe = hasFocus() ? QPalette::Active : QPalette::Inactive;
    maler.setPen(palette().color(gruppe, QPalette::Text));
    QTextCharFormat markiert;
    markiert.setBackground(palette().brush(gruppe, QPalette::Highlight));
    markiert.setForeground(palette().brush(gruppe, QPalette::HighlightedText));

    const qsizetype erste = ersteSichtbareZeile();
    const qreal x0 = m_rand - horizontalScrollBar()->value();
    const qsizetype von = auswahlAnfang();
    const qsizetype bis = auswahlEnde();
    // The caret line is -1 without focus, so no caret is drawn then.
    const qsizetype caretzeile = hasFocus() ? zeileBei(m_position) : -1;
    for (qsizetype nummer = erste; nummer < zeilenzahl(); ++nummer) {
        const int y = m_rand + int(nummer - erste) * m_zeilenhoehe;
        // Only rows that meet the dirty rectangle are drawn, and the loop stops at the first row
        // below it.
        if (y > bereich.bottom())
            break;
        if (y + m_zeilenhoehe <= bereich.top())
            continue;
        QTextLayout& l = layout(nummer);
        const qsizetype anfang = m_anfaenge[nummer];
        const qsizetype laenge = zeile(nummer).size();
        QList<QTextLayout::FormatRange> teile;
        if (von != bis) {
            // The selection clipped to this line, in columns: a selection of 5 to 12 on a line
            // starting at 3 with length 6 gives a = 2 and e = 6.
            const qsizetype a = std::max(von, anfang) - anfang;
            const qsizetype e = std::min(bis, anfang + laenge) - anfang;
            if (e > a)
                teile.append({ int(a), int(e - a), markiert });
            // A selected line end shows as a little space after the line.
            const qsizetype lf = nummer + 1 < zeilenzahl() ? m_anfaenge[nummer + 1] - 1 : -1;
            // lf is the offset of the line's line feed (the last line has none); it counts as
            // selected when it lies in von to bis - 1.
            if (lf >= 0 && von <= lf && bis > lf && l.lineCount() > 0)
                maler.fillRect(QRectF(x0 + l.lineAt(0).naturalTextWidth(), y, m_zeichenbreite, m_zeilenhoehe),
                    markiert.background());
        }
        l.draw(&maler, QPointF(x0, y), teile);
        if (nummer == caretzeile && l.lineCount() > 0)
            l.drawCursor(&maler, QPointF(x0, y), int(std::min(m_position - anfang, laenge)));
    }
}

void Zeilenansicht::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    aktualisiereLeisten();
}

void Zeilenansicht::scrollContentsBy(int, int)
{
    // Painting reads the scroll bars' values, so scrolling only needs a repaint, not a pixel move.
    viewport()->update();
}

void Zeilenansicht::keyPressEvent(QKeyEvent* event)
{
    if (bearbeiteTaste(event))
        event->accept();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void Zeilenansicht::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Shift-click extends from the existing anchor; m_letzterPunkt seeds the auto-scroll timer.
    const bool erweitern = event->modifiers() & Qt::ShiftModifier;
    bewege(positionBei(event->position().toPoint()), erweitern);
    m_ziehen = true;
    m_letzterPunkt = event->position().toPoint();
    event->accept();
}

void Zeilenansicht::ziehe(QPoint punkt)
{
    m_letzterPunkt = punkt;
    bewege(positionBei(punkt), true);
    // Beyond the edge the view keeps scrolling while the button is held.
    if (viewport()->rect().contains(punkt))
        m_rollen.stop();
    else if (!m_rollen.isActive())
        m_rollen.start(50, this);
}

void Zeilenansicht::mouseMoveEvent(QMouseEvent* event)
{
    if (m_ziehen && (event->buttons() & Qt::LeftButton))
        ziehe(event->position().toPoint());
    event->accept();
}

void Zeilenansicht::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_ziehen) {
        // Release ends the drag and the auto-scroll, and puts the dragged selection into the
        // primary selection.
        m_ziehen = false;
        m_rollen.stop();
        setzeAuswahlablage();
    }
    event->accept();
}

void Zeilenansicht::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The word under the pointer, or the single character when it is none.
    const qsizetype position = positionBei(event->position().toPoint());
    const qsizetype nummer = zeileBei(position);
    const QStringView text = zeile(nummer);
    const qsizetype anfang = m_anfaenge[nummer];
    qsizetype a = position - anfang;
    qsizetype e = a;
    while (a > 0 && istWortzeichen(text[a - 1]))
        --a;
    while (e < text.size() && istWortzeichen(text[e]))
        ++e;
    // Between two spaces a equals e, so the one character is taken. At a line end after a space,
    // the selection stays empty; after a word, that word is selected.
    if (a == e && e < text.size())
        ++e;
    m_anker = anfang + a;
    bewege(anfang + e, true);
    setzeAuswahlablage();
    event->accept();
}

void Zeilenansicht::contextMenuEvent(QContextMenuEvent* event)
{
    // Built anew on each request and deleted when it closes; m_menue keeps it for kontextmenue().
    auto* menue = new QMenu(this);
    menue->setObjectName(QStringLiteral("textmenue"));
    menue->setAttribute(Qt::WA_DeleteOnClose);
    QAction* kopieren = menue->addAction(QStringLiteral("Kopieren"), this, &Zeilenansicht::kopiere);
    kopieren->setObjectName(QStringLiteral("kopieren"));
    kopieren->setShortcut(QKeySequence::Copy);
    kopieren->setEnabled(hatAuswahl());
    QAction* alles = menue->addAction(QStringLiteral("Alles auswählen"), this, &Zeilenansicht::waehleAlles);
    alles->setObjectName(QStringLiteral("allesAuswaehlen"));
    alles->setShortcut(QKeySequence::SelectAll);
    alles->setEnabled(!m_text.isEmpty());
    m_menue = menue;
    menue->popup(event->globalPos());
    event->accept();
}

QMenu* Zeilenansicht::kontextmenue() const
{
    return m_menue;
}

void Zeilenansicht::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus changes the palette group and the caret, so the whole viewport repaints.
    viewport()->update();
}

void Zeilenansicht::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The same repaint as on focus in, now drawn with the inactive colours and no caret.
    viewport()->update();
}

void Zeilenansicht::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_rollen.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Each tick scrolls one line toward a pointer above or below the view. It then extends the
    // selection to the last point, which now lies over different text.
    QScrollBar* senkrecht = verticalScrollBar();
    if (m_letzterPunkt.y() < 0)
        senkrecht->setValue(senkrecht->value() - 1);
    else if (m_letzterPunkt.y() >= viewport()->height())
        senkrecht->setValue(senkrecht->value() + 1);
    bewege(positionBei(m_letzterPunkt), true);
}

} // namespace pq

#include "moc_Zeilenansicht.cpp"

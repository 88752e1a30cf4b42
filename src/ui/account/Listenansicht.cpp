/*
 * Shows the rows under the model's root index as one column, each as tall as its delegate's size
 * hint, scrolled by pixel with no horizontal scrolling. fuelle() keeps the top of each row and the
 * total height in m_oben, and refills it only when m_veraltet is set by a model change, reset,
 * insertion or hoehenNeu(). Hit testing, row rectangles, scrolling, painting and cursor moves all
 * read those tops, finding rows by binary search. Rows are never selected and never edited when
 * the current row changes. Focus and check-state changes are reported to assistive tools through
 * Listenzugang.
 */
#include "ui/account/Listenansicht.h"

#include "ui/account/ListenansichtZugang.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace pq {

Listenansicht::Listenansicht(QWidget* parent)
    : QAbstractItemView(parent)
{
    // The current index alone marks the keyboard position; no row is ever selected.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Listenansicht::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    // Set even when the model is null, so the next fuelle() shrinks m_oben to a single zero.
    m_veraltet = true;
    if (!model)
        return;
    // A reset arrives through reset() and inserted rows through rowsInserted(); every other
    // change of the rows refills the sums before the next use.
    const auto veraltet = [this] {
        m_veraltet = true;
        // The delayed layout ends in doItemsLayout(), so a burst of these signals costs one
        // refill.
        scheduleDelayedItemsLayout();
    };
    connect(model, &QAbstractItemModel::rowsRemoved, this, veraltet);
    connect(model, &QAbstractItemModel::rowsMoved, this, veraltet);
    connect(model, &QAbstractItemModel::layoutChanged, this, veraltet);
}

void Listenansicht::reset()
{
    m_veraltet = true;
    QAbstractItemView::reset();
    // The rows hold other entries now: what an assistive tool was told of them starts afresh.
    if (QAccessible::isActive()) {
        if (auto* zugang = dynamic_cast<Listenzugang*>(QAccessible::queryAccessibleInterface(this)))
            zugang->zeilenNeu();
    }
}

void Listenansicht::doItemsLayout()
{
    // The tops are refilled before the base layout so that its geometry update and repaint use the
    // new heights.
    fuelle();
    QAbstractItemView::doItemsLayout();
}

int Listenansicht::hoehe(int zeile) const
{
    // The height comes from the row's delegate, measured with the view's base style option.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = model()->index(zeile, 0, rootIndex());
    return itemDelegateForIndex(index)->sizeHint(option, index).height();
}

void Listenansicht::fuelle() const
{
    if (!m_veraltet)
        return;
    // Cleared first. Each refill asks every row's delegate again, so its cost grows with the row
    // count.
    m_veraltet = false;
    const int anzahl = model() ? model()->rowCount(rootIndex()) : 0;
    // One entry more than there are rows: m_oben[i] is row i's top and the last entry is the total
    // height. For example, heights 20, 0, 30 give 0, 20, 20, 50.
    m_oben.resize(std::size_t(anzahl) + 1);
    int y = 0;
    for (int i = 0; i < anzahl; ++i) {
        m_oben[std::size_t(i)] = y;
        // A negative size hint counts as zero height.
        y += std::max(0, hoehe(i));
    }
    m_oben[std::size_t(anzahl)] = y;
}

void Listenansicht::hoehenNeu()
{
    // For height changes the model does not signal: refills now, then resizes the scroll range and
    // repaints.
    m_veraltet = true;
    fuelle();
    updateGeometries();
    viewport()->update();
}

int Listenansicht::zeileBei(int y) const
{
    fuelle();
    // No row lies outside 0 to the total height, so an empty list gives -1 for every y.
    if (y < 0 || y >= m_oben.back())
        return -1;
    // The last row starting at or above y; rows of height zero are passed over.
    return int(std::upper_bound(m_oben.begin(), m_oben.end(), y) - m_oben.begin()) - 1;
}

int Listenansicht::gesamthoehe() const
{
    fuelle();
    return m_oben.back();
}

QRect Listenansicht::visualRect(const QModelIndex& index) const
{
    fuelle();
    // Only rows directly under the root index and within range get a rectangle. Anything else gets
    // an empty one, which callers treat as invalid.
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= zeilen())
        return {};
    const auto z = std::size_t(index.row());
    // The rectangle spans the whole viewport width and is shifted up by the scroll position.
    return QRect(-horizontalOffset(), m_oben[z] - verticalOffset(), viewport()->width(), m_oben[z + 1] - m_oben[z]);
}

QModelIndex Listenansicht::indexAt(const QPoint& point) const
{
    // Points left or right of the viewport hit nothing. y is turned into content coordinates by
    // adding the scroll offset.
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int zeile = zeileBei(point.y() + verticalOffset());
    return zeile < 0 ? QModelIndex() : model()->index(zeile, 0, rootIndex());
}

void Listenansicht::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const QRect r = visualRect(index);
    if (!r.isValid())
        return;
    // Back in content coordinates, so the bounds compare directly with scroll bar values.
    const int oben = r.top() + verticalOffset();
    const int unten = oben + r.height();
    const int sicht = viewport()->height();
    int wert = verticalScrollBar()->value();
    switch (hint) {
    case EnsureVisible:
        // A row above the view aligns with the top. A row below aligns with the bottom, but the
        // top wins for tall rows: top 500, bottom 900, view 300 gives min(500, 600) = 500.
        if (oben < wert)
            wert = oben;
        else if (unten > wert + sicht)
            wert = std::min(oben, unten - sicht);
        break;
    case PositionAtTop:
        wert = oben;
        break;
    case PositionAtBottom:
        wert = unten - sicht;
        break;
    case PositionAtCenter:
        wert = oben - (sicht - r.height()) / 2;
        break;
    }
    // The scroll bar clamps the value to its range, so PositionAtBottom near the start simply
    // stays at 0.
    verticalScrollBar()->setValue(wert);
}

void Listenansicht::keyboardSearch(const QString& search)
{
    // Typing letters does not jump to a row.
    Q_UNUSED(search);
}

void Listenansicht::paintEvent(QPaintEvent* event)
{
    // A pending delayed layout runs first, so painting never uses tops from before a model change.
    executeDelayedItemsLayout();
    fuelle();
    const QRect bereich = event->rect();
    const int versatz = verticalOffset();
    // Painting starts at the row under the top of the damaged area. No such row means the area
    // lies below the last row.
    int zeile = zeileBei(std::max(0, bereich.top()) + versatz);
    if (zeile < 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem basis;
    initViewItemOption(&basis);
    const int breite = viewport()->width();
    const QModelIndex wurzel = rootIndex();
    for (; zeile < zeilen(); ++zeile) {
        const int oben = m_oben[std::size_t(zeile)] - versatz;
        // Stops at the first row that starts below the damaged area.
        if (oben > bereich.bottom())
            break;
        const int hoch = m_oben[std::size_t(zeile) + 1] - m_oben[std::size_t(zeile)];
        if (hoch == 0)
            continue;
        const QModelIndex index = model()->index(zeile, 0, wurzel);
        QStyleOptionViewItem option = basis;
        option.rect = QRect(0, oben, breite, hoch);
        // Only the focus state is added; selection states are never set.
        if (index == currentIndex() && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void Listenansicht::keyPressEvent(QKeyEvent* event)
{
    const auto schritt = [&]() -> std::optional<CursorAction> {
        // Any modifier besides Keypad or Shift, such as Ctrl+Home, leaves the key to the base
        // class.
        if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return std::nullopt;
        switch (event->key()) {
        case Qt::Key_Up:
            return MoveUp;
        case Qt::Key_Down:
            return MoveDown;
        case Qt::Key_PageUp:
            return MovePageUp;
        case Qt::Key_PageDown:
            return MovePageDown;
        case Qt::Key_Home:
            return MoveHome;
        case Qt::Key_End:
            return MoveEnd;
        default:
            return std::nullopt;
        }
    }();
    if (!schritt || !selectionModel()) {
        QAbstractItemView::keyPressEvent(event);
        return;
    }
    const QModelIndex neu = moveCursor(*schritt, event->modifiers());
    if (neu.isValid()) {
        // NoUpdate moves the current row without selecting it.
        if (neu != currentIndex())
            selectionModel()->setCurrentIndex(neu, QItemSelectionModel::NoUpdate);
        // Also when it stays: the first or last row is shown whole.
        scrollTo(neu);
    }
    // Accepted even when no row results, as in an empty list, so the key does not pass to the
    // parent.
    event->accept();
}

void Listenansicht::focusInEvent(QFocusEvent* event)
{
    QAbstractItemView::focusInEvent(event);
    // Keyboard focus without a current row lands on the first visible row. A mouse click leaves
    // the choice to the clicked row.
    if (!currentIndex().isValid() && selectionModel() && event->reason() != Qt::MouseFocusReason) {
        const QModelIndex erste = moveCursor(MoveNext, Qt::NoModifier);
        if (erste.isValid())
            selectionModel()->setCurrentIndex(erste, QItemSelectionModel::NoUpdate);
    }
    // After the list's own focus event, which Qt sends once this handler returns.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(this, &Listenansicht::meldeAktuelleZeile, Qt::QueuedConnection);
}

void Listenansicht::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    meldeAktuelleZeile();
}

bool Listenansicht::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Moving the current row never opens an editor; other triggers go to the base class.
    if (trigger == CurrentChanged)
        return false;
    return QAbstractItemView::edit(index, trigger, event);
}

void Listenansicht::meldeAktuelleZeile()
{
    const QModelIndex aktuell = currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || !aktuell.isValid())
        return;
    QAccessibleEvent ereignis(this, QAccessible::Focus);
    // The accessible children are numbered by row.
    ereignis.setChild(aktuell.row());
    QAccessible::updateAccessibility(&ereignis);
}

void Listenansicht::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // An empty role list means every role changed; otherwise only check-state changes go on.
    if (!QAccessible::isActive() || (!roles.isEmpty() && !roles.contains(Qt::CheckStateRole)))
        return;
    // Only rows an assistive tool has asked for are compared; none while no tool listens.
    if (auto* zugang = dynamic_cast<Listenzugang*>(QAccessible::queryAccessibleInterface(this)))
        zugang->hakenPruefen(topLeft.row(), bottomRight.row());
}

void Listenansicht::updateGeometries()
{
    fuelle();
    const int sicht = viewport()->height();
    QScrollBar* balken = verticalScrollBar();
    balken->setSingleStep(std::max(1, fontMetrics().lineSpacing()));
    balken->setPageStep(std::max(1, sicht));
    // The range ends where the last row's bottom meets the viewport's bottom; a list shorter than
    // the view gives 0.
    balken->setRange(0, std::max(0, m_oben.back() - sicht));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void Listenansicht::scrollContentsBy(int dx, int dy)
{
    // Moves the painted rows and the index widgets; only the strip that comes into view is painted.
    viewport()->scroll(dx, dy);
}

void Listenansicht::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // New rows shift the tops of every row after them.
    m_veraltet = true;
    scheduleDelayedItemsLayout();
    QAbstractItemView::rowsInserted(parent, start, end);
}

QModelIndex Listenansicht::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    fuelle();
    const int anzahl = zeilen();
    if (anzahl == 0)
        return {};
    const QModelIndex aktuell = currentIndex();
    // Without a current row the moves start at the first row on screen.
    const int ersteSichtbare = std::max(0, zeileBei(verticalOffset()));
    int zeile = aktuell.isValid() ? aktuell.row() : -1;
    // Page moves are measured from this pixel top: the current row's, or the first visible row's.
    const int oben = m_oben[std::size_t(zeile < 0 ? ersteSichtbare : zeile)];
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        zeile = zeile < 0 ? ersteSichtbare : std::max(0, zeile - 1);
        break;
    case MoveDown:
    case MoveNext:
        zeile = zeile < 0 ? ersteSichtbare : std::min(anzahl - 1, zeile + 1);
        break;
    case MoveHome:
        zeile = 0;
        break;
    case MoveEnd:
        zeile = anzahl - 1;
        break;
    case MovePageUp:
        // Goes to the row one viewport height above, or to row 0.
        zeile = std::max(0, zeileBei(std::max(0, oben - viewport()->height())));
        break;
    case MovePageDown: {
        const int z = zeileBei(oben + viewport()->height());
        // With tops 0, 20, 20, 50, a view 100 high and row 0 current, zeileBei(100) is -1, so the
        // cursor lands on the last row, row 2.
        zeile = z < 0 ? anzahl - 1 : z;
        break;
    }
    case MoveLeft:
    case MoveRight:
        // Left and Right keep the current row.
        return aktuell.isValid() ? aktuell : model()->index(ersteSichtbare, 0, rootIndex());
    }
    return model()->index(zeile, 0, rootIndex());
}

int Listenansicht::horizontalOffset() const
{
    return 0;
}

int Listenansicht::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool Listenansicht::isIndexHidden(const QModelIndex& index) const
{
    Q_UNUSED(index);
    // No row is hidden; zero-height rows are only skipped in painting and hit testing.
    return false;
}

void Listenansicht::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    Q_UNUSED(rect);
    Q_UNUSED(command);
}

QRegion Listenansicht::visualRegionForSelection(const QItemSelection& selection) const
{
    Q_UNUSED(selection);
    return {};
}

} // namespace pq

#include "moc_Listenansicht.cpp"

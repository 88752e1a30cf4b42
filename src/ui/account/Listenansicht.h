#pragma once

#include <QAbstractItemView>

#include <vector>

namespace pq {

// A one-column list view for very long lists whose row heights are known without laying out
// text. It keeps the top of every row in one integer array (the running sum of the heights):
// a reset of the model refills the array in one pass, finding the row under a point or the
// first row on screen is a binary search, and painting asks the delegate for the rows on
// screen only. Rows take the viewport's full width; the view scrolls per pixel and selects
// nothing (whoever owns the rows keeps their marks). The arrow, page, Home and End keys move a
// current row, which a screen reader follows as the focused item.
class Listenansicht : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit Listenansicht(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // Typing in the list searches nothing: a search through every row's text would format
    // all of them.
    void keyboardSearch(const QString& search) override;

    // The row at the height `y` of the content (not the viewport), -1 outside every row.
    int zeileBei(int y) const;
    // The content height of all rows.
    int gesamthoehe() const;

public Q_SLOTS:
    void reset() override;
    void doItemsLayout() override;

protected:
    // The height of one row; the default asks the delegate. Called once per row and rebuild,
    // so it must not lay out text.
    virtual int hoehe(int zeile) const;
    // Refills the running sums after the heights changed, then lays out and repaints.
    void hoehenNeu();

    void paintEvent(QPaintEvent* event) override;
    // The arrow, page, Home and End keys move the current row and scroll it into view.
    void keyPressEvent(QKeyEvent* event) override;
    // Without a current row, focus from the keyboard makes the first row on screen current.
    void focusInEvent(QFocusEvent* event) override;
    // A screen reader hears of the new current row as the focused item.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Rows are never edited: a row's widget (an open posting's detail) does not take the focus
    // when the row becomes current.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // A screen reader hears of rows whose check state changed.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

private:
    void fuelle() const;
    // The focus event of the current row, for assistive tools; nothing while none listens.
    void meldeAktuelleZeile();
    int zeilen() const { return int(m_oben.size()) - 1; }

    // m_oben[i] is the top of row i in the content, m_oben[rows] the content height.
    mutable std::vector<int> m_oben { 0 };
    mutable bool m_veraltet = true;
};

} // namespace pq

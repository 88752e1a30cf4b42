#pragma once

#include "ui/sidebar/SidebarModell.h"

#include <QFontMetrics>
#include <QRect>
#include <QStyledItemDelegate>

namespace pq {

// Paints every row of the sidebar from its `SidebarModell::Zeile`: section headers, groups with
// their totals, accounts with their marks and balance, the plain rows with their counts. Row
// heights are fixed per kind, so measuring a row costs nothing.
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // Where the parts of an account or group row lie within the row's rectangle.
    struct Teile
    {
        QRect marke; // the new-postings mark (8 wide); groups keep the same space empty
        QRect symbol; // 12 × 12, or the spinner
        QRect name;
        QRect fehler; // the failure mark; empty when not shown
        QRect betrag; // the balance or total, or the count badge
    };
    // `betragBreite` is the width the balance text needs; the name gives way first.
    static Teile teile(const QRect& zeile, const SidebarModell::Zeile& z, int betragBreite);
    // The amount text a row shows in `zeile`: a group's name gives way to its totals first; only
    // when the name is down to three characters do whole totals drop from the end ("…" in their
    // place), so that no amount is ever shown cut.
    static QString gezeigterBetrag(const QRect& zeile, const SidebarModell::Zeile& z, const QFontMetrics& fm);

    explicit SidebarDelegate(QObject* parent = nullptr);

    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The help text of the part under the pointer: the marks have their own.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    // The help text at `punkt` (row coordinates) of a row.
    static QString hilfe(const QRect& zeile, const SidebarModell::Zeile& z, int betragBreite, const QPoint& punkt);
};

} // namespace pq

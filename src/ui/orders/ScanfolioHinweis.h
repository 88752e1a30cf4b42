#pragma once

#include "ui/common/Design.h"

#include <QPainterPath>
#include <QRectF>
#include <QUrl>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;

namespace pq {

// The family mark of the maker's products: two triangles meeting in one point, climbing from
// the lower left to the upper right corner of the rectangle they are drawn in.
namespace FamilienZeichen {

// The corners in the design space, 200 to 825 across and 268 to 497 downwards.
inline constexpr std::array<std::array<QPointF, 3>, 2> dreiecke { {
    { QPointF(200, 497), QPointF(402, 327), QPointF(498, 387) },
    { QPointF(498, 387), QPointF(825, 268), QPointF(623, 467) },
} };

// The two closed triangles stretched to fill `rechteck` exactly, each direction on its own.
QPainterPath path(const QRectF& rechteck);

} // namespace FamilienZeichen

// The mark drawn in the accent colour at its natural size of 34 × 13.
class FamilienZeichenBild : public QWidget
{
    Q_OBJECT

public:
    explicit FamilienZeichenBild(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 34, 13 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The card in the transfer window for invoices on paper: it points to the sibling scanner app,
// whose PDF the user then drops onto the invoice area. No state, no setting.
class ScanfolioHinweis : public Karte
{
    Q_OBJECT

public:
    explicit ScanfolioHinweis(QWidget* parent = nullptr);

    // The sibling app's store page; none, so the card carries no link.
    static const std::optional<QUrl>& appStore();

    QLabel* titel() const { return m_titel; }
    QLabel* text() const { return m_text; }
    // The link, or null without a store address.
    QLabel* verweis() const { return m_verweis; }

private:
    QLabel* m_titel;
    QLabel* m_text;
    QLabel* m_verweis = nullptr;
};

} // namespace pq

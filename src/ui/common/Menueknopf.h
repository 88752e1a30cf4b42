#pragma once

#include <QToolButton>

namespace pq {

// A button that opens its menu at once when clicked and shows a down arrow after its text or
// icon, in room of its own. A plain QToolButton with such a menu leaves that room out of its
// size and lets the style draw the arrow over the end of its text (Fusion does).
class Menueknopf : public QToolButton
{
public:
    explicit Menueknopf(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where the label (text and icon) and the arrow are drawn; they do not overlap.
    QRect beschriftungsfeld() const;
    QRect pfeilfeld() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int pfeilbreite() const;
};

} // namespace pq

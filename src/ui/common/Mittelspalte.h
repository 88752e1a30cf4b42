#pragma once

#include <QScrollArea>

namespace pq {

// The frame of a face that fills its window: one column of fixed width, centred both ways
// while the window is larger and scrolled while it is smaller, so nothing in it is squeezed
// below its size. Wrapped texts in the column get their height for the column's width.
class Mittelspalte : public QScrollArea
{
    Q_OBJECT

public:
    // Takes `spalte`, which sets its own width (fixed) and its content.
    explicit Mittelspalte(QWidget* spalte, QWidget* parent = nullptr);

    QWidget* spalte() const { return m_spalte; }

private:
    QWidget* m_spalte;
};

} // namespace pq

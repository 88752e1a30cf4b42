#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace pq {

// One labelled row of an order or posting form: the title in the secondary colour,
// right-aligned in a column 130 points wide and lowered by 3 points so it sits level with the
// text of a field beside it, then 12 points of space and the content. The posting editor and
// the order windows build their forms from these rows, so their titles line up in one column.
class AuftragsFeld : public QWidget
{
    Q_OBJECT

public:
    static constexpr int titelbreite = 130;

    // Takes over `inhalt` (a widget, or a widget holding a row of several).
    AuftragsFeld(const QString& titel, QWidget* inhalt, QWidget* parent = nullptr);

    QLabel* titel() const { return m_titel; }
    QWidget* inhalt() const { return m_inhalt; }

private:
    QLabel* m_titel;
    QWidget* m_inhalt;
};

} // namespace pq

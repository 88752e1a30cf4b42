#pragma once

#include <QWidget>

class QLabel;

namespace pq {

// The panel an empty list or page shows in its place: a large secondary-coloured symbol, a title
// and an optional description beneath, centred.
class Leerzustand : public QWidget
{
    Q_OBJECT

public:
    explicit Leerzustand(const QString& symbol, QWidget* parent = nullptr);

    // An empty description hides its line.
    void setzeText(const QString& titel, const QString& beschreibung = {});
    QLabel* titelLabel() const { return m_titel; }
    QLabel* beschreibungLabel() const { return m_beschreibung; }

private:
    QLabel* m_symbol;
    QLabel* m_titel;
    QLabel* m_beschreibung;
};

} // namespace pq

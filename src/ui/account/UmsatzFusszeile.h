#pragma once

#include <QWidget>
#include <optional>

class QLabel;

namespace pq {

// The bar under a posting list that says how many postings are shown, and of how many:
// "5 Umsätze von 1.234". The account page sets the count after every change of its filter
// (`setzeAnzahl` with the shown count and the account's total); the postings of a category
// show the same bar under their list.
class UmsatzFusszeile : public QWidget
{
    Q_OBJECT

public:
    // The number with "." between thousands, as in German whatever the user's locale.
    static QString zahl(qint64 n);
    // "1 Umsatz", "0 Umsätze", "5 Umsätze von 1.234"; no " von" part when the total is
    // absent or equals the count.
    static QString text(qint64 anzahl, std::optional<qint64> vonInsgesamt);

    explicit UmsatzFusszeile(QWidget* parent = nullptr);

    void setzeAnzahl(qint64 anzahl, std::optional<qint64> vonInsgesamt = std::nullopt);
    QString angezeigt() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text = nullptr;
};

} // namespace pq

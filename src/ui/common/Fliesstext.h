#pragma once

#include <QLabel>
#include <QTextEdit>

namespace pq {

// A wrapped text that always gets the height it needs for the width it is really given. A
// plain word-wrapped label measures its height for the whole width its layout offers, even
// when its own maximum width makes it narrower, and then loses its last lines; this one
// measures at the narrower width and, when it has a maximum width, asks for exactly that.
class Fliesstext : public QLabel
{
    Q_OBJECT

public:
    explicit Fliesstext(const QString& text = {}, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// A file path shown in full and selectable for copying. Paths have few word boundaries, so it
// wraps anywhere; like Fliesstext it asks for the height its text needs at the given width.
class Pfadtext : public QTextEdit
{
    Q_OBJECT

public:
    explicit Pfadtext(QWidget* parent = nullptr);

    void setzePfad(const QString& pfad);
    QString pfad() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace pq

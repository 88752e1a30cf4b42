#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace pq {

// A row of ten colour swatches that picks one colour name of the category colours; the
// swatch of the chosen name carries a strong outline, a name outside the set marks none.
class ColorChoiceRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kante = 20;
    static constexpr int abstand = 8;

    explicit ColorChoiceRow(QWidget* parent = nullptr);

    const QString& auswahl() const { return m_auswahl; }
    void setzeAuswahl(const QString& name);
    // The swatch of the colour at `index` of `Category::colorNames()`.
    static QRect feld(int index);
    // The index of the swatch under `punkt`, or -1.
    static int index(const QPoint& punkt);

    QSize sizeHint() const override;

Q_SIGNALS:
    void auswahlGeaendert(const QString& name);
    // Every pick of the user, also of the colour already chosen.
    void angeklickt(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString m_auswahl;
};

// A grid of symbol buttons (at most ten columns) that picks one of the symbol names the caller
// offers, drawn in the colour of `farbname`; a name outside the list marks no cell.
class SymbolChoiceGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spaltenbreite = 34;
    static constexpr int zeilenhoehe = 26;
    static constexpr int abstand = 6;
    static constexpr int rand = 4;

    explicit SymbolChoiceGrid(QStringList symbole, QWidget* parent = nullptr);

    const QStringList& symbole() const { return m_symbole; }
    const QString& auswahl() const { return m_auswahl; }
    const QString& farbname() const { return m_farbname; }
    void setzeAuswahl(const QString& name);
    void setzeFarbname(const QString& name);
    int spalten() const;
    int zeilen() const;
    // The cell of the symbol at `index`, before centring in the widget's width.
    QRect feld(int index) const;
    int index(const QPoint& punkt) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void auswahlGeaendert(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    int einzug() const;

    QStringList m_symbole;
    QString m_auswahl;
    QString m_farbname = QStringLiteral("grau");
};

} // namespace pq

#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace pq {

// The frame of the report sheets and the export sheet: a window-modal sheet of fixed width, its
// heading at the top of one column, the sheet's own content below, and the footer with
// "Abbrechen" and the sheet's default button below a line. The frame follows the sheet's model:
// it draws the sheet again with `zeige` whenever the model changes, asks the model's `erscheint`
// on the first showing and its `abbrechen` on Escape or when the owner rejects the sheet (once).
class Berichtsrahmen : public QDialog
{
    Q_OBJECT

public:
    QPushButton* abbrechenKnopf() const { return m_abbrechenKnopf; }

protected:
    // `titel` names the window and heads the sheet, after `symbol` when one is given.
    Berichtsrahmen(const QString& titel, const QString& symbol, int breite, QWidget* parent);

    // The column the content goes into, below the heading.
    QVBoxLayout& spalte() const { return *m_spalte; }
    // Ends the column with the footer below a line: `links` (when given) on the left, "Abbrechen"
    // and the default button named `name` on the right. Returns the default button.
    QPushButton* fuss(const QString& name, QWidget* links = nullptr);
    // Draws the sheet now and again whenever `modell` says it changed; on the first showing the
    // model's `erscheint`, then the focus on `fokus` when given.
    template <class Modell> void folge(Modell* modell, QWidget* fokus = nullptr)
    {
        m_erscheint = [modell] { modell->erscheint(); };
        m_abbrechen = [modell] { modell->abbrechen(); };
        m_fokus = fokus;
        connect(modell, &Modell::geaendert, this, &Berichtsrahmen::zeige);
        zeige();
    }

    void showEvent(QShowEvent* event) override;
    void reject() override;

    virtual void zeige() = 0;

private:
    QVBoxLayout* m_spalte = nullptr;
    QPushButton* m_abbrechenKnopf = nullptr;
    QWidget* m_fokus = nullptr;
    std::function<void()> m_erscheint;
    std::function<void()> m_abbrechen;
    bool m_erschienen = false;
    bool m_abgebrochen = false;
};

} // namespace pq

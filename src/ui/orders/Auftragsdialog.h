#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

class QPushButton;

namespace pq {

// The key rules of every order window and order sheet, settled once: no button is an
// automatic default, Return presses only the button given for it (none at all for "Weiter"),
// and Escape closes the window, or calls the sheet's cancel action.
class Auftragsdialog : public QDialog
{
    Q_OBJECT

public:
    explicit Auftragsdialog(QWidget* parent = nullptr);

    // The button Return presses while it is enabled and shown; null: Return does nothing.
    void setzeReturnKnopf(QPushButton* knopf) { m_return = knopf; }
    QPushButton* returnKnopf() const { return m_return; }
    // Keeps every button of the dialog from becoming a default on focus.
    void ohneAutoDefault();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape; closes by default.
    virtual void escape();
    // A window of fixed width: no shorter than its rows need at that width (a fixed width
    // leaves the height to the window, which may squeeze the rows otherwise).
    void mindestensSoHoch();

private:
    QPointer<QPushButton> m_return;
};

} // namespace pq

#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>

#include <functional>

class QPushButton;

namespace pq {

class Auftragsmodell;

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
    // Takes an order window's form: it becomes the window's child, `zeige` shows its state now
    // and after each change, the window closes when the form asks, and the form's close action
    // runs once however the window goes (title bar, a lock). At the first showing the form
    // fills itself and `fokus` takes the focus; every showing keeps the window no shorter than
    // its rows.
    void bindeModell(Auftragsmodell& modell, std::function<void()> zeige, QWidget* fokus);

private:
    QPointer<QPushButton> m_return;
    QPointer<Auftragsmodell> m_formular;
    QPointer<QWidget> m_fokus;
    bool m_geoeffnet = false;
};

} // namespace pq

#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace pq {

// Ties an optional state field to a window-modal dialog, so views hold no "is it showing" flags
// of their own: when the field becomes set, the factory builds the dialog and it is opened with
// `open()` (never `exec()`); when the dialog finishes, however it was closed, the field is cleared;
// when the field is cleared elsewhere, the dialog closes. The dialog deletes itself on close.
class Blattsteuerung : public QObject
{
    Q_OBJECT

public:
    // Builds the dialog as a child of the given window; null opens nothing and clears the field.
    using Fabrik = std::function<QDialog*(QWidget& eltern)>;

    Blattsteuerung(QWidget& eltern, std::function<bool()> gesetzt, std::function<void()> leeren, Fabrik fabrik);
    ~Blattsteuerung() override;

    // Follows the field's change signal and brings the dialog in line with the field at once.
    template <class Quelle, class Signal> Blattsteuerung& folgt(const Quelle* quelle, Signal signal)
    {
        connect(quelle, signal, this, &Blattsteuerung::abgleichen);
        abgleichen();
        return *this;
    }

    // Opens or closes the dialog to match the field.
    void abgleichen();
    // Clears the field and closes the dialog (done when the database is locked).
    void schliesse();
    // The open dialog, or null.
    QDialog* dialog() const { return m_dialog; }

private:
    void beendet();
    void schliesseDialog();

    QWidget& m_eltern;
    std::function<bool()> m_gesetzt;
    std::function<void()> m_leeren;
    Fabrik m_fabrik;
    QPointer<QDialog> m_dialog;
    bool m_schliesst = false;
};

} // namespace pq

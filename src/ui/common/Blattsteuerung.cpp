#include "ui/common/Blattsteuerung.h"

#include <QDialog>
#include <QWidget>

namespace pq {

Blattsteuerung::Blattsteuerung(
    QWidget& eltern, std::function<bool()> gesetzt, std::function<void()> leeren, Fabrik fabrik)
    : QObject(&eltern)
    , m_eltern(eltern)
    , m_gesetzt(std::move(gesetzt))
    , m_leeren(std::move(leeren))
    , m_fabrik(std::move(fabrik))
{
}

Blattsteuerung::~Blattsteuerung()
{
    // The dialog is a child of the window and goes with it; it must not call back into a
    // controller that is already gone.
    if (m_dialog)
        m_dialog->disconnect(this);
}

void Blattsteuerung::abgleichen()
{
    if (m_schliesst)
        return;
    const bool gesetzt = m_gesetzt();
    if (gesetzt && !m_dialog) {
        QDialog* dialog = m_fabrik(m_eltern);
        if (!dialog) {
            m_leeren();
            return;
        }
        m_dialog = dialog;
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::finished, this, &Blattsteuerung::beendet);
        dialog->open();
    } else if (!gesetzt && m_dialog) {
        schliesseDialog();
    }
}

void Blattsteuerung::schliesse()
{
    if (m_gesetzt())
        m_leeren();
    // A field that stays set keeps no dialog open either.
    if (m_dialog)
        schliesseDialog();
}

void Blattsteuerung::schliesseDialog()
{
    // Cleared from outside: close without clearing the field a second time.
    m_schliesst = true;
    QPointer<QDialog> dialog = m_dialog;
    m_dialog = nullptr;
    dialog->reject();
    // A sheet whose reject only reports back to its caller (Escape, "Abbrechen") is still
    // open, and close() would only ask reject() again: it is ended here past its override.
    if (dialog && dialog->isVisible())
        dialog->QDialog::done(QDialog::Rejected);
    if (dialog)
        dialog->close();
    m_schliesst = false;
}

void Blattsteuerung::beendet()
{
    if (m_schliesst)
        return;
    m_dialog = nullptr;
    if (m_gesetzt())
        m_leeren();
}

} // namespace pq

#include "moc_Blattsteuerung.cpp"

#include "ui/orders/Auftragsdialog.h"

#include "ui/orders/Auftragsmodell.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

namespace pq {

Auftragsdialog::Auftragsdialog(QWidget* parent)
    : QDialog(parent)
{
}

void Auftragsdialog::ohneAutoDefault()
{
    // A default button keeps its look; Return is handled below, not by QDialog.
    for (QPushButton* k : findChildren<QPushButton*>())
        k->setAutoDefault(false);
}

void Auftragsdialog::bindeModell(Auftragsmodell& modell, std::function<void()> zeige, QWidget* fokus)
{
    m_formular = &modell;
    m_fokus = fokus;
    modell.setParent(this);
    connect(&modell, &Auftragsmodell::stateChanged, this, zeige);
    connect(&modell, &Auftragsmodell::schliessenGewuenscht, this, &QDialog::close);
    connect(this, &QDialog::finished, &modell, &Auftragsmodell::schliesse);
    zeige();
}

void Auftragsdialog::showEvent(QShowEvent* event)
{
    if (m_formular && !m_geoeffnet) {
        m_geoeffnet = true;
        m_formular->beimOeffnen();
        if (m_fokus)
            m_fokus->setFocus(Qt::OtherFocusReason);
    }
    ohneAutoDefault();
    QDialog::showEvent(event);
    if (m_formular)
        mindestensSoHoch();
}

void Auftragsdialog::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        escape();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (m_return && m_return->isEnabled() && m_return->isVisible())
            m_return->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void Auftragsdialog::mindestensSoHoch()
{
    QLayout* spalte = layout();
    if (!spalte)
        return;
    spalte->activate();
    const int hoehe
        = spalte->hasHeightForWidth() ? spalte->totalHeightForWidth(width()) : spalte->totalMinimumSize().height();
    setMinimumHeight(hoehe);
    if (height() < hoehe)
        resize(width(), hoehe);
}

void Auftragsdialog::escape()
{
    close();
}

} // namespace pq

#include "moc_Auftragsdialog.cpp"

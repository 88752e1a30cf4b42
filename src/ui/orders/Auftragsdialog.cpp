/*
 * Builds the frame shared by the order windows: bindeModell ties a form to the window so that
 * show, key and close events reach it, and baueKopf, baueFuss and baueVorlagen build the column
 * around the form's content and wire the header and footer to the Auftragsmodell. baueKopf has to
 * run first, because baueFuss, baueVorlagen and zeigeGeruest use the column and the model it
 * stores. zeigeGeruest also reads the header and the footer, so it runs only after both exist. The
 * application-wide event filter is installed only while payee suggestions are tracked.
 */
#include "ui/orders/Auftragsdialog.h"

#include "ui/common/Blattsteuerung.h"
#include "ui/common/Design.h"
#include "ui/common/EmpfaengerFeld.h"
#include "ui/orders/AuftragsFusszeile.h"
#include "ui/orders/AuftragsKopf.h"
#include "ui/orders/Auftragsmodell.h"
#include "ui/orders/Formularbindung.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

Auftragsdialog::Auftragsdialog(QWidget* parent)
    : QDialog(parent)
{
}

Auftragsdialog::Auftragsdialog(const QString& name, const QString& titel, int breite, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(titel);
    setFixedWidth(breite);
}

Auftragsdialog::~Auftragsdialog()
{
    // The filter was installed only if a field was registered, so it is removed only in that case.
    if (m_vorschlaege)
        qApp->removeEventFilter(this);
}

void Auftragsdialog::ohneAutoDefault()
{
    // A default button keeps its look; Return is handled below, not by QDialog.
    for (QPushButton* k : findChildren<QPushButton*>())
        k->setAutoDefault(false);
}

void Auftragsdialog::bindeModell(Formularmodell& modell, std::function<void()> zeige, QWidget* fokus)
{
    m_formular = &modell;
    m_fokus = fokus;
    modell.setParent(this);
    connect(&modell, &Formularmodell::stateChanged, this, zeige);
    connect(&modell, &Formularmodell::schliessenGewuenscht, this, &QDialog::close);
    // finished fires however the dialog ends. schliesse checks its own flag, so the close action
    // still runs only once when the form itself asked for the close.
    connect(this, &QDialog::finished, &modell, &Formularmodell::schliesse);
    zeige();
}

QVBoxLayout* Auftragsdialog::baueKopf(Auftragsmodell& modell, const QString& titel, const QString& kontoTitel)
{
    m_auftrag = &modell;
    m_spalte = new QVBoxLayout(this);
    m_spalte->setContentsMargins(0, 0, 0, 0);
    m_spalte->setSpacing(0);
    m_kopf = new AuftragsKopf(titel, modell.argumente().konten, modell.kopfkonto(), kontoTitel, this);
    Auftragsmodell* m = &modell;
    connect(m_kopf, &AuftragsKopf::quelleGewaehlt, m, [m](const QString& id) { m->waehleKopfkonto(id); });
    m_spalte->addWidget(m_kopf);
    return m_spalte;
}

void Auftragsdialog::baueFuss(QWidget* inhalt)
{
    Auftragsmodell* m = m_auftrag;
    m_spalte->addWidget(inhalt);
    m_spalte->addWidget(Design::schlichteLinie(this));
    m_fuss = new AuftragsFusszeile(this);
    connect(m_fuss, &AuftragsFusszeile::speichern, m, &Auftragsmodell::speichere);
    connect(m_fuss, &AuftragsFusszeile::absenden, m, &Auftragsmodell::sende);
    connect(m_fuss, &AuftragsFusszeile::schliessen, m, &Auftragsmodell::schliesse);
    m_spalte->addWidget(m_fuss);
}

void Auftragsdialog::baueVorlagen(QAction* eintrag)
{
    m_vorlageEintrag = eintrag;
    m_vorlageSteuerung = bindeVorlagenblatt(*this, m_auftrag);
}

QDialog* Auftragsdialog::vorlagenBlatt() const
{
    return m_vorlageSteuerung ? m_vorlageSteuerung->dialog() : nullptr;
}

void Auftragsdialog::schliesstVorschlaege(EmpfaengerFeld* feld)
{
    // Only the first registration installs the filter. A later field replaces the tracked one, and
    // the filter stays installed once.
    if (!m_vorschlaege)
        qApp->installEventFilter(this);
    m_vorschlaege = feld;
}

void Auftragsdialog::zeigeGeruest()
{
    const Auftragsmodell& m = *m_auftrag;
    m_kopf->setzeQuelle(m.kopfkonto());
    if (m_vorlageEintrag)
        m_vorlageEintrag->setEnabled(m.vollstaendig());
    m_fuss->setze(m.fusszeile());
    // Return presses the footer's right button only while the form offers saving alone. When the
    // bank action is shown, Return does nothing.
    setzeReturnKnopf(m.nurSpeichern() ? m_fuss->rechterKnopf() : nullptr);
}

bool Auftragsdialog::eventFilter(QObject* objekt, QEvent* event)
{
    // Only presses made while the suggestions are open count. The event then goes on to QDialog's
    // filter, so the click still acts.
    if (event->type() == QEvent::MouseButtonPress && m_vorschlaege && m_vorschlaege->offen()) {
        auto* w = qobject_cast<QWidget*>(objekt);
        if (w && w->window() == window() && !m_vorschlaege->inListe(w))
            m_vorschlaege->setzeOffen(false);
    }
    return QDialog::eventFilter(objekt, event);
}

void Auftragsdialog::showEvent(QShowEvent* event)
{
    // m_geoeffnet limits the filling and the focus to the first showing; later showings after a
    // hide skip them.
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
    // With any modifier other than keypad or Shift, such as Ctrl+Return, the key goes to QDialog
    // unchanged.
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
        // Return is accepted even when no button takes it, so QDialog's own handling of Return
        // never runs.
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
    if (!spalte || minimumHeight() == maximumHeight())
        return;
    spalte->activate();
    // A layout whose height depends on its width is asked for the height at the current width. Any
    // other layout gives its plain minimum height.
    const int hoehe
        = spalte->hasHeightForWidth() ? spalte->totalHeightForWidth(width()) : spalte->totalMinimumSize().height();
    setMinimumHeight(hoehe);
    if (height() < hoehe)
        resize(width(), hoehe);
}

void Auftragsdialog::escape()
{
    // With a form, schliesse runs the close action once and then closes the window through
    // schliessenGewuenscht.
    if (m_formular)
        m_formular->schliesse();
    else
        close();
}

} // namespace pq

#include "moc_Auftragsdialog.cpp"

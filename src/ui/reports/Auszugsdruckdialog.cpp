/*
 * Places a statement's preview beside the option panel and wires them together, so each option
 * change reaches the preview, which lays itself out anew. "Drucken …" opens the system print
 * dialog window-modally on top of this one. Only when that dialog is accepted is the preview's
 * current layout drawn on the shared printer, after which this dialog accepts itself.
 */
#include "ui/reports/Auszugsdruckdialog.h"

#include "ui/reports/AuszugDruckansicht.h"
#include "ui/reports/DruckZubehoer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace pq {

Auszugsdruckdialog::Auszugsdruckdialog(
    const KontoDruck::Auszug& auszug, QPrinter& drucker, Einstellungen& einstellungen, QWidget* parent)
    : QDialog(parent)
    , m_drucker(drucker)
{
    setWindowTitle(QStringLiteral("Drucken"));
    setObjectName(QStringLiteral("auszugsdruck"));
    m_vorschau = new AuszugDruckansicht(auszug, drucker, this);
    m_vorschau->setMinimumSize(420, 540);
    m_zubehoer = new DruckZubehoer(einstellungen, auszug.optionen, this);
    // The statement's options are the stored ones from now on, as every later change will be.
    m_zubehoer->setzeOptionen(auszug.optionen);
    // The panel calls back with each new option set; the preview ignores a set equal to the one it
    // already has.
    m_zubehoer->setzeGeaendert([this](const KontoDruck::Optionen& o) { m_vorschau->setzeOptionen(o); });

    auto* knoepfe = new QDialogButtonBox(this);
    m_abbrechen = knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_drucken = knoepfe->addButton(QStringLiteral("Drucken …"), QDialogButtonBox::AcceptRole);
    m_drucken->setDefault(true);
    m_drucken->setObjectName(QStringLiteral("drucken"));
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_drucken, &QPushButton::clicked, this, &Auszugsdruckdialog::waehleDrucker);

    auto* oben = new QHBoxLayout;
    oben->addWidget(m_vorschau, 1);
    oben->addWidget(m_zubehoer, 0, Qt::AlignTop);
    auto* spalte = new QVBoxLayout(this);
    spalte->addLayout(oben, 1);
    spalte->addWidget(knoepfe);
    resize(860, 700);
}

void Auszugsdruckdialog::waehleDrucker()
{
    // Shown with `open()`, so no nested event loop runs; with `WA_DeleteOnClose` the dialog frees
    // itself once closed.
    auto* auswahl = new QPrintDialog(&m_drucker, this);
    auswahl->setAttribute(Qt::WA_DeleteOnClose);
    auswahl->setWindowModality(Qt::WindowModal);
    auswahl->setOption(QAbstractPrintDialog::PrintToFile);
    auswahl->setOption(QAbstractPrintDialog::PrintPageRange);
    // The range is 1 to the page count of the layout at this moment, for example 1 to 3 for a
    // three-page statement.
    auswahl->setMinMax(1, m_vorschau->seitenzahl());
    auswahl->setFromTo(1, m_vorschau->seitenzahl());
    connect(auswahl, &QDialog::finished, this, [this](int ergebnis) {
        // A cancelled print dialog leaves this dialog open, so the options can still be changed.
        if (ergebnis != QDialog::Accepted)
            return;
        // Prints the same layout the preview shows, then closes this dialog as accepted.
        m_vorschau->druckeAuf(m_drucker);
        accept();
    });
    auswahl->open();
}

} // namespace pq

#include "moc_Auszugsdruckdialog.cpp"

/*
 * Builds the security tab: a password section whose button sets the model's sheet flag, then a
 * lock section. The lock section holds the biometric checkbox (placed only when available), the
 * minutes picker and a note, followed by an error line. A Blattsteuerung receives a getter for the
 * sheet flag, a reset for it and a factory for the password dialog, and it follows the model's
 * geaendert. User choices go to SicherheitModell, and geaendert runs zeige to copy the model's
 * values back with the widgets' signals blocked.
 */
#include "ui/setup/SicherheitTab.h"

#include "ui/common/Blattsteuerung.h"
#include "ui/setup/Formular.h"
#include "ui/setup/PasswortWechselView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {

SicherheitTab::SicherheitTab(SicherheitModell* modell, AccountStore& store, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    modell->setParent(this);
    QVBoxLayout* spalte = Formular::tabspalte(*this, false);

    auto* passwort = Formular::abschnitt({}, this);
    auto* pSpalte = new QVBoxLayout(passwort);
    auto* aussage = new QLabel(
        QStringLiteral("Pennyquill verschlüsselt Zugangsdaten, Kontostände und Umsätze auf der Festplatte."), passwort);
    aussage->setWordWrap(true);
    pSpalte->addWidget(aussage);
    auto* aendern = new QPushButton(QStringLiteral("Datenbank-Passwort ändern …"), passwort);
    aendern->setObjectName(QStringLiteral("passwortAendern"));
    pSpalte->addWidget(aendern, 0, Qt::AlignLeft);
    spalte->addWidget(passwort);

    auto* sperre = Formular::abschnitt({}, this);
    auto* form = new QFormLayout(sperre);
    // Keeps the picker at its natural width instead of stretching it across the section.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    m_touchID = new QCheckBox(QStringLiteral("Mit Touch ID entsperren"), sperre);
    m_touchID->setObjectName(QStringLiteral("touchID"));
    // A system without Touch ID shows neither the toggle nor a word of it.
    if (SicherheitModell::touchIDVerfuegbar())
        form->addRow(m_touchID);
    else
        m_touchID->hide();
    m_sperre = new QComboBox(sperre);
    m_sperre->setObjectName(QStringLiteral("sperre"));
    for (const auto& [minuten, text] : SicherheitModell::sperrzeiten())
        m_sperre->addItem(text, minuten);
    form->addRow(QStringLiteral("Sperren nach:"), m_sperre);
    form->addRow(Formular::notiz(QStringLiteral("Gezählt wird nur die Zeit ohne Bedienung von Pennyquill. Beim "
                                                "Ruhezustand und beim Bildschirmschoner wird sofort gesperrt."),
        sperre));
    spalte->addWidget(sperre);
    m_meldung = Formular::fehlerzeile(this, QStringLiteral("meldung"));
    spalte->addWidget(m_meldung);
    spalte->addStretch();

    m_blatt = new Blattsteuerung(
        *this, [modell] { return modell->zeigtPasswortwechsel(); },
        [modell] { modell->setzeZeigtPasswortwechsel(false); },
        [modell, &store](QWidget& eltern) -> QDialog* {
            return new PasswortWechselView(
                new PasswortWechselModell(store, [modell] { modell->setzeZeigtPasswortwechsel(false); }), &eltern);
        });
    m_blatt->folgt(modell, &SicherheitModell::geaendert);

    connect(aendern, &QPushButton::clicked, modell, [modell] { modell->setzeZeigtPasswortwechsel(true); });
    connect(m_touchID, &QCheckBox::toggled, modell, &SicherheitModell::setzeTouchID);
    // activated fires only on a user choice, not on setCurrentIndex, and the item's data supplies
    // the minutes.
    connect(m_sperre, &QComboBox::activated, this,
        [this](int index) { m_modell->setzeSperreNachMinuten(m_sperre->itemData(index).toInt()); });
    connect(modell, &SicherheitModell::geaendert, this, &SicherheitTab::zeige);
    zeige();
}

void SicherheitTab::zeige()
{
    // Both blockers hold until the end of zeige, so mirroring the model does not call setzeTouchID
    // or report a choice.
    const QSignalBlocker a(m_touchID), b(m_sperre);
    m_touchID->setEnabled(SicherheitModell::touchIDVerfuegbar());
    m_touchID->setChecked(m_modell->touchID());
    // findData returns -1 when the stored minutes are not among the choices, which leaves the
    // picker with no selection.
    m_sperre->setCurrentIndex(m_sperre->findData(m_modell->sperreNachMinuten()));
    // The error line shows only while the model holds a message from a failed switch-on.
    m_meldung->setVisible(m_modell->meldung().has_value());
    m_meldung->setText(m_modell->meldung().value_or(QString()));
}

} // namespace pq

#include "moc_SicherheitTab.cpp"

/*
 * Builds the log settings tab in three sections and binds it to a ProtokollTabModell, which it
 * reparents. The first section holds the on/off switch with its explanation, the second the
 * warning with an icon, and the third the folder, size, show and delete buttons and a footnote.
 * Clicks and toggles go straight to the model. The model's geaendert signal, which also fires on
 * store phase changes, runs zeige to copy the model's state back into the widgets.
 */
#include "ui/setup/ProtokollTab.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"
#include "ui/setup/Formular.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pq {

ProtokollTab::ProtokollTab(ProtokollTabModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    modell->setParent(this);
    QVBoxLayout* spalte = Formular::tabspalte(*this, false);

    auto* schalter = Formular::abschnitt({}, this);
    auto* sSpalte = new QVBoxLayout(schalter);
    m_aktiv = new QCheckBox(QStringLiteral("Protokoll mitschreiben"), schalter);
    m_aktiv->setObjectName(QStringLiteral("aktiv"));
    sSpalte->addWidget(m_aktiv);
    sSpalte->addWidget(Formular::notiz(ProtokollTabModell::erklaerung(), schalter));
    spalte->addWidget(schalter);

    auto* warnung = Formular::abschnitt({}, this);
    auto* wZeile = new QHBoxLayout(warnung);
    auto* auge = new QLabel(warnung);
    // The icon is drawn 20 pixels in size, in the colour Design::achtungText chooses for this
    // section.
    auge->setPixmap(
        Symbolbild::pixmap(QStringLiteral("eye.trianglebadge.exclamationmark"), 20, Design::achtungText(*warnung)));
    // AlignTop keeps the icon level with the first line of the wrapping text. Stretch factor 1
    // gives the text all the remaining width.
    wZeile->addWidget(auge, 0, Qt::AlignTop);
    wZeile->addWidget(Formular::klein(ProtokollTabModell::warnung(), warnung), 1);
    spalte->addWidget(warnung);

    auto* dateien = Formular::abschnitt({}, this);
    auto* form = new QFormLayout(dateien);
    m_ordner = Formular::pfadzeile(dateien, QStringLiteral("ordner"));
    form->addRow(QStringLiteral("Ordner:"), m_ordner);
    m_groesse = new QLabel(dateien);
    m_groesse->setObjectName(QStringLiteral("groesse"));
    form->addRow(QStringLiteral("Größe:"), m_groesse);
    auto* knoepfe = new QHBoxLayout;
    m_zeigen = new QPushButton(QStringLiteral("Im Dateimanager zeigen"), dateien);
    m_zeigen->setObjectName(QStringLiteral("zeigen"));
    m_loeschen = new QPushButton(QStringLiteral("Protokoll löschen"), dateien);
    m_loeschen->setObjectName(QStringLiteral("loeschen"));
    knoepfe->addWidget(m_zeigen);
    knoepfe->addWidget(m_loeschen);
    knoepfe->addStretch();
    // A row with only a layout spans both form columns, so the buttons start at the left edge
    // under the captions.
    form->addRow(knoepfe);
    QLabel* fuss = Formular::notiz(ProtokollTabModell::fussnote(), dateien);
    Design::alsHinweis(*fuss);
    form->addRow(fuss);
    spalte->addWidget(dateien);
    // The trailing stretch pushes the three sections to the top when the tab is taller than its
    // content.
    spalte->addStretch();

    // toggled also fires on programmatic setChecked, which is why zeige blocks the checkbox's
    // signals.
    connect(m_aktiv, &QCheckBox::toggled, modell, &ProtokollTabModell::setzeAktiv);
    connect(m_zeigen, &QPushButton::clicked, modell, &ProtokollTabModell::zeigen);
    connect(m_loeschen, &QPushButton::clicked, modell, &ProtokollTabModell::loeschen);
    connect(modell, &ProtokollTabModell::geaendert, this, &ProtokollTab::zeige);
    zeige();
}

void ProtokollTab::zeige()
{
    // The blocker silences m_aktiv until the end of zeige, so mirroring the model's value is not
    // reported back as a user toggle.
    const QSignalBlocker stumm(m_aktiv);
    m_aktiv->setChecked(m_modell->aktiv());
    Formular::zeigePfad(*m_ordner, m_modell->ordner());
    m_groesse->setText(m_modell->groesse());
    // Both buttons share one condition: they are enabled together only while the store is unlocked
    // and a day file exists.
    const bool aktiv = m_modell->dateienAktiv();
    m_zeigen->setEnabled(aktiv);
    m_loeschen->setEnabled(aktiv);
}

} // namespace pq

#include "moc_ProtokollTab.cpp"

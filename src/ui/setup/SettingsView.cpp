/*
 * Builds the content of the settings window: a tab widget with five tabs, each a view over a fresh
 * model built from the shared Dienste references. Each tab takes its model as a child, and addTab
 * makes the tab widget the tab's parent, so everything is deleted with this view. The only
 * cross-tab behaviour is that switching to the Allgemein tab calls its model's gezeigt.
 */
#include "ui/setup/SettingsView.h"

#include "ui/setup/AllgemeinTab.h"
#include "ui/setup/DatenbankTab.h"
#include "ui/setup/FarbenTab.h"
#include "ui/setup/ProtokollTab.h"
#include "ui/setup/SicherheitTab.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace pq {

SettingsView::SettingsView(const Dienste& d, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("einstellungen"));
    setMinimumSize(720, 440);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(16, 16, 16, 16);
    m_reiter = new QTabWidget(this);
    m_reiter->setObjectName(QStringLiteral("reiter"));
    // Keeps the framed tab look rather than the flat document style.
    m_reiter->setDocumentMode(false);
    m_reiter->addTab(
        new AllgemeinTab(new AllgemeinModell(d.einstellungen, d.store, d.meldungen)), QStringLiteral("Allgemein"));
    m_reiter->addTab(
        new SicherheitTab(new SicherheitModell(d.einstellungen, d.store), d.store), QStringLiteral("Sicherheit"));
    m_reiter->addTab(new DatenbankTab(new DatenbankModell(d.einstellungen, d.store, d.arbeitsplatz), d.store,
                         d.einstellungen, d.arbeitsplatz),
        QStringLiteral("Datenbank"));
    m_reiter->addTab(
        new ProtokollTab(new ProtokollTabModell(d.protokoll, d.arbeitsplatz, d.store)), QStringLiteral("Protokoll"));
    m_reiter->addTab(new FarbenTab(new FarbenModell(d.einstellungen)), QStringLiteral("Farben"));
    spalte->addWidget(m_reiter);
    // The connection is made after all addTab calls, so it sees only later switches, not the tab
    // that is current at construction. qobject_cast yields null for every other tab, so only
    // Allgemein reacts.
    connect(m_reiter, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* allgemein = qobject_cast<AllgemeinTab*>(m_reiter->widget(index)))
            allgemein->modell()->gezeigt();
    });
}

} // namespace pq

#include "moc_SettingsView.cpp"

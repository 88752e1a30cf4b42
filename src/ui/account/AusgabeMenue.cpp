/*
 * Builds the output menu button. Each entry either raises a UIState flag or reads and writes print
 * settings in Einstellungen. The print submenu is built only when both the print action and the
 * settings are given, and its ticks are reloaded from the settings each time it opens.
 */
#include "ui/account/AusgabeMenue.h"

#include "app/UIState.h"
#include "platform/Einstellungen.h"
#include "ui/common/Symbolbild.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace pq {

AusgabeMenue::AusgabeMenue(UIState& ui, QAction* umsaetzeDrucken, Einstellungen* einstellungen, QWidget* parent)
    : Menueknopf(parent)
{
    setObjectName(QStringLiteral("ausgabemenue"));
    setIcon(QIcon(Symbolbild::pixmap(QStringLiteral("square.and.arrow.up"), 16, palette().color(QPalette::Text))));
    setToolTip(QStringLiteral("Drucken, importieren und exportieren"));
    setAccessibleName(toolTip());
    setPopupMode(QToolButton::InstantPopup);
    auto* menue = new QMenu(this);
    // The lambdas capture this pointer by value. Each is connected with the button as its context,
    // so the connections end with the button.
    UIState* u = &ui;
    menue->addAction(QStringLiteral("Konten drucken …"), this, [u] { u->setzeZeigeKontenbericht(true); });
    menue->addAction(QStringLiteral("Kategorien drucken …"), this, [u] { u->setzeZeigeKategorienbericht(true); });
    if (umsaetzeDrucken && einstellungen) {
        menue->addSeparator();
        menue->addAction(umsaetzeDrucken);
        QMenu* was = menue->addMenu(QStringLiteral("Was gedruckt wird"));
        was->setObjectName(QStringLiteral("wasGedrucktWird"));
        Einstellungen* e = einstellungen;
        // Each pair is a boolean settings key and its menu text; one checkable entry is made per
        // pair.
        const QList<std::pair<const char*, QString>> schalter {
            { "druckKategorien", QStringLiteral("Kategorienamen drucken") },
            { "druckSummen", QStringLiteral("Summe der Ein- und Ausgänge") },
            { "druckKontostand", QStringLiteral("Aktuellen Kontostand drucken") },
            { "druckTagessaldo", QStringLiteral("Tagessaldo drucken") },
            { "druckNachKonto", QStringLiteral("Umsätze nach Konto gruppieren") },
            { "druckZweckKurz", QStringLiteral("Nur erste Zeile des Verwendungszwecks") },
        };
        for (const auto& [schluessel, text] : schalter) {
            QAction* a = was->addAction(text);
            a->setCheckable(true);
            const QString key = QString::fromLatin1(schluessel);
            // Reloading on each opening shows changes made elsewhere. When a tick changes here,
            // the toggled handler below writes the same value straight back.
            connect(was, &QMenu::aboutToShow, a, [a, e, key] { a->setChecked(e->wahrheitswert(key)); });
            connect(a, &QAction::toggled, this, [e, key](bool an) { e->setzen(key, an); });
        }
        was->addSeparator();
        was->addSection(QStringLiteral("Reihenfolge"));
        // The group is exclusive, so only one of the two order entries can be ticked.
        auto* gruppe = new QActionGroup(was);
        // Both entries share the single setting "druckNeuesteZuerst": true ticks the first entry
        // and false ticks the second.
        for (const bool neueste : { true, false }) {
            QAction* a = was->addAction(
                neueste ? QStringLiteral("Neueste Umsätze zuerst") : QStringLiteral("Älteste Umsätze zuerst"));
            a->setCheckable(true);
            gruppe->addAction(a);
            connect(was, &QMenu::aboutToShow, a,
                [a, e, neueste] { a->setChecked(e->wahrheitswert(QStringLiteral("druckNeuesteZuerst")) == neueste); });
            // triggered fires only on a user choice, never on setChecked, so the refresh above
            // never writes this setting.
            connect(a, &QAction::triggered, this,
                [e, neueste] { e->setzen(QStringLiteral("druckNeuesteZuerst"), neueste); });
        }
    }
    menue->addSeparator();
    menue->addAction(QStringLiteral("Umsätze importieren …"), this, [u] { u->setzeZeigeImport(true); });
    menue->addAction(QStringLiteral("Umsätze exportieren …"), this, [u] { u->setzeZeigeExport(true); });
    setMenu(menue);
}

} // namespace pq

#include "moc_AusgabeMenue.cpp"

#pragma once

#include "ui/common/Menueintrag.h"
#include "ui/sidebar/Kontoaktionen.h"
#include "ui/sidebar/SidebarItem.h"
#include "ui/sidebar/SidebarModell.h"
#include "ui/sidebar/Vorlagenaktionen.h"

#include <QWidget>
#include <functional>
#include <optional>

class QTreeView;

namespace pq {

class Einstellungen;

// The left column of the main window: the sidebar's rows in one tree on a card. The main window
// owns the selection: the sidebar reports the rows the user chooses (`gewaehlt`) and shows the
// selection it is given; a selection whose row is gone stays the main window's. The "Kategorien"
// section opens as the user left it ("sidebarKategorienOffen").
class SidebarView : public QWidget
{
    Q_OBJECT

public:
    static QString kategorienOffenSchluessel() { return QStringLiteral("sidebarKategorienOffen"); }

    explicit SidebarView(Einstellungen& einstellungen, QWidget* parent = nullptr);

    SidebarModell& modell() { return m_modell; }
    QTreeView* baum() const { return m_baum; }

    void setzeEingaben(const SidebarModell::Eingaben& eingaben);
    void setzeAktionen(Kontoaktionen aktionen, Bearbeitungsaktionen bearbeiten);
    // The template tree's actions: its menus, the button "Ordner anlegen …" and drops.
    void setzeVorlagenaktionen(Vorlagenaktionen aktionen);
    // Either may be empty; the statements rows' menu then leaves its entry out.
    void setzeAuszugsaktionen(
        std::function<void()> einstellungen, std::function<void(const std::optional<BankAccount>&)> imDateimanager);

    const std::optional<SidebarItem>& auswahl() const { return m_auswahl; }
    // Shows the main window's selection; no signal.
    void setzeAuswahl(const std::optional<SidebarItem>& item);

    // The context menu of a row as data (empty for rows without one).
    QList<Menueintrag> menue(const QModelIndex& index) const;

Q_SIGNALS:
    // The user chose a row.
    void gewaehlt(const pq::SidebarItem& item);

private:
    void zeigeAuswahl();
    void eingefuegt(const QModelIndex& eltern, int erste, int letzte);
    void zeigeMenue(const QPoint& punkt);

    Einstellungen& m_einstellungen;
    SidebarModell m_modell;
    QTreeView* m_baum;
    Kontoaktionen m_aktionen;
    Bearbeitungsaktionen m_bearbeiten;
    Vorlagenaktionen m_vorlagenaktionen;
    std::function<void()> m_auszugsEinstellungen;
    std::function<void(const std::optional<BankAccount>&)> m_imDateimanager;
    std::optional<SidebarItem> m_auswahl;
    bool m_zeigt = false;
};

} // namespace pq

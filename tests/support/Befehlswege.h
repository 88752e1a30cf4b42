#pragma once

// The commands of the composed program, walked alike by the tests that give every command.

#include "app/Menubefehle.h"
#include "ui/main/ContentView.h"
#include "ui/main/Hauptbereich.h"
#include "ui/main/Hauptfenster.h"
#include "ui/main/Hauptzustand.h"
#include "ui/main/Menuleiste.h"
#include "ui/main/Programm.h"
#include "ui/sidebar/SidebarView.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <optional>

namespace pq::test {

// One way to give a command: its name, which finds it again in a fresh program, and how to run
// it in a program (false: not there or not enabled in this state).
struct Befehlsweg
{
    QString name;
    std::function<bool(Programm&)> ausloesen;
};

inline Hauptbereich& befehlsbereich(Programm& p)
{
    return *p.hauptfenster().inhalt()->inhalt();
}

// Finds the toolbar command of that name ("Werkzeugleiste › …", a button's menu entry or a
// plain button) and runs it when `ausfuehren`; false when it is not there or not enabled.
inline bool werkzeugbefehl(Programm& p, const QString& name, bool ausfuehren)
{
    QToolBar* leiste = befehlsbereich(p).werkzeuge();
    if (!leiste)
        return false;
    for (QAction* a : leiste->actions()) {
        QWidget* w = leiste->widgetForAction(a);
        if (!a->isVisible() || !a->isEnabled() || (w && !w->isVisible()))
            continue;
        auto* knopf = qobject_cast<QToolButton*>(w);
        if (knopf && knopf->menu()) {
            for (QAction* e : knopf->menu()->actions()) {
                if (!e->isSeparator() && e->isEnabled() && !e->menu()
                    && QStringLiteral("Werkzeugleiste › ") + e->text() == name) {
                    if (ausfuehren)
                        e->trigger();
                    return true;
                }
            }
            continue;
        }
        if (QStringLiteral("Werkzeugleiste › ") + (a->text().isEmpty() ? a->toolTip() : a->text()) == name) {
            if (ausfuehren)
                a->trigger();
            return true;
        }
    }
    return false;
}

// Every command the program offers in its present state: the enabled entries of the menu bar
// ("Menü › Titel") and of the category submenu, the toolbar's buttons and their menus, the named
// buttons of the page shown in the main window, and the selected sidebar row's context menu
// with its submenus.
inline QList<Befehlsweg> befehlswege(Programm& p)
{
    QList<Befehlsweg> wege;
    Menuleiste& menues = *p.hauptfenster().menues();
    for (const Menubefehle::Eintrag& e : Menubefehle::eintraege()) {
        if (e.befehl == Menubefehle::Befehl::kategorieZuweisen)
            continue; // a submenu; its entries are below
        QAction* a = menues.aktion(e.befehl);
        if (!a || !a->isEnabled())
            continue;
        const Menubefehle::Befehl befehl = e.befehl;
        wege.append({ e.menue + QStringLiteral(" › ") + e.titel, [befehl](Programm& q) {
                         QAction* b = q.hauptfenster().menues()->aktion(befehl);
                         if (!b || !b->isEnabled())
                             return false;
                         b->trigger();
                         return true;
                     } });
    }
    if (QAction* zuweisen = menues.aktion(Menubefehle::Befehl::kategorieZuweisen);
        zuweisen && zuweisen->isEnabled() && menues.kategorieMenue()) {
        QMenu* menue = menues.kategorieMenue();
        Q_EMIT menue->aboutToShow();
        for (QAction* a : menue->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = a->text();
            wege.append({ QStringLiteral("Kategorie zuweisen › ") + text, [text](Programm& q) {
                             QMenu* m = q.hauptfenster().menues()->kategorieMenue();
                             Q_EMIT m->aboutToShow();
                             for (QAction* b : m->actions()) {
                                 if (b->text() == text && b->isEnabled()) {
                                     b->trigger();
                                     return true;
                                 }
                             }
                             return false;
                         } });
        }
    }
    Hauptbereich& bereich = befehlsbereich(p);
    if (QToolBar* leiste = bereich.werkzeuge()) {
        for (QAction* a : leiste->actions()) {
            QWidget* w = leiste->widgetForAction(a);
            if (!a->isVisible() || !a->isEnabled() || (w && !w->isVisible()) || a->isSeparator())
                continue;
            auto* knopf = qobject_cast<QToolButton*>(w);
            QStringList namen;
            if (knopf && knopf->menu()) {
                for (QAction* e : knopf->menu()->actions()) {
                    if (!e->isSeparator() && e->isEnabled() && !e->menu())
                        namen.append(QStringLiteral("Werkzeugleiste › ") + e->text());
                }
            } else if (!w || qobject_cast<QToolButton*>(w)) {
                namen.append(QStringLiteral("Werkzeugleiste › ") + (a->text().isEmpty() ? a->toolTip() : a->text()));
            }
            for (const QString& name : namen)
                wege.append({ name, [name](Programm& q) { return werkzeugbefehl(q, name, true); } });
        }
    }
    // The buttons of the page shown (the empty start page among them).
    for (QPushButton* knopf : bereich.findChildren<QPushButton*>()) {
        if (!knopf->isVisible() || !knopf->isEnabled() || knopf->objectName().isEmpty()
            || knopf->window() != &p.hauptfenster())
            continue;
        const QString objekt = knopf->objectName();
        wege.append({ QStringLiteral("Knopf › ") + knopf->text() + QStringLiteral(" (") + objekt + QLatin1Char(')'),
            [objekt](Programm& q) {
                for (QPushButton* b : befehlsbereich(q).findChildren<QPushButton*>(objekt)) {
                    if (b->isVisible() && b->isEnabled()) {
                        b->click();
                        return true;
                    }
                }
                return false;
            } });
    }
    SidebarView* seitenleiste = bereich.seitenleiste();
    if (const std::optional<SidebarItem> auswahl = bereich.zustand().selection(); seitenleiste && auswahl) {
        std::function<void(const QList<Menueintrag>&, const QString&)> sammle;
        sammle = [&](const QList<Menueintrag>& menue, const QString& pfad) {
            for (const Menueintrag& e : menue) {
                if (e.art == Menueintrag::Art::aktion && e.aktiv) {
                    const QString name = pfad + e.text;
                    wege.append({ QStringLiteral("Zeilenmenü › ") + name, [name](Programm& q) {
                                     SidebarView* l = befehlsbereich(q).seitenleiste();
                                     const auto item = befehlsbereich(q).zustand().selection();
                                     if (!item)
                                         return false;
                                     std::function<bool(const QList<Menueintrag>&, const QString&)> finde;
                                     finde = [&](const QList<Menueintrag>& m, const QString& pf) {
                                         for (const Menueintrag& f : m) {
                                             if (f.art == Menueintrag::Art::aktion && f.aktiv && pf + f.text == name) {
                                                 f.aktion();
                                                 return true;
                                             }
                                             if (finde(f.eintraege, pf + f.text + QStringLiteral(" › ")))
                                                 return true;
                                         }
                                         return false;
                                     };
                                     return finde(l->menue(l->modell().index(*item)), QString());
                                 } });
                }
                sammle(e.eintraege, pfad + e.text + QStringLiteral(" › "));
            }
        };
        sammle(seitenleiste->menue(seitenleiste->modell().index(*auswahl)), QString());
    }
    return wege;
}

} // namespace pq::test

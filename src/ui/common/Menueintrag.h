#pragma once

#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace pq {

// One entry of a context menu as data, so the menus can be built and checked without widgets:
// a separator, an action (enabled or not, destructive or not) or a submenu.
struct Menueintrag
{
    enum class Art { aktion, trenner, untermenue };

    Art art = Art::aktion;
    QString text;
    bool aktiv = true;
    bool destruktiv = false;
    QList<Menueintrag> eintraege; // the submenu's entries
    std::function<void()> aktion;

    static Menueintrag trenner() { return { Art::trenner, {}, true, false, {}, {} }; }
    static Menueintrag knopf(QString text, std::function<void()> aktion, bool aktiv = true, bool destruktiv = false)
    {
        return { Art::aktion, std::move(text), aktiv, destruktiv, {}, std::move(aktion) };
    }
    static Menueintrag unter(QString text, QList<Menueintrag> eintraege)
    {
        return { Art::untermenue, std::move(text), true, false, std::move(eintraege), {} };
    }
};

// Builds the menu for `eintraege` as a child of `eltern`; an empty list gives an empty menu.
// A destructive entry carries the property "destruktiv", which tests and styles read.
QMenu* baueMenue(const QList<Menueintrag>& eintraege, QWidget* eltern);

} // namespace pq

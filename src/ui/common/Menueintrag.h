#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace pq {

// The icon of a menu entry: a symbol name drawn through `Symbolbild`, tinted in `farbe`.
struct Menuesymbol
{
    QString name;
    QColor farbe;

    bool operator==(const Menuesymbol&) const = default;
};

// One entry of a context menu as data, so the menus can be built and checked without widgets:
// a separator, an action (enabled or not, destructive or not, with or without an icon) or a submenu.
struct Menueintrag
{
    enum class Art { aktion, trenner, untermenue };

    Art art = Art::aktion;
    QString text;
    bool aktiv = true;
    bool destruktiv = false;
    QList<Menueintrag> eintraege; // the submenu's entries
    std::function<void()> aktion;
    std::optional<Menuesymbol> symbol;

    static Menueintrag trenner() { return { Art::trenner, {}, true, false, {}, {} }; }
    static Menueintrag knopf(QString text, std::function<void()> aktion, bool aktiv = true, bool destruktiv = false)
    {
        return { Art::aktion, std::move(text), aktiv, destruktiv, {}, std::move(aktion), {} };
    }
    static Menueintrag unter(QString text, QList<Menueintrag> eintraege)
    {
        return { Art::untermenue, std::move(text), true, false, std::move(eintraege), {}, {} };
    }
    // This entry with `symbol` as its icon.
    Menueintrag mitSymbol(QString name, QColor farbe) &&
    {
        symbol = Menuesymbol { std::move(name), std::move(farbe) };
        return std::move(*this);
    }
};

// Builds the menu for `eintraege` as a child of `eltern`; an empty list gives an empty menu.
// A destructive entry carries the property "destruktiv", which tests and styles read; an entry's
// symbol becomes its action's icon at the menu's small icon size.
QMenu* baueMenue(const QList<Menueintrag>& eintraege, QWidget* eltern);

} // namespace pq

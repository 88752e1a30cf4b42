#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace pq {

// The selection of the main window: which row of the sidebar is chosen, and so which page the
// detail area shows. Equal when case and payload are equal; never stored.
struct SidebarItem
{
    enum class Art {
        account,
        gruppe,
        category,
        ausgangskorb,
        geplant,
        vorlage,
        kategorien,
        unkategorisiert,
        kontoauszuege,
        kontoauszuegeFuer,
    };

    Art art = Art::ausgangskorb;
    // The account, group, category or template id (a template's UUID as upper-case text);
    // empty for the cases without payload.
    QString id;

    bool operator==(const SidebarItem&) const = default;

    static SidebarItem account(QString id) { return { Art::account, std::move(id) }; }
    static SidebarItem gruppe(QString id) { return { Art::gruppe, std::move(id) }; }
    static SidebarItem category(QString id) { return { Art::category, std::move(id) }; }
    static SidebarItem vorlage(QString id) { return { Art::vorlage, std::move(id) }; }
    static SidebarItem kontoauszuegeFuer(QString id) { return { Art::kontoauszuegeFuer, std::move(id) }; }
    static SidebarItem nur(Art art) { return { art, {} }; }
};

inline size_t qHash(const SidebarItem& item, size_t seed = 0)
{
    return qHashMulti(seed, int(item.art), item.id);
}

} // namespace pq

Q_DECLARE_METATYPE(pq::SidebarItem)

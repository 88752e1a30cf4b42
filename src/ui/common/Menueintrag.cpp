/*
 * Turns a tree of Menueintrag values into a QMenu. baueMenue creates the menu, and fuelle walks
 * each list in order, adding separators and actions and recursing into submenus that addMenu
 * parents to the menu above.
 */
#include "ui/common/Menueintrag.h"

#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace pq {
namespace {

void fuelle(QMenu& menue, const QList<Menueintrag>& eintraege)
{
    for (const Menueintrag& e : eintraege) {
        switch (e.art) {
        case Menueintrag::Art::trenner:
            menue.addSeparator();
            break;
        case Menueintrag::Art::untermenue: {
            QMenu* unter = menue.addMenu(e.text);
            // The recursion follows the nesting of the data, however deep it goes.
            fuelle(*unter, e.eintraege);
            break;
        }
        case Menueintrag::Art::aktion: {
            // The text is the user's own where it names a group: never a mnemonic.
            QString text = e.text;
            // Doubling each ampersand makes Qt show it literally. For example, "A&B" becomes
            // "A&&B" and is displayed as "A&B" with no underlined shortcut.
            text.replace(u'&', QStringLiteral("&&"));
            QAction* aktion = menue.addAction(text);
            aktion->setEnabled(e.aktiv);
            aktion->setProperty("destruktiv", e.destruktiv);
            if (e.symbol) {
                // The icon size comes from the menu's own style, so these icons match the menu's
                // other small icons.
                const int groesse = menue.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menue);
                aktion->setIcon(QIcon(Symbolbild::pixmap(e.symbol->name, groesse, e.symbol->farbe)));
            }
            if (e.aktion)
                QObject::connect(aktion, &QAction::triggered, &menue, [f = e.aktion] { f(); });
            break;
        }
        }
    }
}

} // namespace

QMenu* baueMenue(const QList<Menueintrag>& eintraege, QWidget* eltern)
{
    auto* menue = new QMenu(eltern);
    fuelle(*menue, eintraege);
    return menue;
}

} // namespace pq

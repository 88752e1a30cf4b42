#pragma once

#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"
#include "ui/common/Menueintrag.h"
#include "ui/sidebar/SidebarModell.h"
#include "ui/sidebar/Vorlagenaktionen.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class QMimeData;

namespace pq {

// The template tree under the sidebar's "Vorlagen": its rows, menus, move targets and drops, as
// pure functions of the store's two lists and the actions.
namespace VorlagenZweig {

QString ordnerSchluessel(const QString& id);
QString knopfSchluessel();

// The levels of the previous drawing, kept between drawings so that unchanged levels are
// handed on as the same lists. A level counts as unchanged while its rows show the same: a
// reused row may then hold an older value of its template (say, another amount), so whoever
// acts on a row looks the template up by its id in the current input.
struct Vorrat
{
    struct Ebene
    {
        QList<Vorlagenordner> ordner; // in the store's order
        QList<Vorlage> vorlagen;
        QList<SidebarModell::Knoten> zeilen;
    };
    QHash<QString, Ebene> ebenen;
};

// The rows of the whole tree: on every level the folders sorted by name, then the templates
// sorted by name; on the top level the button "Ordner anlegen …" when there is anything at all.
// Folders whose parent chain never reaches the top level (gaps, cycles) are not shown; of two
// entries with one id the first counts. With `vorrat`, unchanged levels are reused from it and
// it is replaced by this drawing's levels.
QList<SidebarModell::Knoten> zeilen(
    const QList<Vorlage>& vorlagen, const QList<Vorlagenordner>& ordner, Vorrat* vorrat = nullptr);
QList<SidebarModell::Knoten> zeilen(const SidebarModell::Eingaben& eingaben);
// `zeilen` with a cache of its own, as the model's default template branch.
SidebarModell::Vorlagenzweig mitVorrat();

// The help text of a template row.
QString vorlagenhilfe(const Vorlage& vorlage);
// The path shown for a folder in the move submenu.
QString pfad(const QString& ordnerID, const QList<Vorlagenordner>& ordner);

// The submenu "Verschieben nach" for a folder (`ordnerID`) or a template (`vorlageID`).
QList<Menueintrag> verschiebeMenue(const std::optional<QString>& ordnerID, const std::optional<QString>& vorlageID,
    const QList<Vorlagenordner>& ordner, const Vorlagenaktionen& aktionen);
QList<Menueintrag> ordnermenue(const Vorlagenordner& ordner, const QList<Vorlage>& vorlagen,
    const QList<Vorlagenordner>& alleOrdner, const Vorlagenaktionen& aktionen);
QList<Menueintrag> vorlagenmenue(
    const Vorlage& vorlage, const QList<Vorlagenordner>& alleOrdner, const Vorlagenaktionen& aktionen);

// What a drag carries: the id as plain text.
QMimeData* ziehdaten(const QString& id);
// The dragged id of a drop: the first line of the plain text when it is a UUID, else none.
std::optional<QString> gezogeneID(const QMimeData* daten);
// A drop onto `ziel`: calls `ziehen` and reports true, or refuses (false) without calling.
bool ablegen(const QMimeData* daten, const std::optional<QString>& ziel, const Vorlagenaktionen& aktionen);

} // namespace VorlagenZweig
} // namespace pq

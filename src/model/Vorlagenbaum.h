#pragma once

#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace pq {

// The tree questions on the flat lists of template folders and templates. Total on dangling
// and cyclic parent references.
namespace Vorlagenbaum {

// The folders directly in `in` (absent = top level), sorted by name, case-insensitive
// in the user's locale; equal names keep their list order.
QList<Vorlagenordner> ordner(const std::optional<QString>& in, const QList<Vorlagenordner>& aus);
// The templates directly in `in`, sorted the same way.
QList<Vorlage> vorlagen(const std::optional<QString>& in, const QList<Vorlage>& aus);
// The ids of every folder below `von`.
QSet<QString> nachkommen(const QString& von, const QList<Vorlagenordner>& aus);
// Whether the folder may move under `nach` (absent = top level): never into itself or below itself.
bool darfVerschieben(const QString& ordnerID, const std::optional<QString>& nach, const QList<Vorlagenordner>& aus);

struct Rest
{
    QList<Vorlagenordner> ordner;
    QList<Vorlage> vorlagen;

    bool operator==(const Rest&) const = default;
};
// What remains when the folder is deleted with everything below it and the templates inside.
Rest entfernen(const QString& ordnerID, const QList<Vorlagenordner>& ordner, const QList<Vorlage>& vorlagen);

// The folders from the top level down to `zu` (itself last), at most 64.
QList<Vorlagenordner> pfad(const std::optional<QString>& zu, const QList<Vorlagenordner>& aus);
// The names of `pfad`, joined by " › ".
QString pfadText(const std::optional<QString>& zu, const QList<Vorlagenordner>& aus);

} // namespace Vorlagenbaum

} // namespace pq

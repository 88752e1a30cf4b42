/*
 * Answers tree questions over flat lists of folders linked by elternID: listing one level,
 * collecting descendants, checking a move, removing a subtree and building a path. The input lists
 * are never changed; each result is a new list, set or string. Every walk ends on dangling or
 * cyclic parent references.
 */
#include "model/Vorlagenbaum.h"

#include "model/Lokalisierung.h"

#include <algorithm>

namespace pq {

namespace Vorlagenbaum {

namespace {

constexpr qsizetype hoechstePfadlaenge = 64;

template <class T> QList<T> nachNameSortiert(QList<T> liste)
{
    // The sort is stable, so folders or templates with equal names keep their list order.
    std::stable_sort(liste.begin(), liste.end(),
        [](const T& a, const T& b) { return Lokalisierung::vergleiche(a.name, b.name) < 0; });
    return liste;
}

} // namespace

QList<Vorlagenordner> ordner(const std::optional<QString>& in, const QList<Vorlagenordner>& aus)
{
    QList<Vorlagenordner> treffer;
    for (const Vorlagenordner& o : aus) {
        if (o.elternID == in)
            treffer.append(o);
    }
    return nachNameSortiert(std::move(treffer));
}

QList<Vorlage> vorlagen(const std::optional<QString>& in, const QList<Vorlage>& aus)
{
    QList<Vorlage> treffer;
    for (const Vorlage& v : aus) {
        if (v.ordnerID == in)
            treffer.append(v);
    }
    return nachNameSortiert(std::move(treffer));
}

QSet<QString> nachkommen(const QString& von, const QList<Vorlagenordner>& aus)
{
    QSet<QString> ergebnis;
    QList<QString> arbeit { von };
    while (!arbeit.isEmpty()) {
        const QString aktuell = arbeit.takeLast();
        for (const Vorlagenordner& o : aus) {
            // Skipping ids already collected ends the walk on cycles. In a cycle, von itself is
            // collected too: with A under B and B under A, the result for A is {B, A}.
            if (o.elternID == aktuell && !ergebnis.contains(o.id)) {
                ergebnis.insert(o.id);
                arbeit.append(o.id);
            }
        }
    }
    return ergebnis;
}

bool darfVerschieben(const QString& ordnerID, const std::optional<QString>& nach, const QList<Vorlagenordner>& aus)
{
    if (!nach)
        return true;
    if (*nach == ordnerID)
        return false;
    // A target below the folder would make the folder its own ancestor.
    return !nachkommen(ordnerID, aus).contains(*nach);
}

Rest entfernen(const QString& ordnerID, const QList<Vorlagenordner>& ordner, const QList<Vorlage>& vorlagen)
{
    QSet<QString> weg = nachkommen(ordnerID, ordner);
    weg.insert(ordnerID);
    Rest rest;
    for (const Vorlagenordner& o : ordner) {
        if (!weg.contains(o.id))
            rest.ordner.append(o);
    }
    for (const Vorlage& v : vorlagen) {
        // Templates at the top level are always kept; any other template is kept only when its
        // folder survives.
        if (!v.ordnerID || !weg.contains(*v.ordnerID))
            rest.vorlagen.append(v);
    }
    return rest;
}

QList<Vorlagenordner> pfad(const std::optional<QString>& zu, const QList<Vorlagenordner>& aus)
{
    QList<Vorlagenordner> ergebnis;
    std::optional<QString> aktuell = zu;
    // The cap ends the walk on cyclic parent references.
    while (aktuell && ergebnis.size() < hoechstePfadlaenge) {
        const auto it
            = std::find_if(aus.cbegin(), aus.cend(), [&](const Vorlagenordner& o) { return o.id == *aktuell; });
        // A parent id that names no folder ends the walk, so the path then starts below the
        // missing folder.
        if (it == aus.cend())
            break;
        // Prepending while climbing leaves the top-level folder first and `zu` last.
        ergebnis.prepend(*it);
        aktuell = it->elternID;
    }
    return ergebnis;
}

QString pfadText(const std::optional<QString>& zu, const QList<Vorlagenordner>& aus)
{
    QStringList namen;
    for (const Vorlagenordner& o : pfad(zu, aus))
        namen.append(o.name);
    return namen.join(QStringLiteral(" › "));
}

} // namespace Vorlagenbaum

} // namespace pq

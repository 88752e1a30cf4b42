#pragma once

#include "model/Json.h"
#include "model/Posting.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// A plain RGB colour, so that the model names display colours without depending on Qt Gui.
struct Anzeigefarbe
{
    int rot = 0;
    int gruen = 0;
    int blau = 0;

    bool operator==(const Anzeigefarbe&) const = default;
};

// A category of postings with its colour name and text rules.
struct Category
{
    QString id;
    QString name;
    QString colorName = QStringLiteral("grau");
    QStringList rules;

    bool operator==(const Category&) const = default;

    // A category with `id`, or a new upper-case UUID text when `id` is absent. Nothing is trimmed or checked.
    static Category neu(const std::optional<QString>& id, const QString& name,
        const QString& colorName = QStringLiteral("grau"), const QStringList& rules = {});

    // The colour name this category is shown in ("grau" for any unknown name).
    QString farbname() const { return farbname(colorName); }
    Anzeigefarbe color() const { return color(colorName); }

    // The ten colour names in the order the colour pickers offer them.
    static const QStringList& colorNames();
    // `name` when it is one of the ten colour names (exact, case matters), else "grau".
    static QString farbname(const QString& name);
    // The display colour of a colour name; grey for any other text.
    static Anzeigefarbe color(const QString& name);
    // The German label of a colour name; "Grau" for any other text.
    static QString colorLabel(const QString& name);

    static QString symbolName() { return QStringLiteral("tag.fill"); }
    static QString symbolNameOutline() { return QStringLiteral("tag"); }

    // The ten starter categories of a new database, in the order that decides between rules.
    static QList<Category> starterSet();
};

namespace json {
template <> struct Codec<Category>
{
    static void write(Writer& w, const Category& c);
    static Category read(const Value& v);
};
} // namespace json

} // namespace pq

#pragma once

#include "model/Category.h"
#include "model/Json.h"
#include "model/Uuid.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// A folder of order templates. The folder tree exists only through parent references
// (`elternID`); an absent parent means the top level. References are not checked.
struct Vorlagenordner
{
    QString id = Uuid::neu(); // UUID text, upper case
    QString name;
    std::optional<QString> elternID;
    std::optional<QString> colorName;
    std::optional<QString> symbolName;

    bool operator==(const Vorlagenordner&) const = default;

    // `symbolName`, or "folder" when absent.
    QString symbol() const { return symbolName.value_or(QStringLiteral("folder")); }
    // The colour name the folder is shown in ("grau" when absent or unknown).
    QString farbname() const { return Category::farbname(colorName.value_or(QStringLiteral("grau"))); }
    static const QStringList& symbolChoices();
};

namespace json {
template <> struct Codec<Vorlagenordner>
{
    static void write(Writer& w, const Vorlagenordner& o);
    static Vorlagenordner read(const Value& v);
};
} // namespace json

} // namespace pq

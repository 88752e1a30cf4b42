/*
 * Builds the paths of the program's base folder and its fixed sub-folders, and creates them on
 * demand. rawValue gives each kind's folder name. fromRaw maps a name back to its kind. ordner
 * only joins the base folder and the name. legeAn walks alleArten in order and creates each
 * missing folder.
 */
#include "platform/Programmordner.h"

#include "platform/Dateien.h"

#include <QStandardPaths>

namespace pq {

namespace Programmordner {

QString rawValue(Art art)
{
    switch (art) {
    case Art::plugin:
        return QStringLiteral("Plugin");
    case Art::transfer:
        return QStringLiteral("Transfer");
    case Art::log:
        return QStringLiteral("Log");
    case Art::kontoauszuege:
        return QStringLiteral("Kontoausz\u00fcge"); // precomposed ü: 13 bytes in UTF-8
    }
    // Reached only for a value outside the enumerators, which yields an empty name.
    return {};
}

QString basis()
{
    const QString pfad
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Pennyquill");
    Dateien::legeOrdnerAn(pfad);
    return pfad;
}

QString ordner(Art art, const QString& in)
{
    QString basis = in;
    // Trailing slashes are stripped but a lone "/" is kept. For example, "/home/u/x//" becomes
    // "/home/u/x/Log".
    while (basis.size() > 1 && basis.endsWith(u'/'))
        basis.chop(1);
    return basis + u'/' + rawValue(art);
}

QStringList legeAn(const QString& in)
{
    QStringList angelegt;
    for (Art art : alleArten) {
        const QString pfad = ordner(art, in);
        // Anything already at the path, whether a folder or a file, is left alone and not
        // reported.
        if (Dateien::vorhanden(pfad))
            continue;
        if (Dateien::legeOrdnerAn(pfad))
            angelegt.append(pfad);
    }
    return angelegt;
}

} // namespace Programmordner

// The name must equal rawValue exactly, case included; any other text gives nullopt.
template <> std::optional<Programmordner::Art> fromRaw<Programmordner::Art>(const QString& raw)
{
    for (Programmordner::Art art : Programmordner::alleArten)
        if (rawValue(art) == raw)
            return art;
    return std::nullopt;
}

} // namespace pq

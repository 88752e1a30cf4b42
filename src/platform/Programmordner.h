#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pq {

// The program's own folder (~/.local/share/Pennyquill) and its fixed sub-folders. It stays
// there wherever the database file lies: the log, the filed statements and the bank list
// live here. Paths are plain folder paths without a trailing slash.
namespace Programmordner {

enum class Art { plugin, transfer, log, kontoauszuege };

// In creation order.
inline constexpr Art alleArten[] = { Art::plugin, Art::transfer, Art::log, Art::kontoauszuege };

QString rawValue(Art art);

// The base folder, created (mode 0700, with missing parents) on every call; a failure to
// create it is ignored and the path is returned all the same.
QString basis();

// The base plus the kind's folder name; touches nothing on disk.
QString ordner(Art art, const QString& in);
inline QString ordner(Art art)
{
    return ordner(art, basis());
}

// Creates every sub-folder of which nothing exists yet (mode 0700) and returns those it
// created, in creation order. Something else in the way (a file named "Log") is left
// alone and not listed; a folder that cannot be made is skipped.
QStringList legeAn(const QString& in);
inline QStringList legeAn()
{
    return legeAn(basis());
}

} // namespace Programmordner

template <class E> std::optional<E> fromRaw(const QString& raw);
template <> std::optional<Programmordner::Art> fromRaw<Programmordner::Art>(const QString& raw);

} // namespace pq

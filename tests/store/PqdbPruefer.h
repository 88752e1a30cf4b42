#pragma once

#include "model/Json.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace pq::test {

// An independent reader (and writer) of the database file: Debian's Python with
// python3-cryptography and nothing of our code but the documented layout. Input on stdin:
// {"lesen": [{"pfad", "passwort"}, …], "schreiben": {"pfad", "passwort", "dokument"}}
// ("schreiben" may be absent); output: per file read {"kdf", "iterations", "dokument"}.
extern const char* const pqdbPruefer;

// Reads the files (path, password) with the script, once for all of them. The list of
// results in the same order (the document's root list), or nullopt with a gtest failure
// added when the script failed.
std::optional<json::Dokument> unabhaengigGelesen(const QList<std::pair<QString, QString>>& dateien);

} // namespace pq::test

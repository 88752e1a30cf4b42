#pragma once

// What the parts of the JSON reader in this folder share; for them only.

#include "model/Json.h"

#include <QByteArray>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace pq::json {

[[noreturn]] void falscherTyp(Value::Typ erwartet, Value::Typ gefunden, QStringView wo);

// A string from RapidJSON is valid UTF-8 apart from one gap: a lone low surrogate
// escape (\uDC00) is encoded as the three bytes ED B0 80, which are no valid UTF-8.
// QString::fromUtf8 would silently turn them into U+FFFD; we refuse them instead.
bool enthaeltSurrogat(const char* s, std::size_t len);

// Whether the raw text has an escape that could stand for a surrogate (\uD800 to \uDFFF):
// only then can a string hold one after the parse. An escaped backslash before "uD" makes
// this say yes needlessly, which only costs the check of every string.
bool kannSurrogatEnthalten(const char* s, std::size_t len);

[[noreturn]] void ungueltig(std::size_t position);
[[noreturn]] void zuGross();

struct Dokument::Speicher
{
    QByteArray eigenerText; // the private copy parsed in place, unless the caller lent a buffer
    Value* knoten = nullptr; // the node table, in document order
    std::vector<std::unique_ptr<Vorgelesen>> vorgelesen; // the lists read ahead
    ~Speicher() { std::free(knoten); }
};

} // namespace pq::json

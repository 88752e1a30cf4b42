#pragma once

#include <QString>
#include <optional>

namespace pq {

// Enumerations persisted by their raw text: each enum provides
//   QString rawValue(E)                                 (found by ADL)
//   template<> std::optional<E> fromRaw<E>(const QString&)
template <class E> std::optional<E> fromRaw(const QString& raw);

// fromRaw for an enum that lists its cases: the case whose rawValue is exactly `raw`.
template <class E, class Liste> std::optional<E> ausFaellen(const Liste& faelle, const QString& raw)
{
    for (const E fall : faelle) {
        if (rawValue(fall) == raw)
            return fall;
    }
    return std::nullopt;
}

} // namespace pq

#pragma once

#include <QString>
#include <optional>

namespace pq {

// Enumerations persisted by their raw text: each enum provides
//   QString rawValue(E)                                 (found by ADL)
//   template<> std::optional<E> fromRaw<E>(const QString&)
template <class E>
std::optional<E> fromRaw(const QString& raw);

} // namespace pq

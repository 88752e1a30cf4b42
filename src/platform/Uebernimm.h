#pragma once

#include <utility>

namespace pq {

// Assigns `wert` to `feld` and says whether anything changed, so that an observable setter emits
// its change signal only on a real change: `if (uebernimm(m_feld, wert)) Q_EMIT feldChanged();`.
template <class T, class U> bool uebernimm(T& feld, U&& wert)
{
    if (feld == wert)
        return false;
    feld = std::forward<U>(wert);
    return true;
}

} // namespace pq

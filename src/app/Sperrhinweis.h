#pragma once

#include <QString>

namespace pq::Sperrhinweis {

// The title of the notice that tells, after unlocking, what a lock cut short or dropped; the
// notices of one lock share it and are shown as one.
inline QString titel()
{
    return QStringLiteral("Beim Sperren abgebrochen");
}

} // namespace pq::Sperrhinweis

#pragma once

#include <QString>

namespace pq {

// The category report: the sums of the booked postings per category over a period.
namespace Kategorienbericht {

// The name of the row of postings that carry no category.
inline QString unkategorisiert()
{
    return QStringLiteral("Unkategorisiert");
}

} // namespace Kategorienbericht
} // namespace pq

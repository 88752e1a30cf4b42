#pragma once

#include "model/Category.h"
#include "model/Posting.h"

#include <QList>
#include <QString>
#include <optional>

namespace pq {

// Suggests categories for postings from the categories' text rules.
namespace CategoryRules {

// The id of the first category (in list order) with a rule found in the posting's
// counterparty, purpose and booking text; absent when none matches.
std::optional<QString> suggestion(const Posting& posting, const QList<Category>& categories);

struct Ergebnis
{
    QList<Posting> postings;
    int changed = 0;

    bool operator==(const Ergebnis&) const = default;
};

// Fills in suggestions for the postings without a category (an empty categoryID counts as present).
Ergebnis apply(const QList<Posting>& postings, const QList<Category>& categories);

} // namespace CategoryRules

} // namespace pq

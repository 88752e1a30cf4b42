#include "model/CategoryRules.h"

#include "model/Suchtext.h"

#include <algorithm>

namespace pq {

namespace {

// Blanks and tabs, but no line breaks: a text of only these carries nothing to match.
bool nurLeerzeichen(const QString& text)
{
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

} // namespace

namespace CategoryRules {

std::optional<QString> suggestion(const Posting& posting, const QList<Category>& categories)
{
    // The fields are joined by one blank, so a rule may span the end of one field and the start of the next.
    const QString text
        = posting.counterpartyName + u' ' + posting.purpose + u' ' + posting.transactionText.value_or(QString());
    if (nurLeerzeichen(text))
        return std::nullopt;
    for (const Category& category : categories) {
        for (const QString& regel : category.rules) {
            if (nurLeerzeichen(regel))
                continue;
            if (Suchtext::enthaelt(text, regel))
                return category.id;
        }
    }
    return std::nullopt;
}

Ergebnis apply(const QList<Posting>& postings, const QList<Category>& categories)
{
    Ergebnis ergebnis { postings, 0 };
    for (Posting& p : ergebnis.postings) {
        if (p.categoryID)
            continue;
        if (std::optional<QString> id = suggestion(p, categories)) {
            p.categoryID = std::move(id);
            ++ergebnis.changed;
        }
    }
    return ergebnis;
}

} // namespace CategoryRules

} // namespace pq

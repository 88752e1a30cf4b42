#pragma once

#include <QString>
#include <QStringView>

// The characters German banks carry in SEPA orders, and how other text is brought into them:
// umlauts, ß and "&*$%" beside the SEPA Latin set; customary spellings ("€" → "EUR"),
// accents dropped, anything else a blank, blanks collapsed. The order writers, the checks of
// the order windows and the payee book measure a name or purpose by this count. Pure.
namespace pq::Sepazeichen {

// `text` in composed form brought into the set (with `nurSepa` the restricted SEPA set with
// umlauts spelt out, "ä" → "ae"), blanks collapsed and trimmed, cut to `hoechstens`.
QString umschrieben(QStringView text, qsizetype hoechstens, bool nurSepa);

// The number of characters `umschrieben` makes of `text` before any cut.
qsizetype laenge(QStringView text);

} // namespace pq::Sepazeichen

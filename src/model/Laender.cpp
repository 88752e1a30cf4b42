/*
 * Builds the country list from ICU's ISO country codes, keeping two-letter ASCII codes that have a
 * name in the current locale. The list is sorted by that name with the locale's collation and
 * built once per process.
 */
#include "model/Laender.h"

#include "model/Lokalisierung.h"

#include <unicode/uloc.h>

#include <algorithm>

namespace pq::Laender {
namespace laender {

bool zweiBuchstaben(const QString& code)
{
    return code.size() == 2
        && std::all_of(code.begin(), code.end(), [](QChar c) { return c.unicode() < 128 && c.isLetter(); });
}

QList<Land> baue()
{
    const QString ort = Lokalisierung::gebietsschema();
    QList<Land> liste;
    for (const char* const* code = uloc_getISOCountries(); code && *code; ++code) {
        const QString kennung = QString::fromLatin1(*code);
        // Any code that is not exactly two ASCII letters is skipped before the name lookup.
        if (!zweiBuchstaben(kennung))
            continue;
        if (const std::optional<QString> name = Lokalisierung::landName(kennung, ort))
            liste.append({ kennung, *name });
    }
    // The stable sort keeps ICU's code order for names the collator ranks equal.
    std::stable_sort(liste.begin(), liste.end(),
        [&](const Land& a, const Land& b) { return Lokalisierung::vergleiche(a.name, b.name, ort) < 0; });
    return liste;
}

} // namespace laender

const QList<Land>& liste()
{
    // A function-local static is built exactly once, other threads waiting for it.
    static const QList<Land> gebaut = laender::baue();
    return gebaut;
}

} // namespace pq::Laender

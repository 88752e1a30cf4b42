/*
 * Fuzz target for camt parsing, seeded from the XML files of the camt test folder: the postings
 * read from any accepted input must come back equal after JSON encoding and decoding.
 */
#include "fuzz/Fuzzziel.h"

#include "formats/bank/Camt053.h"
#include "model/Json.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("camt"),
    .saat = { { QStringLiteral("camt"), { QStringLiteral("*.xml") } } },
    .pruefe =
        [](QByteArrayView daten) {
            const Camt053::Ergebnis ergebnis = Camt053::lies(daten.toByteArray());
            const QList<Posting> umsaetze = ergebnis.umsaetze();
            PQ_FUZZ_PRUEFE(json::decode<QList<Posting>>(json::encode(umsaetze)) == umsaetze);
        },
};

} // namespace pq::fuzz

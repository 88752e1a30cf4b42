#include "fuzz/Fuzzziel.h"

#include "formats/bank/MT940.h"
#include "model/Json.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("mt940"),
    .saat = { { QStringLiteral("mt940"), { QStringLiteral("*.sta") } } },
    .pruefe =
        [](QByteArrayView daten) {
            const MT940::Ergebnis ergebnis = MT940::lies(daten.toByteArray());
            PQ_FUZZ_PRUEFE(!ergebnis.auszuege.isEmpty());
            // What was read is stored: it must come back from the database text unchanged.
            const QList<Posting> umsaetze = ergebnis.umsaetze();
            PQ_FUZZ_PRUEFE(json::decode<QList<Posting>>(json::encode(umsaetze)) == umsaetze);
        },
};

} // namespace pq::fuzz

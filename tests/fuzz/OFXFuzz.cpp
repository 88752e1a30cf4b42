#include "fuzz/Fuzzziel.h"

#include "formats/files/OFX.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("ofx"),
    .saat = { { QStringLiteral("ofx"), { QStringLiteral("*.ofx") } } },
    .pruefe =
        [](QByteArrayView daten) {
            const OFX::Ergebnis ergebnis = OFX::lies(daten.toByteArray());
            PQ_FUZZ_PRUEFE(!ergebnis.auszuege.isEmpty());
            // Every posting can be stored: it has an id.
            for (const Posting& p : ergebnis.umsaetze())
                PQ_FUZZ_PRUEFE(!p.id.isEmpty());
        },
};

} // namespace pq::fuzz

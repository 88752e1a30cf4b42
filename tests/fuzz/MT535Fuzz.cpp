#include "fuzz/Fuzzziel.h"

#include "formats/bank/MT535.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("mt535"),
    .saat = { { QStringLiteral("mt535"), { QStringLiteral("*.mt535") } } },
    .pruefe =
        [](QByteArrayView daten) {
            // Holdings arrive inside a FinTS reply, whose text is ISO 8859-1.
            const MT535::Bestand bestand = MT535::lies(QString::fromLatin1(daten));
            bestand.gesamtwertOderSumme();
            // The holdings are kept in the database.
            PQ_FUZZ_PRUEFE(json::decode<MT535::Bestand>(json::encode(bestand)) == bestand);
        },
};

} // namespace pq::fuzz

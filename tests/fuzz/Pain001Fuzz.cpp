#include "fuzz/Fuzzziel.h"

#include "formats/bank/Pain001.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("pain001"),
    // Besides the files, the orders and standing orders inside the FinTS test messages; the
    // other XML gives the fuzzer more shapes of ISO 20022 to start from.
    .saat = { { QStringLiteral("pain"), { QStringLiteral("*.xml") } },
        { QStringLiteral("fints"), { QStringLiteral("*.transcript"), QStringLiteral("*.txt") }, eingebetteteXml },
        { QStringLiteral("camt/genkgo"), { QStringLiteral("camt053.v2.minimal.xml") } } },
    .pruefe = [](QByteArrayView daten) { Pain001::lies(daten.toByteArray()); },
};

} // namespace pq::fuzz

#include "fuzz/Fuzzziel.h"

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNachricht.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("fints_nachricht"),
    .saat = fintsSaat(),
    .pruefe =
        [](QByteArrayView daten) {
            const FinTS::Nachricht nachricht = FinTSLeser::lies(daten.toByteArray());
            // What was read writes back to bytes that read as the same message: the writer and
            // the reader agree on escaping and binary blocks.
            const std::optional<QByteArray> geschrieben = FinTS::daten(nachricht);
            PQ_FUZZ_PRUEFE(geschrieben.has_value());
            PQ_FUZZ_PRUEFE(FinTSLeser::lies(*geschrieben) == nachricht);
            FinTS::entpacke(nachricht);
        },
};

} // namespace pq::fuzz

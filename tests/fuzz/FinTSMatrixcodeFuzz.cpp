/*
 * Fuzz target for the matrix code reader, seeded from TestMatrixCode text files: whenever a code
 * is found, its image must be no larger than the input.
 */
#include "fuzz/Fuzzziel.h"

#include "fints/message/FinTSTan.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("fints_matrixcode"),
    .saat = { { QStringLiteral("fints/hbci4java/secmech"), { QStringLiteral("TestMatrixCode-*.txt") } } },
    .pruefe =
        [](QByteArrayView daten) {
            if (const std::optional<FinTS::MatrixCode> code = FinTS::matrixCode(daten.toByteArray()))
                PQ_FUZZ_PRUEFE(code->bild.size() <= daten.size());
        },
};

} // namespace pq::fuzz

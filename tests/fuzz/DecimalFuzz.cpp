/*
 * Fuzz target for decimal parsing. Raw bytes and their Latin-1 text must parse to the same result.
 * Each accepted value then goes through rechne, which checks the text round trip, hash, sign,
 * fixed formatting and arithmetic.
 */
#include "fuzz/Fuzzziel.h"

#include "model/Decimal.h"

#include <QString>

namespace pq::fuzz {

namespace {

void rechne(const Decimal& d)
{
    const QString text = d.toString();
    const std::optional<Decimal> zurueck = Decimal::parse(text);
    PQ_FUZZ_PRUEFE(zurueck && *zurueck == d && zurueck->toString() == text);
    PQ_FUZZ_PRUEFE(zurueck->hash() == d.hash());
    PQ_FUZZ_PRUEFE(-(-d) == d && d.abs().signum() >= 0);
    const QString fest = d.toFixed(2);
    // Two decimals after a dot with at least one digit before it, as in 0.00: four characters, dot
    // third from the end.
    PQ_FUZZ_PRUEFE(fest.size() >= 4 && fest.at(fest.size() - 3) == u'.');
    PQ_FUZZ_PRUEFE(d.nachkommastellen() >= 0);
    // These may refuse a result that is not exact: DecimalFehler ends the input as expected.
    PQ_FUZZ_PRUEFE(d - d == 0);
    d.gerundet(2, Decimal::Rundung::halbWeg);
    d.gerundet(-2);
    if (!d.isZero())
        PQ_FUZZ_PRUEFE(Decimal(1).geteilt(d, 2).nachkommastellen() <= 2);
    PQ_FUZZ_PRUEFE((d * d).signum() >= 0);
}

} // namespace

const Ziel ziel {
    .name = QStringLiteral("decimal"),
    .erzeugt =
        [] {
            return QList<QByteArray> { "0", "-12.50", "100", "0.01", "12345678901234567890123456789012345678",
                "-0.00000000000000000000000000000000000001", "1.5" };
        },
    .pruefe =
        [](QByteArrayView daten) {
            const std::optional<Decimal> ausBytes = Decimal::parse(daten);
            const std::optional<Decimal> ausText = Decimal::parse(QString::fromLatin1(daten));
            // A byte outside ASCII must be refused or read the same way by both overloads.
            PQ_FUZZ_PRUEFE(ausBytes == ausText);
            if (ausBytes)
                rechne(*ausBytes);
        },
};

} // namespace pq::fuzz

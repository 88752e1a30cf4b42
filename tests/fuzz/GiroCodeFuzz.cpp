/*
 * Fuzzes the GiroCode parser. Any input either yields no transfer, or one with a non-empty
 * recipient, a valid IBAN already in normalized form, and an amount that is positive and comes
 * with a currency.
 */
#include "fuzz/Fuzzziel.h"

#include "model/IBAN.h"
#include "ui/orders/invoice/GiroCode.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("girocode"),
    .saat = { { QStringLiteral("epc"), { QStringLiteral("*.txt") } } },
    .erzeugt =
        [] {
            return QList<QByteArray> {
                "BCD\r\n001\r\n2\r\nSCT\r\nCOBADEFFXXX\r\nM\xFCller\r\nDE89370400440532013000\r\nEUR12."
                "50\r\n\r\nRF18\r\nText",
                "BCD\n002\n6\nSCT\n\n\xCC\xFC\xEB\xE5\xF1\nDE89370400440532013000\nEUR0.01",
            };
        },
    .pruefe =
        [](QByteArrayView daten) {
            const auto d = GiroCode::parse(daten.toByteArray());
            // Input the parser rejects has no fields to check, so it simply ends the run for this
            // input.
            if (!d)
                return;
            PQ_FUZZ_PRUEFE(!d->empfaenger.isEmpty());
            PQ_FUZZ_PRUEFE(IBAN::isValid(d->iban) && IBAN::normalized(d->iban) == d->iban);
            PQ_FUZZ_PRUEFE(!d->betrag || *d->betrag > Decimal(0));
            PQ_FUZZ_PRUEFE(!d->betrag || d->waehrung);
        },
};

} // namespace pq::fuzz

/*
 * Fuzzes the invoice text recognizer on bytes decoded as UTF-8. Every field it fills in must hold
 * whatever the text: an IBAN is valid, an amount is positive, a purpose starts with "Rechnung ",
 * and a recipient is not empty.
 */
#include "fuzz/Fuzzziel.h"

#include "model/IBAN.h"
#include "ui/orders/invoice/InvoiceScan.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("invoicescan"),
    .saat = { { QStringLiteral("epc"), { QStringLiteral("*.txt") } } },
    .erzeugt =
        [] {
            return QList<QByteArray> {
                "Muster GmbH \xC2\xB7 Hauptstra\xC3\x9F"
                "e 1 \xC2\xB7 12345 Berlin\r\nRechnungsnummer: RE-7\r\n"
                "Gesamtbetrag 1.119,00 \xE2\x82\xAC\r\nIBAN DE89 3704 0044 0532 0130 00\r\nBIC: COBADEFFXXX\r\n",
                "Gutschrift\nGesamt (45,00 EUR)\nSumme \xE2\x88\x92"
                "3,00\nKundennummer 4711 Seite",
            };
        },
    .pruefe =
        [](QByteArrayView daten) {
            // Invalid UTF-8 still decodes to text, with replacement characters. So every input
            // reaches the recognizer, which returns a result rather than refusing.
            const ErkannteRechnung r = InvoiceScan::erkenne(QString::fromUtf8(daten));
            PQ_FUZZ_PRUEFE(!r.iban || IBAN::isValid(*r.iban));
            PQ_FUZZ_PRUEFE(!r.betrag || *r.betrag > Decimal(0));
            PQ_FUZZ_PRUEFE(!r.verwendungszweck || r.verwendungszweck->startsWith(QStringLiteral("Rechnung ")));
            PQ_FUZZ_PRUEFE(!r.empfaenger || !r.empfaenger->isEmpty());
        },
};

} // namespace pq::fuzz

#include "fuzz/Fuzzziel.h"

#include "model/BankDirectory.h"
#include "model/Bankenliste.h"
#include "platform/UserError.h"

namespace pq::fuzz {

const Ziel ziel {
    .name = QStringLiteral("bankenliste"),
    // Small lists in both forms; the built-in list is megabytes and would only slow the fuzzer.
    .erzeugt =
        [] {
            return QList<QByteArray> {
                R"({"fassung":3,"stand":"2026-11-01","banken":{"10010010":{"n":"Postbank Ndl der Deutsche Bank","o":"Berlin","b":"PBNKDEFFXXX","u":"https://hbci.postbank.de/banking/hbci.do"},"12030000":{"n":"Deutsche Kreditbank Berlin","o":"Berlin","b":"BYLADEM1001"}}})",
                R"({"50010517":{"n":"ING-DiBa","o":"Frankfurt am Main","b":"INGDDEFFXXX","u":"https://fints.ing.de/fints/"}})",
                QByteArray(64, '\x5a').toBase64() + '\n', // the form of a signature file
            };
        },
    .pruefe =
        [](QByteArrayView daten) {
            // The header reader answers exactly for the lists the whole reader takes, with the
            // same header; the bank directory is built by that reader.
            const std::optional<Bankenliste::Kopf> kopf = Bankenliste::kopf(daten);
            if (const std::optional<QByteArray> signatur = Bankenliste::signaturbytes(daten))
                PQ_FUZZ_PRUEFE(signatur->size() == 64);
            Bankenliste::Inhalt inhalt;
            try {
                inhalt = Bankenliste::lies(daten);
            } catch (const UserError&) {
                PQ_FUZZ_PRUEFE(!kopf);
                throw;
            }
            PQ_FUZZ_PRUEFE(kopf && *kopf == inhalt.kopf && !inhalt.banken.isEmpty());
            const BankDirectory verzeichnis = BankDirectory::aus(daten);
            PQ_FUZZ_PRUEFE(verzeichnis.kopf == inhalt.kopf && verzeichnis.banken == inhalt.banken);
        },
};

} // namespace pq::fuzz

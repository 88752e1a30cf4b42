/*
 * Fuzz target for FinTS replies, seeded with the FinTS recordings. The input is read as a message,
 * then as a reply, and then every typed reader runs on it, whatever job it came from. Segment
 * readers run on each segment, and the time reader runs on each element.
 */
#include "fuzz/Fuzzziel.h"

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSBenutzerparameter.h"
#include "fints/message/FinTSBestaende.h"
#include "fints/message/FinTSDauerauftraege.h"
#include "fints/message/FinTSKontoauszuege.h"
#include "fints/message/FinTSLeser.h"
#include "fints/message/FinTSNamensabgleich.h"
#include "fints/message/FinTSSaldo.h"
#include "fints/message/FinTSTan.h"
#include "fints/message/FinTSTanVerfahren.h"
#include "fints/message/FinTSUmsaetze.h"
#include "platform/UserError.h"

namespace pq::fuzz {

namespace {

// Each typed reader on its own: one refusing the reply must not keep the others from running.
template <class F> void versuche(F&& leser)
{
    // Only UserError is swallowed, so a crash or a failed PQ_FUZZ_PRUEFE inside a reader still
    // ends the run as a finding.
    try {
        leser();
    } catch (const UserError&) {
    }
}

// Reply-wide readers first, then the readers that take a single segment or element.
void alleLeser(const FinTS::Antwort& antwort)
{
    versuche([&] { FinTS::bankparameter(antwort); });
    versuche([&] { FinTS::benutzerparameter(antwort); });
    versuche([&] { FinTS::bestaende(antwort); });
    versuche([&] { FinTS::dauerauftragsantwort(antwort); });
    versuche([&] { FinTS::aenderungsantwort(antwort); });
    versuche([&] { FinTS::kontoauszuege(antwort); });
    versuche([&] { FinTS::auszuege(antwort); });
    versuche([&] { FinTS::namensabgleich(antwort); });
    versuche([&] { FinTS::saldenstaende(antwort); });
    versuche([&] { FinTS::depotbestand(antwort); });
    versuche([&] { FinTS::umsaetze(antwort); });
    versuche([&] { FinTS::camtUmsaetze(antwort); });
    versuche([&] { FinTS::aufsetzpunkt(antwort); });
    versuche([&] { antwort.erlaubteTanVerfahren(); });
    for (const FinTS::Segment& segment : antwort.nachricht.segmente) {
        versuche([&] { FinTS::sepaFormate(segment); });
        versuche([&] { FinTS::konto(segment); });
        versuche([&] { FinTS::bestandsauftrag(segment); });
        versuche([&] { FinTS::kontosaldo(segment); });
        versuche([&] { FinTS::tanMedien(segment); });
        versuche([&] { FinTS::tanVerfahren(segment); });
        // The matrix code reader only runs when a TAN request carries an HHDUC challenge, fed with
        // that challenge's bytes.
        versuche([&] {
            if (const std::optional<FinTS::TanAufforderung> aufforderung = FinTS::tanAufforderung(segment);
                aufforderung && aufforderung->challengeHHDUC)
                FinTS::matrixCode(*aufforderung->challengeHHDUC);
        });
        for (const FinTS::Element& element : segment.elemente)
            versuche([&] { FinTS::zeitpunkt(element); });
    }
}

} // namespace

const Ziel ziel {
    .name = QStringLiteral("fints_antwort"),
    .saat = fintsSaat(),
    .pruefe =
        [](QByteArrayView daten) {
            // As the dialogue reads a reply: the wire bytes, the envelope, the return codes, then
            // whichever segment readers the job needs, here all of them on every reply.
            const FinTS::Nachricht nachricht = FinTSLeser::lies(daten.toByteArray());
            // A refusal by either the wire reader or the reply reader is a UserError caught by the
            // shared entry point, and in that case no typed reader runs.
            alleLeser(FinTS::lies(nachricht));
        },
};

} // namespace pq::fuzz

/*
 * Checks a folder's templates for a batch direct debit and turns a passing result into the batch's
 * orders. pruefe collects the direct debits, sums those in the first mandate's currency and
 * appends one German complaint per failed rule in a fixed order. aufzaehlung names the affected
 * mandates inside those sentences. auftraege stamps the checked mandates as one batch.
 */
#include "model/Sammellastschrift.h"

#include "model/GlaeubigerID.h"
#include "model/IBAN.h"
#include "model/Lastschriftregeln.h"
#include "model/Suchtext.h"

#include <QSet>
#include <algorithm>

namespace pq::Sammellastschrift {
namespace {

// Keeps the mandates that meet the condition, in input order.
template <class Bedingung> QList<Zahlungsauftrag> wo(const QList<Zahlungsauftrag>& mandate, Bedingung bedingung)
{
    QList<Zahlungsauftrag> ergebnis;
    std::copy_if(mandate.begin(), mandate.end(), std::back_inserter(ergebnis), bedingung);
    return ergebnis;
}

// Counts the distinct values; a result above one means the mandates disagree, and an empty list
// gives zero.
template <class Wert> qsizetype verschiedene(const QList<Zahlungsauftrag>& mandate, Wert wert)
{
    QSet<QString> werte;
    for (const Zahlungsauftrag& m : mandate)
        werte.insert(wert(m));
    return werte.size();
}

} // namespace

std::optional<Zahlungsauftrag::Lastschriftart> Befund::art() const
{
    std::optional<Zahlungsauftrag::Lastschriftart> gefunden;
    for (const Zahlungsauftrag& m : mandate) {
        if (!m.lastschriftart)
            continue;
        // The first conflict between two set kinds ends the search; mandates without a kind
        // neither match nor conflict.
        if (gefunden && *gefunden != *m.lastschriftart)
            return std::nullopt;
        gefunden = m.lastschriftart;
    }
    return gefunden;
}

Befund pruefe(const QList<Vorlage>& vorlagen, const QString& glaeubigerID, std::optional<int> hoechstens)
{
    Befund b;
    for (const Vorlage& v : vorlagen) {
        if (v.auftrag.istLastschrift())
            b.mandate.append(v.auftrag);
        else
            b.uebersprungen.append(v.name);
    }
    // With no mandate the check stops after this single complaint, and summe and waehrung keep
    // their defaults.
    if (b.mandate.isEmpty()) {
        b.beanstandungen.append(QStringLiteral("In diesem Ordner liegt kein Lastschriftmandat."));
        return b;
    }
    b.waehrung = b.mandate.first().waehrungOderEuro();
    // Only amounts in the first mandate's currency are added: EUR 10, USD 5, EUR 20 give summe 30
    // in EUR, and the currency complaint below follows.
    for (const Zahlungsauftrag& m : b.mandate) {
        if (m.waehrungOderEuro() == b.waehrung)
            b.summe += m.betrag;
    }

    QStringList& klagen = b.beanstandungen;
    if (b.mandate.size() == 1)
        klagen.append(
            QStringLiteral("Ein Sammler braucht mindestens zwei Mandate. Für eines genügt die Einzellastschrift."));
    if (!GlaeubigerID::istGueltig(glaeubigerID)) {
        // An ID of blanks only counts as not entered, not as one with a wrong check digit.
        if (Suchtext::ohneBlanks(glaeubigerID).isEmpty())
            klagen.append(QStringLiteral(
                "Es ist keine Gläubiger-ID hinterlegt. Sie steht in den Einstellungen unter „Lastschriften“."));
        else
            klagen.append(QStringLiteral("Die hinterlegte Gläubiger-ID stimmt nicht – die Prüfziffer passt nicht."));
    }
    // Mandates without a kind are left out, so a missing kind never counts as a second kind.
    const auto arten = wo(b.mandate, [](const Zahlungsauftrag& m) { return m.lastschriftart.has_value(); });
    if (verschiedene(arten, [](const Zahlungsauftrag& m) { return rawValue(*m.lastschriftart); }) > 1)
        klagen.append(QStringLiteral("Der Ordner enthält Basis- und Firmenlastschriften. Ein Sammler trägt nur eine "
                                     "Art; lege sie in getrennte Ordner."));
    if (verschiedene(b.mandate, [](const Zahlungsauftrag& m) { return m.kontoID; }) > 1)
        klagen.append(QStringLiteral(
            "Die Mandate gehören zu verschiedenen Konten. Ein Sammler wird einem Konto gutgeschrieben."));
    if (verschiedene(b.mandate, [](const Zahlungsauftrag& m) { return m.waehrungOderEuro(); }) > 1)
        klagen.append(QStringLiteral("Die Mandate lauten auf verschiedene Währungen."));

    const auto ohneMandat = wo(b.mandate, [](const Zahlungsauftrag& m) {
        // A reference of blanks only counts as missing, like an absent one.
        return !m.mandatsreferenz || Suchtext::ohneBlanks(*m.mandatsreferenz).isEmpty() || !m.mandatsdatum;
    });
    if (!ohneMandat.isEmpty())
        klagen.append(QStringLiteral("Bei ") + aufzaehlung(ohneMandat)
            + QStringLiteral(" fehlt die Mandatsreferenz oder das Unterschriftsdatum."));
    const auto falscheIBAN = wo(b.mandate, [](const Zahlungsauftrag& m) { return !IBAN::isValid(m.iban); });
    if (!falscheIBAN.isEmpty())
        klagen.append(QStringLiteral("Bei ") + aufzaehlung(falscheIBAN) + QStringLiteral(" stimmt die IBAN nicht."));
    // Zero and negative amounts both count as missing.
    const auto ohneBetrag = wo(b.mandate, [](const Zahlungsauftrag& m) { return m.betrag.signum() <= 0; });
    if (!ohneBetrag.isEmpty())
        klagen.append(QStringLiteral("Bei ") + aufzaehlung(ohneBetrag) + QStringLiteral(" fehlt der Betrag."));
    // What the pain.008 writer would refuse, for mandates not named above.
    const auto falscheReferenz = wo(b.mandate, [](const Zahlungsauftrag& m) {
        return m.mandatsreferenz && !Suchtext::ohneBlanks(*m.mandatsreferenz).isEmpty()
            && !Lastschriftregeln::istMandatsreferenz(*m.mandatsreferenz);
    });
    if (!falscheReferenz.isEmpty())
        klagen.append(QStringLiteral("Bei ") + aufzaehlung(falscheReferenz)
            + QStringLiteral(" ist die Mandatsreferenz ungültig."));
    // Only positive amounts are tested, so a mandate already named for a missing amount is not
    // named again.
    const auto falscherBetrag = wo(b.mandate,
        [](const Zahlungsauftrag& m) { return m.betrag.signum() > 0 && !Lastschriftregeln::istBetrag(m.betrag); });
    if (!falscherBetrag.isEmpty())
        klagen.append(
            QStringLiteral("Bei ") + aufzaehlung(falscherBetrag) + QStringLiteral(" ist der Betrag ungültig."));
    // The limit is measured against all direct debits of the folder.
    if (hoechstens && *hoechstens < b.mandate.size())
        klagen.append(QStringLiteral("Die Bank nimmt höchstens ") + QString::number(*hoechstens)
            + QStringLiteral(" Posten in einem Sammler; hier sind es ") + QString::number(b.mandate.size()) + u'.');
    return b;
}

// Mandates without a payee are not counted: three mandates of which one is unnamed give "A und B".
QString aufzaehlung(const QList<Zahlungsauftrag>& auftraege)
{
    QStringList namen;
    for (const Zahlungsauftrag& a : auftraege) {
        if (!a.empfaenger.isEmpty())
            namen.append(a.empfaenger);
    }
    switch (namen.size()) {
    case 0:
        return QStringLiteral("einem Mandat");
    case 1:
        return namen.first();
    case 2:
        return namen[0] + QStringLiteral(" und ") + namen[1];
    default:
        // Four named mandates give "A und 3 weiteren".
        return namen.first() + QStringLiteral(" und ") + QString::number(namen.size() - 1)
            + QStringLiteral(" weiteren");
    }
}

QList<Zahlungsauftrag> auftraege(const Befund& aus, const QDateTime& faelligkeit, Zahlungsauftrag::Sequenz sequenz,
    const QString& kennung, const QDateTime& jetzt)
{
    QList<Zahlungsauftrag> ergebnis;
    // Each mandate is copied by value, so `aus` stays unchanged; every copy gets its own id but
    // all share one batch id and one creation time.
    for (Zahlungsauftrag a : aus.mandate) {
        a.id = Uuid::neu();
        a.faelligkeit = faelligkeit;
        a.sequenz = sequenz;
        a.sammelkennung = kennung;
        a.erstelltAm = jetzt;
        ergebnis.append(a);
    }
    return ergebnis;
}

} // namespace pq::Sammellastschrift

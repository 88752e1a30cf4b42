/*
 * Backs the SEPA direct-debit form: mandate reference and date, debit type, sequence, rhythm and
 * due date, checked against the creditor ID and the bank's lead times held in the settings. The
 * due date is kept no earlier than the bank allows: `richteTermin` moves it forward after opening
 * and after a change of account or sequence. `geaendert()` first re-aims a settings watch at the
 * lead times of the chosen account's bank code, then emits `stateChanged`. A second watch on the
 * creditor ID does the same. Both connections are dropped in the destructor.
 */
#include "ui/orders/LastschriftModell.h"

#include "formats/bank/Pain001Export.h"
#include "model/Fristenspeicher.h"
#include "model/GlaeubigerID.h"
#include "model/Lastschriftregeln.h"
#include "model/Uuid.h"
#include "platform/Einstellungen.h"
#include "ui/orders/Einzugstermin.h"

namespace pq {
namespace lastschriftmodell {

// A BIC the writer takes: none, or one of the SEPA form.
bool bicSchreibbar(const QString& bic)
{
    const QString b = Auftragsmodell::ohneBlanks(bic);
    // An empty BIC passes: the order may be written without one.
    if (b.isEmpty())
        return true;
    try {
        // The Pain001 check signals a malformed BIC by throwing `Fehler`; the catch turns that
        // into false.
        Pain001Export::pruefung::bic(b, QStringLiteral("des Zahlungspflichtigen"));
        return true;
    } catch (const Pain001Export::Fehler&) {
        return false;
    }
}

} // namespace lastschriftmodell

LastschriftModell::LastschriftModell(
    Auftragsargumente argumente, Einstellungen& einstellungen, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Auftragsmodell(std::move(argumente), std::move(uhr), std::move(kennungen), parent)
    , m_einstellungen(einstellungen)
{
    // One clock reading serves as both the mandate date and the base of the proposed due date.
    const QDateTime jetzt = m_uhr();
    mandatsdatum = jetzt;
    faelligkeit = Einzugstermin::vorschlag(jetzt);
    // The connection is kept so that the destructor can drop it.
    m_glaeubigerVerbindung
        = m_einstellungen.beiAenderung(GlaeubigerID::schluessel(), this, [this] { Q_EMIT stateChanged(); });
}

LastschriftModell::~LastschriftModell()
{
    // Both watches are dropped explicitly. `m_fristenVerbindung` may never have been set, if no
    // account was ever watched.
    QObject::disconnect(m_glaeubigerVerbindung);
    QObject::disconnect(m_fristenVerbindung);
}

void LastschriftModell::beimOeffnen()
{
    ziel = anfangskonto();
    if (m_arg.vorlage) {
        const Zahlungsauftrag& v = *m_arg.vorlage;
        uebernimmZahlung(v);
        mandatsreferenz = v.mandatsreferenz.value_or(QString());
        // A template without a mandate date takes the current time.
        mandatsdatum = v.mandatsdatum.value_or(m_uhr());
        art = v.lastschriftart.value_or(Art::basis);
        rhythmus = v.rhythmus;
        if (m_arg.ausVorlage) {
            // A new collection from a kept mandate follows the ones before; a single one stays single.
            if (!v.sequenz || *v.sequenz == Sequenz::erste)
                sequenz = Sequenz::wiederkehrend;
            else
                sequenz = *v.sequenz;
        } else {
            // A filed order opened to fix it keeps what it is.
            sequenz = v.sequenz.value_or(Sequenz::erste);
        }
        const auto naechster = naechsterTermin(v.faelligkeit, v.rhythmus, m_uhr());
        // A template date in the past is moved on by its rhythm. Without any date, a new date is
        // proposed.
        faelligkeit = naechster ? *naechster : Einzugstermin::vorschlag(m_uhr());
    }
    // The date is checked against the bank's earliest date before `geaendert()` emits, so the
    // first redraw already shows a permissible date.
    richteTermin();
    geaendert();
}

void LastschriftModell::geaendert()
{
    // The watch is moved before emitting, so listeners see state whose lead-time watch matches the
    // current account.
    beobachteFristen();
    Q_EMIT stateChanged();
}

void LastschriftModell::waehleZiel(const QString& id)
{
    ziel = id;
    // Another account may belong to another bank with other lead times, so the date is checked
    // again.
    richteTermin();
    geaendert();
}

void LastschriftModell::waehleSequenz(Sequenz neu)
{
    if (sequenz == neu)
        return;
    sequenz = neu;
    // The lead time depends on whether the debit counts as first (`istErstlastschrift`), so a new
    // sequence re-checks the date.
    richteTermin();
    geaendert();
}

void LastschriftModell::waehleRhythmus(std::optional<Rhythmus> neu)
{
    if (rhythmus == neu)
        return;
    rhythmus = neu;
    // Removing the rhythm turns a recurring debit into a single one; adding a rhythm turns a
    // single one into a first. `waehleSequenz` emits on its own, so `stateChanged` can fire twice
    // here.
    if (!neu && sequenz == Sequenz::wiederkehrend)
        waehleSequenz(Sequenz::einmalig);
    else if (neu && sequenz == Sequenz::einmalig)
        waehleSequenz(Sequenz::erste);
    geaendert();
}

std::optional<QDateTime> LastschriftModell::naechsterTermin(
    const std::optional<QDateTime>& start, const std::optional<Rhythmus>& rhythmus, const QDateTime& jetzt)
{
    if (!start)
        return std::nullopt;
    // A date still ahead of `jetzt`, or one without a rhythm, is returned unchanged.
    if (!rhythmus || *start >= jetzt)
        return start;
    const std::optional<int> m = monate(*rhythmus);
    const auto schritt = [&](int k) {
        // Each step is counted from `start` (k periods) rather than from the previous step. A day
        // that `addMonths` cut short at a month's end therefore does not stay cut in later months.
        // An invalid result falls back to `start`.
        const QDateTime d = m ? start->addMonths(*m * k) : start->addDays(7 * qint64(k));
        return d.isValid() ? d : *start;
    };
    QDateTime d = *start;
    // Example, weekly (`monate` absent), start 20 days before `jetzt`: k=1 gives −13 days, k=2
    // gives −6, k=3 gives +1 day and stops. After 240 steps without reaching `jetzt`, the 240th
    // step is returned even though it is still in the past.
    for (int k = 1; k <= 240; ++k) {
        d = schritt(k);
        if (d >= jetzt)
            break;
    }
    return d;
}

QString LastschriftModell::glaeubigerID() const
{
    return m_einstellungen.text(GlaeubigerID::schluessel());
}

bool LastschriftModell::glaeubigerGueltig() const
{
    return GlaeubigerID::istGueltig(glaeubigerID());
}

QString LastschriftModell::glaeubigerText() const
{
    const QString id = glaeubigerID();
    // An empty setting is shown as "nicht hinterlegt"; any other text is shown formatted.
    return id.isEmpty() ? QStringLiteral("nicht hinterlegt") : GlaeubigerID::formatiert(id);
}

QString LastschriftModell::glaeubigerWarnung() const
{
    if (glaeubigerGueltig())
        return {};
    // Empty and wrong texts get separate warnings; a valid ID gets none.
    return glaeubigerID().isEmpty() ? QStringLiteral("In den Einstellungen eintragen")
                                    : QStringLiteral("Die Prüfziffer stimmt nicht");
}

std::optional<BankAccount> LastschriftModell::gewaehltesKonto() const
{
    return kontoMit(ziel);
}

std::optional<QDateTime> LastschriftModell::fruehesterTermin() const
{
    const auto konto = gewaehltesKonto();
    if (!konto)
        return std::nullopt;
    // Without a chosen account there is no bank code and so no earliest date. Otherwise the date
    // comes from the stored lead times for that bank and for first versus later debits.
    return Fristenspeicher::fruehester(konto->bankCode(), istErstlastschrift(sequenz), m_uhr(), m_einstellungen);
}

bool LastschriftModell::zuFrueh() const
{
    return Einzugstermin::zuFrueh(faelligkeit, fruehesterTermin());
}

QString LastschriftModell::fristentext() const
{
    const auto konto = gewaehltesKonto();
    const auto fristen = konto ? Fristenspeicher::fuer(konto->bankCode(), m_einstellungen) : std::nullopt;
    // Lead times not yet stored for this bank, or no account chosen.
    if (!fristen)
        return QStringLiteral("Die Bank verlangt eine Vorlauffrist – wie lang, sagt sie beim ersten Abruf.");
    return Einzugstermin::vorlaufText(fristen->minimum(istErstlastschrift(sequenz)));
}

QString LastschriftModell::terminzeile() const
{
    if (zuFrueh())
        return Einzugstermin::zuFruehText(*fruehesterTermin());
    return fristentext();
}

QString LastschriftModell::rhythmusText() const
{
    return rhythmus ? QStringLiteral("Jeder Einzug wird einzeln eingereicht – deine Bank führt keine Dauerlastschrift "
                                     "aus. Pennyquill merkt sich den nächsten Termin.")
                    : QStringLiteral("Ein einziger Einzug aus diesem Mandat.");
}

QString LastschriftModell::sequenzText() const
{
    return istErstlastschrift(sequenz) ? QStringLiteral("Erste oder einmalige Einziehung aus diesem Mandat.")
                                       : QStringLiteral("Es gab schon eine Einziehung aus diesem Mandat.");
}

std::optional<Decimal> LastschriftModell::betragWert() const
{
    const auto wert = Auftragsmodell::betragWert();
    // The general amount must also pass the direct-debit rules' `istBetrag`; otherwise it counts
    // as missing.
    if (!wert || !Lastschriftregeln::istBetrag(*wert))
        return std::nullopt;
    return wert;
}

bool LastschriftModell::vollstaendig() const
{
    // The BIC may be empty but, if given, must have the SEPA form. The mandate reference must meet
    // its rules, and the creditor ID must be valid.
    return zahlungVollstaendig() && lastschriftmodell::bicSchreibbar(bic)
        && Lastschriftregeln::istMandatsreferenz(mandatsreferenz) && glaeubigerGueltig();
}

QString LastschriftModell::fehltext() const
{
    // Reasons are given in order: creditor ID, then a missing reference, then a malformed one, and
    // otherwise the general payment fields.
    if (!glaeubigerGueltig())
        return QStringLiteral("Die Gläubiger-ID fehlt oder stimmt nicht");
    if (ohneBlanks(mandatsreferenz).isEmpty())
        return QStringLiteral("Die Mandatsreferenz fehlt");
    if (!Lastschriftregeln::istMandatsreferenz(mandatsreferenz))
        return QStringLiteral("Die Mandatsreferenz darf nur bis zu 35 Buchstaben ohne Umlaute, Ziffern und + ? / - : "
                              "( ) . , ' enthalten");
    return QStringLiteral("Zahlungspflichtiger, gültige IBAN und Betrag fehlen noch");
}

QString LastschriftModell::hinweis() const
{
    return glaeubigerGueltig()
        ? QStringLiteral("Wird im Ausgangskorb abgelegt und nicht abgeschickt. Zum Einziehen braucht es eine "
                         "Inkassovereinbarung mit deiner Bank – und das Absenden aus Pennyquill heraus ist noch "
                         "nicht eingebaut.")
        : QStringLiteral("Ohne gültige Gläubiger-ID nimmt keine Bank eine Lastschrift an. Sie steht in den "
                         "Einstellungen unter „Lastschriften“.");
}

QString LastschriftModell::speichernHilfe() const
{
    return vollstaendig() ? QStringLiteral("In den Ausgangskorb legen") : fehltext();
}

AuftragsFusszeile::Stand LastschriftModell::fusszeile() const
{
    // Saving also needs a chosen account, as `alsAuftrag()` does.
    return { hinweis(), true, vollstaendig() && ziel.has_value(), speichernHilfe(), false };
}

std::optional<Zahlungsauftrag> LastschriftModell::alsAuftrag() const
{
    const std::optional<Decimal> wert = betragWert();
    if (!vollstaendig() || !wert || !ziel)
        return std::nullopt;
    const std::optional<Zahlungsauftrag>& v = m_arg.vorlage;
    Zahlungsauftrag a = zahlung(*ziel, *wert, Zahlungsauftrag::Art::lastschrift);
    // The model has no TAN choice: a handed-in order keeps its method, and a new one gets pushTAN.
    a.tanVerfahren = v ? v->tanVerfahren : QStringLiteral("pushTAN");
    a.mandatsreferenz = ohneBlanks(mandatsreferenz);
    a.mandatsdatum = mandatsdatum;
    a.lastschriftart = art;
    a.sequenz = sequenz;
    a.faelligkeit = faelligkeit;
    a.rhythmus = rhythmus;
    return a;
}

void LastschriftModell::richteTermin()
{
    // The date is only ever moved forward to the earliest date, never back.
    if (const auto frueh = fruehesterTermin(); frueh && zuFrueh())
        faelligkeit = *frueh;
}

void LastschriftModell::beobachteFristen()
{
    const auto konto = gewaehltesKonto();
    const std::optional<QString> blz = konto ? std::optional<QString>(konto->bankCode()) : std::nullopt;
    // If the bank code is unchanged, including staying absent, the existing watch is kept.
    if (blz == m_beobachtet)
        return;
    QObject::disconnect(m_fristenVerbindung);
    m_beobachtet = blz;
    // The watched key is "lastschriftfristen." followed by the bank code. Without an account, no
    // watch is set.
    if (blz)
        m_fristenVerbindung = m_einstellungen.beiAenderung(
            QStringLiteral("lastschriftfristen.") + *blz, this, [this] { Q_EMIT stateChanged(); });
}

} // namespace pq

#include "moc_LastschriftModell.cpp"

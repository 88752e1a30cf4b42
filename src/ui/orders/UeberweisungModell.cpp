/*
 * Implements the transfer model: opening from a template, the completeness test, building the
 * Zahlungsauftrag, the cash discount, the footer texts and invoice reading. Mutators end by
 * emitting stateChanged or calling geaendert, which the window follows to refresh. Invoice results
 * enter through rechnungUebernehmen, which picks the GiroCode or free-text path by the finding's
 * kind; each path rewrites fields, records a message in meldung and passes its texts through
 * ueberweisungFeldtext with the name and purpose limits of Pain001Export.
 */
#include "ui/orders/UeberweisungModell.h"

#include "formats/bank/Pain001Export.h"
#include "model/CSV.h"
#include "model/Eingabetext.h"
#include "model/IBAN.h"
#include "model/Sepazeichen.h"
#include "model/Skonto.h"
#include "model/Uuid.h"
#include "ui/orders/Auftragsstand.h"

using namespace Qt::StringLiterals;

namespace pq {
namespace {

// A text from an invoice for a field of `hoechstens` characters as the bank counts them (the
// count of the order's check): without control characters and direction marks, trimmed, and
// cut at a character boundary; `gekuerzt` is set when something was cut.
QString ueberweisungFeldtext(QStringView text, qsizetype hoechstens, bool mitZeilen, bool& gekuerzt)
{
    // Cleaning and trimming come before the cap, so removed characters and outer spaces never
    // count toward the limit.
    const QString sauber = Eingabetext::bereinigt(text, mitZeilen).trimmed();
    const QString passend = Eingabetext::gekappt(sauber, hoechstens, Sepazeichen::laenge);
    // An unchanged size means nothing was cut. `gekuerzt` is only ever set, never cleared, so
    // several fields can share one flag.
    if (passend.size() == sauber.size())
        return sauber;
    gekuerzt = true;
    // Trimmed again because the cut may leave a space at the new end.
    return passend.trimmed();
}

const QString ueberweisungGekuerzt = QStringLiteral(
    " Name oder Verwendungszweck waren länger, als die Bank sie nimmt, und sind gekürzt – bitte prüfen.");

} // namespace

UeberweisungModell::UeberweisungModell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Auftragsmodell(std::move(argumente), std::move(uhr), std::move(kennungen), parent)
{
    // The date starts at the clock's current time.
    termin = m_uhr();
}

void UeberweisungModell::beimOeffnen()
{
    quelle = anfangskonto();
    // Without a template only the account is chosen.
    if (!m_arg.vorlage) {
        Q_EMIT stateChanged();
        return;
    }
    const Zahlungsauftrag& v = *m_arg.vorlage;
    uebernimmZahlung(v);
    // A template without a date runs immediately; the date still falls back to now so the calendar
    // has a value.
    sofort = !v.termin.has_value();
    termin = v.termin.value_or(m_uhr());
    tanVerfahren = v.tanVerfahren;
    // An order opened from a template is saved back to the outbox.
    inAusgangskorb = true;
    Q_EMIT stateChanged();
}

std::optional<QString> UeberweisungModell::sendeFehler() const
{
    return vorfallFehler(Zahlungsauftrag::Art::ueberweisung, quelle);
}

bool UeberweisungModell::vollstaendig() const
{
    return zahlungVollstaendig() && !textFehler();
}

bool UeberweisungModell::istTermin() const
{
    // Compares local calendar dates, not times: today at 23:00 is not a scheduled date, tomorrow
    // at 00:01 is.
    return !sofort && termin.toLocalTime().date() > m_uhr().toLocalTime().date();
}

std::optional<Zahlungsauftrag> UeberweisungModell::alsAuftrag() const
{
    const std::optional<Decimal> wert = betragWert();
    // Amount, completeness and account must all be present.
    if (!vollstaendig() || !wert || !quelle)
        return std::nullopt;
    Zahlungsauftrag a = zahlung(*quelle, *wert, Zahlungsauftrag::Art::ueberweisung);
    // The date is set whenever Sofort is off, even for today, where istTermin is false.
    if (!sofort)
        a.termin = termin;
    a.tanVerfahren = tanVerfahren;
    return a;
}

// Each call discounts the current amount, so a second call takes the percentage off the already
// reduced amount. Nothing changes without a readable amount or with a zero discount.
void UeberweisungModell::skontoAbziehen(const Decimal& prozent)
{
    const std::optional<Decimal> wert = betragWert();
    if (!wert)
        return;
    const Decimal abzug = Skonto::abzug(*wert, prozent);
    if (!(abzug > Decimal(0)))
        return;
    betrag = Skonto::geldText(*wert - abzug);
    const QString h = Skonto::hinweis(prozent, abzug);
    const QString z = zweck.trimmed();
    // The note goes on its own line after the trimmed purpose, or stands alone when the purpose is
    // empty.
    zweck = z.isEmpty() ? h : z + u'\n' + h;
    Q_EMIT stateChanged();
}

void UeberweisungModell::waehleKopfkonto(const QString& id)
{
    quelle = id;
    geaendert();
}

QString UeberweisungModell::fusszeilenHinweis() const
{
    // A template's order lies nowhere yet: its window tells what saving and sending do.
    if (const auto f = textFehler())
        return *f;
    if (const auto f = sendeFehler(); f && bankknopf())
        return *f;
    // An existing outbox order being edited, as opposed to a new order made from a template.
    if (m_arg.vorlage && !m_arg.ausVorlage)
        return QStringLiteral(
            "Liegt im Ausgangskorb und ist nicht abgeschickt. Speichern übernimmt die Änderungen, Esc verwirft sie.");
    if (istTermin())
        return Auftragsstand::termin;
    if (inAusgangskorb)
        return QStringLiteral("Wird im Ausgangskorb abgelegt und nicht abgeschickt.");
    if (m_arg.absenden)
        return Auftragsstand::absendbar;
    return Auftragsstand::nochNichtAbsendbar;
}

bool UeberweisungModell::bankknopf() const
{
    // Sending needs the send action, no outbox choice and immediate execution.
    return m_arg.absenden && !inAusgangskorb && !istTermin();
}

bool UeberweisungModell::nurSpeichern() const
{
    return inAusgangskorb || istTermin();
}

QString UeberweisungModell::speichernHilfe() const
{
    if (const auto f = textFehler())
        return *f;
    return vollstaendig() ? QStringLiteral("In den Ausgangskorb legen")
                          : QStringLiteral("Empfänger, gültige IBAN und Betrag fehlen noch");
}

void UeberweisungModell::rechnungUebernehmen(const Rechnungsfund& fund, const QString& name)
{
    if (geschlossen())
        return; // a reading that ends after the window closed changes nothing
    switch (fund.art) {
    case Rechnungsfund::Art::giroCode:
        // A GiroCode finding without data falls through to the "nothing to read" message below.
        if (fund.giroCode) {
            giroCodeUebernehmen(*fund.giroCode, name);
            return;
        }
        break;
    case Rechnungsfund::Art::fliesstext:
        erkannteUebernehmen(fund.erkannt, name);
        return;
    case Rechnungsfund::Art::giroCodeAbgelehnt:
        // The reader's reason is shown and no field changes.
        meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Import aus "_s + name, fund.grund };
        Q_EMIT stateChanged();
        return;
    case Rechnungsfund::Art::nichtsZuLesen:
        break;
    }
    meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Nichts zu lesen in "_s + name,
        u"Eingescannte Rechnungen ohne Texterkennung sind für uns leere Seiten."_s };
    Q_EMIT stateChanged();
}

void UeberweisungModell::giroCodeUebernehmen(const GiroCodeDaten& g, const QString& name)
{
    // Starts from the reader's own cut flag, so cuts made there and here end up in one message.
    bool gekuerzt = g.gekuerzt;
    empfaenger = ueberweisungFeldtext(g.empfaenger, Pain001Export::nameHoechstens, false, gekuerzt);
    iban = IBAN::formatted(g.iban);
    if (g.bic)
        bic = Eingabetext::bereinigt(*g.bic, false);
    if (g.betrag)
        betrag = CSV::decimalString(*g.betrag);
    if (g.verwendungszweck)
        zweck = ueberweisungFeldtext(*g.verwendungszweck, Pain001Export::zweckHoechstens, false, gekuerzt);
    const QString zusatz = gekuerzt ? ueberweisungGekuerzt : QString();
    // A missing currency counts as euro; another currency still fills the amount, but the message
    // becomes an error.
    if (!g.waehrung || *g.waehrung == u"EUR")
        meldung = Ablagemeldung { Ablagemeldung::Art::erfolg, u"Import aus "_s + name,
            u"GiroCode gelesen – die Angaben stammen vom Rechnungssteller."_s + zusatz };
    else
        meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Import aus "_s + name,
            u"GiroCode gelesen – Achtung: Der Betrag lautet auf "_s + *g.waehrung + u", nicht auf Euro."_s + zusatz };
    Q_EMIT stateChanged();
}

void UeberweisungModell::fliesstextLesen(const QString& text, const QString& quelle)
{
    erkannteUebernehmen(InvoiceScan::erkenne(text), quelle);
}

void UeberweisungModell::erkannteUebernehmen(const ErkannteRechnung& r, const QString& name)
{
    // An empty result leaves every field as it was.
    if (r.istLeer()) {
        meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Keine Zahlungsdaten in "_s + name,
            u"Weder IBAN noch Betrag ließen sich belegen."_s };
        Q_EMIT stateChanged();
        return;
    }
    bool gekuerzt = false;
    if (r.iban)
        iban = IBAN::formatted(*r.iban);
    // BIC, purpose and payee are filled only when empty, while IBAN and amount overwrite.
    if (r.bic && bic.isEmpty())
        bic = Eingabetext::bereinigt(*r.bic, false);
    if (r.betrag)
        betrag = CSV::decimalString(*r.betrag);
    if (r.verwendungszweck && zweck.isEmpty())
        zweck = ueberweisungFeldtext(*r.verwendungszweck, Pain001Export::zweckHoechstens, false, gekuerzt);
    if (r.empfaenger && empfaenger.isEmpty())
        empfaenger = ueberweisungFeldtext(*r.empfaenger, Pain001Export::nameHoechstens, false, gekuerzt);
    meldung = Ablagemeldung { Ablagemeldung::Art::hinweis, u"Import aus "_s + name,
        u"Aus dem Fließtext gelesen – bitte vor dem Absenden prüfen."_s
            + (gekuerzt ? ueberweisungGekuerzt : QString()) };
    Q_EMIT stateChanged();
}

void UeberweisungModell::nichtsInDerZwischenablage()
{
    meldung = Ablagemeldung { Ablagemeldung::Art::fehler, u"Nichts Lesbares in der Zwischenablage"_s,
        u"Kopieren Sie die Rechnung als Datei, als PDF, als Bild oder den Text der E-Mail."_s };
    Q_EMIT stateChanged();
}

void UeberweisungModell::ablageGesehen(int stand, const std::optional<Zwischenablage::Vorschau>& vorschau)
{
    // An unchanged count emits nothing, so repeated checks of an unchanged clipboard cause no
    // refresh.
    if (stand == ablageStand)
        return;
    ablageStand = stand;
    ablageVorschau = vorschau;
    Q_EMIT stateChanged();
}

} // namespace pq

#include "moc_UeberweisungModell.cpp"

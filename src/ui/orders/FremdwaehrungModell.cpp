/*
 * Backs the foreign-currency form: on opening, it takes the debit account and, for an order handed
 * in, copies that order's fields into the form. It tests completeness and builds a Zahlungsauftrag
 * of kind `fremdwaehrung` from the form. Optional address and bank lines are dropped when they are
 * blank. Because such orders are only saved, the footer texts and `nurSpeichern` depend on
 * `inAusgangskorb` and on whether an order was handed in.
 */
#include "ui/orders/FremdwaehrungModell.h"

#include "model/IBAN.h"
#include "model/Skonto.h"
#include "model/Uuid.h"

namespace pq {
namespace fremdwaehrungmodell {

// Trimmed of blanks; absent when nothing is left.
std::optional<QString> sauber(const QString& text)
{
    const QString t = Auftragsmodell::ohneBlanks(text);
    // Example: "  " leaves an empty string and yields `std::nullopt`, so the order carries no such
    // line.
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace fremdwaehrungmodell

FremdwaehrungModell::FremdwaehrungModell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Auftragsmodell(std::move(argumente), std::move(uhr), std::move(kennungen), parent)
{
}

void FremdwaehrungModell::beimOeffnen()
{
    // Set before the template branch, so a new form also starts with a debit account.
    quelle = anfangskonto();
    if (!m_arg.vorlage) {
        Q_EMIT stateChanged();
        return;
    }
    const Zahlungsauftrag& v = *m_arg.vorlage;
    empfaenger = v.empfaenger;
    strasse = v.empfaengerStrasse.value_or(QString());
    ort = v.empfaengerOrt.value_or(QString());
    land = v.empfaengerLand;
    konto = v.iban;
    bic = v.bic.value_or(QString());
    bankName = v.bankName.value_or(QString());
    bankStrasse = v.bankStrasse.value_or(QString());
    bankOrt = v.bankOrt.value_or(QString());
    waehrung = v.waehrung;
    zweck = v.zweck;
    tanVerfahren = v.tanVerfahren;
    // A handed-in order without a charges rule opens with the shared rule.
    gebuehren = v.gebuehren.value_or(Zahlungsauftrag::Gebuehrenregel::geteilt);
    betrag = Skonto::geldText(v.betrag);
    // An opened order stays filed: with this flag set, `nurSpeichern()` holds and the footer shows
    // the filing note.
    inAusgangskorb = true;
    Q_EMIT stateChanged();
}

void FremdwaehrungModell::uebernimm(const Empfaenger& eintrag)
{
    uebernimmEmpfaenger(eintrag, empfaenger, konto, bic);
}

void FremdwaehrungModell::waehleKopfkonto(const QString& id)
{
    quelle = id;
    geaendert();
}

bool FremdwaehrungModell::vollstaendig() const
{
    // Street, town and the bank's name and address are not needed; only payee, account, BIC,
    // country, currency and a parsable amount are.
    return !ohneBlanks(empfaenger).isEmpty() && !ohneBlanks(konto).isEmpty() && !ohneBlanks(bic).isEmpty()
        && land.has_value() && waehrung.has_value() && betragWert().has_value();
}

std::optional<Zahlungsauftrag> FremdwaehrungModell::alsAuftrag() const
{
    const std::optional<Decimal> wert = betragWert();
    // Besides completeness, a debit account (`quelle`) is required.
    if (!vollstaendig() || !wert || !quelle)
        return std::nullopt;
    Zahlungsauftrag a = zahlung(*quelle, *wert, Zahlungsauftrag::Art::fremdwaehrung);
    // A valid IBAN is stored in its formatted form; anything else is taken as an account number
    // after `ohneBlanks`.
    a.iban = IBAN::isValid(konto) ? IBAN::formatted(konto) : ohneBlanks(konto);
    a.empfaengerStrasse = fremdwaehrungmodell::sauber(strasse);
    a.empfaengerOrt = fremdwaehrungmodell::sauber(ort);
    a.bankName = fremdwaehrungmodell::sauber(bankName);
    a.bankStrasse = fremdwaehrungmodell::sauber(bankStrasse);
    a.bankOrt = fremdwaehrungmodell::sauber(bankOrt);
    a.tanVerfahren = tanVerfahren;
    a.waehrung = waehrung;
    a.empfaengerLand = land;
    a.gebuehren = gebuehren;
    return a;
}

QString FremdwaehrungModell::fusszeilenHinweis() const
{
    // Only a new order not marked for the outbox gets the "cannot be sent yet" notice.
    if (!inAusgangskorb && !m_arg.vorlage)
        return QStringLiteral("Auslandszahlungen kann Pennyquill noch nicht erteilen: Der Bibliothek fehlt die "
                              "Auftragsart. Vorbereiten und ablegen geht schon.");
    return QStringLiteral("Wird im Ausgangskorb abgelegt und nicht abgeschickt.");
}

bool FremdwaehrungModell::nurSpeichern() const
{
    return inAusgangskorb || m_arg.vorlage.has_value();
}

QString FremdwaehrungModell::speichernHilfe() const
{
    return vollstaendig() ? QStringLiteral("In den Ausgangskorb legen")
                          : QStringLiteral("Empfänger, Konto, BIC, Land, Währung und Betrag werden gebraucht");
}

} // namespace pq

#include "moc_FremdwaehrungModell.cpp"

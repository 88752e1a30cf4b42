/*
 * Holds the own-account transfer form's state and rules without widgets. The source account
 * decides the possible targets, which Umbuchung::moeglicheZiele picks from the window's accounts.
 * setzeQuelle keeps or replaces the target whenever the source changes, and it announces the new
 * state. The checks build on each other: textFehler and the amount make vollstaendig, which gates
 * alsAuftrag, while the footer texts combine the checks with the outbox and template flags.
 */
#include "ui/orders/UmbuchungModell.h"

#include "model/BankDirectory.h"
#include "model/IBAN.h"
#include "model/Skonto.h"
#include "model/Umbuchung.h"
#include "model/Uuid.h"
#include "ui/orders/Auftragsstand.h"

#include <algorithm>

namespace pq {

UmbuchungModell::UmbuchungModell(
    Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, Banken banken, QObject* parent)
    : Auftragsmodell(std::move(argumente), std::move(uhr), std::move(kennungen), parent)
    , m_banken(
          banken ? std::move(banken) : Banken([](const QString& blz) { return BankDirectory::shared().bank(blz); }))
{
}

std::optional<BankAccount> UmbuchungModell::quellkonto() const
{
    return kontoMit(quelle);
}

QList<BankAccount> UmbuchungModell::moeglicheZiele() const
{
    const std::optional<BankAccount> von = quellkonto();
    // With no source account there are no targets, so hatZiel is false and the window shows the
    // panel.
    return von ? Umbuchung::moeglicheZiele(*von, m_arg.konten) : QList<BankAccount>();
}

void UmbuchungModell::beimOeffnen()
{
    if (!m_arg.vorlage) {
        setzeQuelle(anfangskonto());
        return;
    }
    const Zahlungsauftrag& v = *m_arg.vorlage;
    // The template's target is set before setzeQuelle, so it survives when it is among the
    // source's targets and is replaced by the first one otherwise.
    ziel = v.zielkontoID;
    betrag = Skonto::geldText(v.betrag);
    zweck = v.zweck;
    tanVerfahren = v.tanVerfahren;
    // Editing a template starts with the outbox toggle on.
    inAusgangskorb = true;
    setzeQuelle(anfangskonto());
}

void UmbuchungModell::setzeQuelle(const std::optional<QString>& id)
{
    quelle = id;
    const QList<BankAccount> ziele = moeglicheZiele();
    const bool bleibt
        = ziel && std::any_of(ziele.begin(), ziele.end(), [&](const BankAccount& k) { return k.id == *ziel; });
    if (!bleibt)
        ziel = ziele.isEmpty() ? std::nullopt : std::optional<QString>(ziele.front().id);
    Q_EMIT stateChanged();
}

QString UmbuchungModell::zielTitel(const BankAccount& konto)
{
    // The length test is on the raw text, while the last four characters come from the normalised
    // IBAN. With no IBAN, or one of four characters at most, only the name is shown.
    if (konto.iban && konto.iban->size() > 4)
        return konto.displayName + QStringLiteral(" · …") + IBAN::normalized(*konto.iban).right(4);
    return konto.displayName;
}

QString UmbuchungModell::keinZielText() const
{
    const std::optional<BankAccount> von = quellkonto();
    std::optional<BankInfo> info;
    if (von)
        info = m_banken(von->bankCode());
    // Each part falls back to a generic phrase, so the text still reads without a source account
    // or a bank entry.
    const QString bank = info ? info->name : QStringLiteral("dieser Bank");
    const QString name = von ? von->displayName : QStringLiteral("dieses Konto");
    return QStringLiteral("Umgebucht wird nur zwischen Konten derselben Bank. Bei ") + bank + QStringLiteral(" ist ")
        + name
        + QStringLiteral(" das einzige Konto in Pennyquill. Auf ein Konto bei einer anderen Bank führt der Weg über "
                         "eine Überweisung.");
}

std::optional<QString> UmbuchungModell::textFehler() const
{
    const std::optional<BankAccount> nach = kontoMit(ziel);
    return Auftragspruefung::textFehler({}, zweck.trimmed(), nach ? nach->bic : std::nullopt, false);
}

std::optional<QString> UmbuchungModell::sendeFehler() const
{
    const std::optional<BankAccount> von = quellkonto();
    const std::optional<BankAccount> nach = kontoMit(ziel);
    // A missing source or target is not a send error, since vollstaendig and alsAuftrag handle
    // that case.
    if (!von || !nach)
        return std::nullopt;
    if (!nach->iban || IBAN::normalized(*nach->iban).isEmpty())
        return QStringLiteral("Für das Zielkonto \u201E") + nach->displayName
            + QStringLiteral("\u201C ist keine IBAN bekannt, ohne sie nimmt die Bank keine Umbuchung an. Ein Abruf "
                             "des Kontos holt sie.");
    return Auftragspruefung::vorfallFehler(Zahlungsauftrag::Art::umbuchung, *von);
}

bool UmbuchungModell::vollstaendig() const
{
    return ziel.has_value() && betragWert().has_value() && !textFehler();
}

std::optional<Zahlungsauftrag> UmbuchungModell::alsAuftrag() const
{
    const std::optional<Decimal> wert = betragWert();
    if (!vollstaendig() || !wert || !quelle)
        return std::nullopt;
    const std::optional<BankAccount> nach = kontoMit(ziel);
    // A stored target id may name no account in the list, and then there is no order either.
    if (!nach)
        return std::nullopt;
    // The payee is the target account.
    Zahlungsauftrag a = zahlung(*quelle, *wert, Zahlungsauftrag::Art::umbuchung);
    a.empfaenger = nach->displayName;
    // A target without an IBAN gets an empty string, and sendeFehler reports that case.
    a.iban = nach->iban ? IBAN::formatted(*nach->iban) : QString();
    a.bic = nach->bic;
    a.tanVerfahren = tanVerfahren;
    a.zielkontoID = nach->id;
    return a;
}

QString UmbuchungModell::fusszeilenHinweis() const
{
    // The order of priority is the text error, then the send error only when the bank button is
    // offered, then the outbox note, and last whether sending is allowed.
    if (const auto f = textFehler())
        return *f;
    if (const auto f = sendeFehler(); f && bankknopf())
        return *f;
    if (inAusgangskorb || m_arg.vorlage)
        return QStringLiteral("Wird im Ausgangskorb abgelegt und nicht abgeschickt.");
    return m_arg.absenden ? Auftragsstand::absendbar : Auftragsstand::nochNichtAbsendbar;
}

bool UmbuchungModell::nurSpeichern() const
{
    return inAusgangskorb || m_arg.vorlage.has_value();
}

bool UmbuchungModell::bankknopf() const
{
    // This equals absenden and not nurSpeichern: the bank button shows only for a new order that
    // is not set aside for the outbox.
    return m_arg.absenden && !inAusgangskorb && !m_arg.vorlage;
}

QString UmbuchungModell::speichernHilfe() const
{
    if (const auto f = textFehler())
        return *f;
    // With no text error, an incomplete form lacks a target or a usable amount.
    return vollstaendig() ? QStringLiteral("In den Ausgangskorb legen")
                          : QStringLiteral("Zielkonto und Betrag fehlen noch");
}

QString UmbuchungModell::vorlagenVorschlag() const
{
    const std::optional<BankAccount> nach = kontoMit(ziel);
    return nach ? nach->displayName : QStringLiteral("Umbuchung");
}

} // namespace pq

#include "moc_UmbuchungModell.cpp"

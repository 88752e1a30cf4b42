/*
 * Turns the typed payment block into a Zahlungsauftrag, checks it and hands it to the caller's
 * actions; Formularmodell makes sure the form closes at most once. Subclasses supply alsAuftrag,
 * the completeness check and the header account. speichere, sende and alsVorlageSichern all build
 * the order through alsAuftrag, so an incomplete form hands nothing on. Without a clock or an id
 * source from the caller, the current time and fresh UUIDs are used.
 */
#include "ui/orders/Auftragsmodell.h"

#include "model/IBAN.h"
#include "model/Kassenbuch.h"
#include "model/Skonto.h"
#include "model/Suchtext.h"
#include "model/Uuid.h"

#include <algorithm>

namespace pq {

Formularmodell::Formularmodell(std::function<void()> beimSchliessen, QObject* parent)
    : QObject(parent)
    , m_beimSchliessen(std::move(beimSchliessen))
{
}

void Formularmodell::schliesse()
{
    // The flag is set before the action runs, so a schliesse reached again, from inside the action
    // or through the window's finished signal, returns here.
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    if (m_beimSchliessen)
        m_beimSchliessen();
    Q_EMIT schliessenGewuenscht();
}

Auftragsmodell::Auftragsmodell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Formularmodell(argumente.close, parent)
    , m_arg(std::move(argumente))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
    , m_kennungen(kennungen ? std::move(kennungen) : Kennungen([] { return Uuid::neu(); }))
{
}

QString Auftragsmodell::ohneBlanks(const QString& text)
{
    return Suchtext::ohneBlanks(text).toString();
}

std::optional<QString> Auftragsmodell::anfangskonto() const
{
    // A new order takes the preselection as given, without looking it up among the accounts. A
    // handed-in order whose account is not offered, or a new order without a preselection, falls
    // to the first account; with no accounts there is none.
    if (!m_arg.vorlage && m_arg.vorauswahl)
        return m_arg.vorauswahl;
    if (m_arg.vorlage) {
        const QString& id = m_arg.vorlage->kontoID;
        if (std::any_of(m_arg.konten.begin(), m_arg.konten.end(), [&](const BankAccount& k) { return k.id == id; }))
            return id;
    }
    if (m_arg.konten.isEmpty())
        return std::nullopt;
    return m_arg.konten.front().id;
}

void Auftragsmodell::uebernimmEmpfaenger(const Empfaenger& eintrag, QString& name, QString& konto, QString& bic)
{
    name = eintrag.name;
    konto = IBAN::formatted(eintrag.iban);
    if (eintrag.bic)
        bic = *eintrag.bic;
    // The suggestions are closed before geaendert, so one change signal shows both the filled
    // fields and the closed list.
    vorschlaegeOffen = false;
    geaendert();
}

std::optional<BankAccount> Auftragsmodell::kontoMit(const std::optional<QString>& id) const
{
    if (!id)
        return std::nullopt;
    for (const BankAccount& k : m_arg.konten)
        if (k.id == *id)
            return k;
    return std::nullopt;
}

std::optional<QString> Auftragsmodell::vorfallFehler(Zahlungsauftrag::Art art, const std::optional<QString>& id) const
{
    const std::optional<BankAccount> konto = kontoMit(id);
    if (!konto)
        return std::nullopt;
    return Auftragspruefung::vorfallFehler(art, *konto);
}

void Auftragsmodell::uebernimm(const Empfaenger& eintrag)
{
    uebernimmEmpfaenger(eintrag, empfaenger, iban, bic);
}

void Auftragsmodell::uebernimmZahlung(const Zahlungsauftrag& v)
{
    empfaenger = v.empfaenger;
    iban = IBAN::formatted(v.iban);
    bic = v.bic.value_or(QString());
    betrag = Skonto::geldText(v.betrag);
    zweck = v.zweck;
}

std::optional<Decimal> Auftragsmodell::betragWert() const
{
    return Kassenbuch::betrag(betrag, Kassenbuch::BetragOptionen::auftrag());
}

std::optional<QString> Auftragsmodell::textFehler() const
{
    const QString b = ohneBlanks(bic);
    // A BIC that is empty after trimming counts as no BIC at all and is not checked.
    return Auftragspruefung::textFehler(
        ohneBlanks(empfaenger), zweck.trimmed(), b.isEmpty() ? std::nullopt : std::optional<QString>(b));
}

Auftragspruefung::Laenge Auftragsmodell::zweckLaenge() const
{
    return Auftragspruefung::zweck(zweck.trimmed());
}

Auftragspruefung::Laenge Auftragsmodell::nameLaenge() const
{
    return Auftragspruefung::name(ohneBlanks(empfaenger));
}

bool Auftragsmodell::zahlungVollstaendig() const
{
    return !ohneBlanks(empfaenger).isEmpty() && IBAN::isValid(iban) && betragWert().has_value();
}

Zahlungsauftrag Auftragsmodell::zahlung(const QString& kontoID, const Decimal& wert, Zahlungsauftrag::Art art) const
{
    Zahlungsauftrag a;
    // A handed-in order keeps its id and creation time, so the caller's save can replace the
    // stored order with that id. Only a new order draws a fresh id and the current time.
    a.id = m_arg.vorlage ? m_arg.vorlage->id : m_kennungen();
    a.kontoID = kontoID;
    a.empfaenger = ohneBlanks(empfaenger);
    a.iban = IBAN::formatted(iban);
    const QString b = ohneBlanks(bic);
    if (!b.isEmpty())
        a.bic = b;
    a.betrag = wert;
    a.zweck = zweck.trimmed();
    a.erstelltAm = m_arg.vorlage ? m_arg.vorlage->erstelltAm : m_uhr();
    a.art = art;
    return a;
}

QString Auftragsmodell::vorlagenVorschlag() const
{
    return ohneBlanks(empfaenger);
}

bool Auftragsmodell::absendebereit() const
{
    return bankknopf() && vollstaendig() && !sendeFehler();
}

AuftragsFusszeile::Stand Auftragsmodell::fusszeile() const
{
    // When the form offers saving only, or has no bank button, completeness is enough. With the
    // bank action, the footer is ready only once nothing stops sending.
    const bool bereit = nurSpeichern() || !bankknopf() ? vollstaendig() : absendebereit();
    return { fusszeilenHinweis(), nurSpeichern(), bereit, speichernHilfe(), bankknopf() };
}

void Auftragsmodell::speichere()
{
    const auto auftrag = alsAuftrag();
    if (!auftrag)
        return;
    if (m_arg.speichern)
        m_arg.speichern(*auftrag);
    schliesse();
}

void Auftragsmodell::sende()
{
    if (!absendebereit())
        return;
    const auto auftrag = alsAuftrag();
    if (!auftrag)
        return;
    if (m_arg.speichern)
        m_arg.speichern(*auftrag);
    m_arg.absenden(*auftrag);
    schliesse();
}

void Auftragsmodell::alsVorlageSichern(const QString& name, const std::optional<QString>& ordnerID)
{
    // The sheet closes even when no template was handed on, either because the form was incomplete
    // or because there is no template action.
    if (const auto auftrag = alsAuftrag(); auftrag && m_arg.alsVorlage)
        m_arg.alsVorlage(name, ordnerID, *auftrag);
    zeigtVorlage = false;
    Q_EMIT stateChanged();
}

} // namespace pq

#include "moc_Auftragsmodell.cpp"

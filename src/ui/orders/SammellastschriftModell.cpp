/*
 * Serves the batch direct-debit window as a widget-free model. Every query recomputes the check
 * from the templates and the live settings, so no result is cached. The constructor proposes a due
 * date and subscribes to the settings keys that can change the check; each change emits
 * stateChanged so a bound view re-reads everything. Choosing a sequence or calling beimOeffnen
 * pulls the due date forward to the bank's earliest date. uebernimm turns a submittable check into
 * orders, hands them to speichern and closes.
 */
#include "ui/orders/SammellastschriftModell.h"

#include "model/Fristenspeicher.h"
#include "model/GlaeubigerID.h"
#include "model/IBAN.h"
#include "model/Skonto.h"
#include "model/Uuid.h"
#include "platform/Einstellungen.h"
#include "ui/orders/Einzugstermin.h"

namespace pq {

SammellastschriftModell::SammellastschriftModell(
    Eingaben eingaben, Einstellungen& einstellungen, Uhr uhr, Kennungen kennungen, QObject* parent)
    : Formularmodell(eingaben.close, parent)
    , m_e(std::move(eingaben))
    , m_einstellungen(einstellungen)
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
    , m_kennungen(kennungen ? std::move(kennungen) : Kennungen([] { return Uuid::neu(); }))
{
    // Only a suggestion: it is not yet checked against the bank's earliest date, which beimOeffnen
    // does.
    faelligkeit = Einzugstermin::vorschlag(m_uhr());
    // The bank code follows the templates handed in, so it stays for the window's life.
    const auto melden = [this] { Q_EMIT stateChanged(); };
    // The creditor identifier feeds every check, so any change to it must refresh the window.
    m_verbindungen.append(m_einstellungen.beiAenderung(GlaeubigerID::schluessel(), this, melden));
    // The bank-specific deadline and limit keys are watched only when a bank code can be found;
    // otherwise only the creditor key is.
    if (const auto blz = bankleitzahl()) {
        m_verbindungen.append(m_einstellungen.beiAenderung(QStringLiteral("lastschriftfristen.") + *blz, this, melden));
        m_verbindungen.append(m_einstellungen.beiAenderung(QStringLiteral("sammellastschrift.") + *blz, this, melden));
    }
}

SammellastschriftModell::~SammellastschriftModell()
{
    // Drops each subscription made in the constructor.
    for (const QMetaObject::Connection& v : m_verbindungen)
        QObject::disconnect(v);
}

void SammellastschriftModell::beimOeffnen()
{
    richteTermin();
    Q_EMIT stateChanged();
}

void SammellastschriftModell::waehleSequenz(Sequenz neu)
{
    // Choosing the same sequence again neither moves the date nor emits.
    if (sequenz == neu)
        return;
    sequenz = neu;
    // The earliest date depends on whether this is a first debit, so switching the sequence can
    // move the due date forward.
    richteTermin();
    Q_EMIT stateChanged();
}

void SammellastschriftModell::setzeFaelligkeit(const QDateTime& tag)
{
    // No richteTermin here: a date the user picks too early stays, and zuFrueh and terminzeile
    // report it.
    if (faelligkeit == tag)
        return;
    faelligkeit = tag;
    Q_EMIT stateChanged();
}

std::optional<QString> SammellastschriftModell::bankleitzahl() const
{
    // Only the first direct-debit template decides. If its account is not among konten, the result
    // is none, even when later templates would match.
    for (const Vorlage& v : m_e.vorlagen) {
        if (!v.auftrag.istLastschrift())
            continue;
        for (const BankAccount& k : m_e.konten)
            if (k.id == v.auftrag.kontoID)
                return k.bankCode();
        return std::nullopt;
    }
    return std::nullopt;
}

Sammellastschrift::Befund SammellastschriftModell::befund() const
{
    // A limit handed in wins; otherwise the bank's stored item limit is used; without either the
    // check runs unlimited.
    std::optional<int> grenze = m_e.hoechstens;
    if (!grenze) {
        if (const auto blz = bankleitzahl())
            if (const auto sammel = Fristenspeicher::sammel(*blz, m_einstellungen))
                grenze = sammel->hoechstensPosten;
    }
    return Sammellastschrift::pruefe(m_e.vorlagen, m_einstellungen.text(GlaeubigerID::schluessel()), grenze);
}

QString SammellastschriftModell::kontoname() const
{
    const Sammellastschrift::Befund b = befund();
    // The account of the first mandate names the credit side; the fallback phrase fits the same
    // sentence in kopfzeile.
    if (!b.mandate.isEmpty()) {
        for (const BankAccount& k : m_e.konten)
            if (k.id == b.mandate.first().kontoID)
                return k.displayName;
    }
    return QStringLiteral("dem gewählten Konto");
}

QString SammellastschriftModell::kopfzeile() const
{
    // E.g. folder "Miete" and account "Giro" give "Aus dem Ordner „Miete“ – Gutschrift auf Giro."
    return QStringLiteral("Aus dem Ordner „") + m_e.ordner.name + QStringLiteral("“ – Gutschrift auf ") + kontoname()
        + u'.';
}

std::optional<QDateTime> SammellastschriftModell::fruehesterTermin() const
{
    const auto blz = bankleitzahl();
    // Without a bank code there are no stored deadlines to compute from.
    if (!blz)
        return std::nullopt;
    return Fristenspeicher::fruehester(*blz, istErstlastschrift(sequenz), m_uhr(), m_einstellungen);
}

bool SammellastschriftModell::zuFrueh() const
{
    return Einzugstermin::zuFrueh(faelligkeit, fruehesterTermin());
}

QString SammellastschriftModell::terminzeile() const
{
    // A too-early date takes precedence over the lead-time note.
    if (zuFrueh())
        return Einzugstermin::zuFruehText(*fruehesterTermin());
    const auto blz = bankleitzahl();
    // With stored deadlines, their minimum lead time for the current sequence is shown; otherwise
    // a generic line.
    if (const auto fristen = blz ? Fristenspeicher::fuer(*blz, m_einstellungen) : std::nullopt)
        return QStringLiteral("Gilt für alle. ")
            + Einzugstermin::vorlaufText(fristen->minimum(istErstlastschrift(sequenz)));
    return QStringLiteral("Auch der Termin gilt für alle.");
}

QString SammellastschriftModell::fusstext() const
{
    return einreichbar()
        ? QStringLiteral("Wird im Ausgangskorb abgelegt und nicht abgeschickt. Kündige die Einzüge rechtzeitig an.")
        : QStringLiteral("So lässt sich der Sammler nicht einreichen.");
}

QString SammellastschriftModell::anzahlText() const
{
    const qsizetype n = befund().anzahl();
    // E.g. 1 gives "Ein Mandat", 3 gives "3 Mandate", 0 gives "0 Mandate".
    return n == 1 ? QStringLiteral("Ein Mandat") : QString::number(n) + QStringLiteral(" Mandate");
}

QString SammellastschriftModell::summeText() const
{
    const Sammellastschrift::Befund b = befund();
    return QStringLiteral("Summe ") + Skonto::geldText(b.summe) + u' ' + b.waehrung;
}

QString SammellastschriftModell::details(const Zahlungsauftrag& mandat)
{
    // The IBAN always comes first; the reference and purpose follow only when non-empty, e.g.
    // "DE12 … · M-7 · Miete".
    QStringList teile { IBAN::formatted(mandat.iban) };
    if (mandat.mandatsreferenz && !mandat.mandatsreferenz->isEmpty())
        teile.append(*mandat.mandatsreferenz);
    if (!mandat.zweck.isEmpty())
        teile.append(mandat.zweck);
    return teile.join(QStringLiteral(" · "));
}

QString SammellastschriftModell::betragText(const Zahlungsauftrag& mandat)
{
    return Skonto::geldText(mandat.betrag) + u' ' + mandat.waehrungOderEuro();
}

QString SammellastschriftModell::uebersprungenText() const
{
    const Sammellastschrift::Befund b = befund();
    // Empty when nothing was skipped.
    if (b.uebersprungen.isEmpty())
        return {};
    return QStringLiteral("Übersprungen, weil es keine Mandate sind: ") + b.uebersprungen.join(QStringLiteral(", "));
}

void SammellastschriftModell::uebernimm()
{
    const Sammellastschrift::Befund b = befund();
    // Nothing is saved for a failing check or an already closed window, so a second click after
    // closing does nothing.
    if (!b.istEinreichbar() || geschlossen())
        return;
    const QList<Zahlungsauftrag> auftraege
        = Sammellastschrift::auftraege(b, faelligkeit, sequenz, m_kennungen(), m_uhr());
    // Without a save callback the window still closes.
    if (m_e.speichern)
        m_e.speichern(auftraege);
    schliesse();
}

void SammellastschriftModell::richteTermin()
{
    // Only moves a too-early date forward; a later date is never pulled back.
    if (const auto frueh = fruehesterTermin(); frueh && zuFrueh())
        faelligkeit = *frueh;
}

} // namespace pq

#include "moc_SammellastschriftModell.cpp"

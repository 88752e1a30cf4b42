/*
 * Holds the state behind an order-list page: the orders and accounts passed to setzeAuftraege, the
 * set of selected ids, and at most one each of a pending notice, delete query, bank-delete query
 * and date query. Changes are announced through auftraegeGeaendert, auswahlGeaendert and
 * abfrageGeaendert, which the page follows. The actual editing, sending and deleting are callbacks
 * in Aktionen; each one is checked before it is called, so a missing callback makes its action do
 * nothing or show a notice. An action method fills a pending field and emits; the dialog's answer
 * clears the field, emits again, and on a yes runs the callback.
 */
#include "ui/orders/AuftragsListeModell.h"

#include "model/Geldformat.h"
#include "ui/common/Geldtexte.h"

#include <QMap>
#include <utility>

namespace pq {

AuftragsListeModell::AuftragsListeModell(
    QString titel, QString symbolName, QString erklaerungLeer, Aktionen aktionen, QObject* parent)
    : QObject(parent)
    , m_titel(std::move(titel))
    , m_symbolName(std::move(symbolName))
    , m_erklaerungLeer(std::move(erklaerungLeer))
    , m_aktionen(std::move(aktionen))
{
}

// Replaces orders and accounts as a whole and records today as the last seen day, so pruefeTag
// reacts only from the next change of date. The selection is left as it is; ids with no order are
// skipped wherever it is used.
void AuftragsListeModell::setzeAuftraege(const QList<Zahlungsauftrag>& auftraege, const QList<BankAccount>& konten)
{
    m_auftraege = auftraege;
    m_konten = konten;
    m_tag = heute();
    Q_EMIT auftraegeGeaendert();
}

// Returns a copy of the first order with that id, or nullopt, so a caller's order stays valid
// after a later setzeAuftraege.
std::optional<Zahlungsauftrag> AuftragsListeModell::auftrag(const QString& id) const
{
    for (const Zahlungsauftrag& z : m_auftraege) {
        if (z.id == id)
            return z;
    }
    return std::nullopt;
}

// An account id not among the given accounts gets a fixed fallback label instead of an empty one.
QString AuftragsListeModell::kontoName(const Zahlungsauftrag& auftrag) const
{
    for (const BankAccount& k : m_konten) {
        if (k.id == auftrag.kontoID)
            return k.displayName;
    }
    return QStringLiteral("Unbekanntes Konto");
}

// Totals per currency and skips direct debits. For example, EUR 10 and EUR 5.50 plus USD 20 give
// the map {EUR: 15.50, USD: 20}. A new currency starts from value()'s default-constructed Decimal.
QString AuftragsListeModell::summe() const
{
    QMap<QString, Decimal> summen;
    for (const Zahlungsauftrag& z : m_auftraege) {
        if (z.istLastschrift())
            continue;
        summen[z.waehrungOderEuro()] = summen.value(z.waehrungOderEuro()) + z.betrag;
    }
    return Geldtexte::summen(summen);
}

// For example, 1 order gives the singular noun and 3 the plural; with no orders a fixed line is
// returned instead.
QString AuftragsListeModell::zaehlzeile() const
{
    const qsizetype n = m_auftraege.size();
    if (n == 0)
        return QStringLiteral("Noch nichts vorbereitet.");
    return QString::number(n) + QStringLiteral(" vorbereitete ")
        + (n == 1 ? QStringLiteral("Auftrag") : QStringLiteral("Aufträge"))
        + QStringLiteral(" – nichts davon ist abgeschickt. Doppelklick zum Bearbeiten.");
}

// Sending is open only to orders that are neither at the bank nor direct debits; it does not
// depend on the list's state.
bool AuftragsListeModell::bietetAbschicken(const Zahlungsauftrag& auftrag)
{
    return !auftrag.istBeiDerBank() && !auftrag.istLastschrift();
}

void AuftragsListeModell::setzeHeute(std::function<QDate()> heute)
{
    m_heute = std::move(heute);
}

// A function set with setzeHeute replaces the system's local date, so date checks can use a fixed
// day.
QDate AuftragsListeModell::heute() const
{
    return m_heute ? m_heute() : QDate::currentDate();
}

// Rebuilds only on a new date: a check on the same day returns at once, while the first check on
// the next day emits auftraegeGeaendert.
void AuftragsListeModell::pruefeTag()
{
    const QDate jetzt = heute();
    if (jetzt == m_tag)
        return;
    m_tag = jetzt;
    Q_EMIT auftraegeGeaendert();
}

// Compares local calendar dates only. With today being the 10th, a date of the 12th waits, one of
// the 8th is past, and the 10th itself is neither, so it sends directly.
bool AuftragsListeModell::wartetAufTermin(const Zahlungsauftrag& auftrag) const
{
    return auftrag.termin && auftrag.termin->toLocalTime().date() > heute();
}

bool AuftragsListeModell::terminVorbei(const Zahlungsauftrag& auftrag) const
{
    return auftrag.termin && auftrag.termin->toLocalTime().date() < heute();
}

bool AuftragsListeModell::bietetAbschickenJetzt(const Zahlungsauftrag& auftrag) const
{
    return bietetAbschicken(auftrag) && !wartetAufTermin(auftrag);
}

// Empty unless the order could be sent and is waiting for its date.
QString AuftragsListeModell::terminZeile(const Zahlungsauftrag& auftrag) const
{
    if (!bietetAbschicken(auftrag) || !wartetAufTermin(auftrag))
        return {};
    return QStringLiteral("Sendebereit ab ") + auftrag.termin->toLocalTime().date().toString(u"dd.MM.yyyy");
}

QString AuftragsListeModell::terminAbfrageText() const
{
    if (!m_terminAbfrage)
        return {};
    const Zahlungsauftrag& z = *m_terminAbfrage;
    return QStringLiteral("Der Auftrag über ") + formattedMoney(z.betrag, z.waehrungOderEuro()) + QStringLiteral(" an ")
        + z.empfaenger + QStringLiteral(" war für den ") + z.termin->toLocalTime().date().toString(u"dd.MM.yyyy")
        + QStringLiteral(" bestimmt. Abgeschickt führt die Bank ihn sofort aus.");
}

void AuftragsListeModell::terminBestaetigt()
{
    // exchange takes the pending order and clears the field in one step. The emit then closes the
    // dialog before absenden runs with the saved copy.
    const std::optional<Zahlungsauftrag> auftrag = std::exchange(m_terminAbfrage, std::nullopt);
    Q_EMIT abfrageGeaendert();
    if (auftrag && m_aktionen.absenden)
        m_aktionen.absenden(*auftrag);
}

// Emits nothing when no date query is pending.
void AuftragsListeModell::terminAbgebrochen()
{
    if (!m_terminAbfrage)
        return;
    m_terminAbfrage.reset();
    Q_EMIT abfrageGeaendert();
}

// An equal set emits nothing, which ends the round trip between the view and the model.
void AuftragsListeModell::setzeAuswahl(const QSet<QString>& auswahl)
{
    if (m_auswahl == auswahl)
        return;
    m_auswahl = auswahl;
    Q_EMIT auswahlGeaendert();
}

QString AuftragsListeModell::bankAbfrageText() const
{
    if (!m_bankAbfrage)
        return {};
    const Zahlungsauftrag& z = *m_bankAbfrage;
    return QStringLiteral("Der Dauerauftrag über ") + formattedMoney(z.betrag, z.waehrungOderEuro())
        + QStringLiteral(" an ") + z.empfaenger
        + QStringLiteral(" wird bei der Bank gelöscht. Dafür ist eine Freigabe nötig. Danach wird er nicht mehr "
                         "ausgeführt.");
}

void AuftragsListeModell::bearbeiten(const Zahlungsauftrag& auftrag)
{
    if (m_aktionen.bearbeiten)
        m_aktionen.bearbeiten(auftrag);
}

void AuftragsListeModell::setzeHinweis(const QString& titel, const QString& text)
{
    m_hinweis = Hinweis { titel, text };
    Q_EMIT abfrageGeaendert();
}

// Only a transfer or a rebooking with absenden set goes on toward sending; every other kind, or a
// missing callback, ends in a notice, and a foreign-currency order gets its own text.
void AuftragsListeModell::abschicken(const Zahlungsauftrag& auftrag)
{
    // Rows at the bank and direct debits offer no send; a stray call changes nothing.
    if (!bietetAbschicken(auftrag))
        return;
    const Zahlungsauftrag::Art art = auftrag.artOderUeberweisung();
    if (m_aktionen.absenden && (art == Zahlungsauftrag::Art::ueberweisung || art == Zahlungsauftrag::Art::umbuchung)) {
        // Before its day a dated order rests; after it, the user decides whether it goes at once.
        if (wartetAufTermin(auftrag))
            return;
        if (terminVorbei(auftrag)) {
            m_terminAbfrage = auftrag;
            Q_EMIT abfrageGeaendert();
            return;
        }
        m_aktionen.absenden(auftrag);
        return;
    }
    const QString text = art == Zahlungsauftrag::Art::fremdwaehrung
        ? QStringLiteral("Auslandszahlungen kann Pennyquill noch nicht erteilen: Der Bibliothek fehlt die "
                         "Auftragsart. Der Auftrag an ")
            + auftrag.empfaenger + QStringLiteral(" bleibt hier liegen.")
        : QStringLiteral("Pennyquill stellt den Auftrag vollständig zusammen, übergibt ihn aber noch nicht an die "
                         "Bank – dieser Weg ist noch nicht eingebaut. Der Auftrag an ")
            + auftrag.empfaenger + QStringLiteral(" bleibt hier liegen und ist nicht abgeschickt.");
    setzeHinweis(QStringLiteral("Abschicken noch nicht möglich"), text);
}

// An order at the bank goes to the bank query if that callback exists, and to a notice otherwise.
// Any other order is deleted together with the whole selection if it belongs to it, and alone if
// it does not.
void AuftragsListeModell::fragenZumLoeschen(const Zahlungsauftrag& auftrag)
{
    if (auftrag.istBeiDerBank()) {
        if (m_aktionen.beiDerBankLoeschen) {
            m_bankAbfrage = auftrag;
            Q_EMIT abfrageGeaendert();
        } else {
            setzeHinweis(QStringLiteral("Dieser Dauerauftrag liegt bei der Bank"),
                QStringLiteral("Gelöscht werden kann er nur dort - hier aus der Liste genommen würde die Bank ihn "
                               "weiter ausführen."));
        }
        return;
    }
    if (m_auswahl.contains(auftrag.id))
        fragenZumLoeschen(m_auswahl);
    else
        fragenZumLoeschen(QSet<QString> { auftrag.id });
}

// Ids with no order are ignored. Bank orders are only counted and never added to kennungen, so
// confirming leaves them in place. For example, three prepared orders and one at the bank give the
// plural sentence plus the sentence saying one stays.
void AuftragsListeModell::fragenZumLoeschen(const QSet<QString>& kennungen)
{
    QList<Zahlungsauftrag> vorbereitet;
    int beiDerBank = 0;
    for (const Zahlungsauftrag& z : m_auftraege) {
        if (!kennungen.contains(z.id))
            continue;
        if (z.istBeiDerBank())
            ++beiDerBank;
        else
            vorbereitet.append(z);
    }
    if (vorbereitet.isEmpty()) {
        // A selection left over from orders that are gone asks nothing.
        if (beiDerBank > 0)
            setzeHinweis(beiDerBank == 1 ? QStringLiteral("Dieser Dauerauftrag liegt bei der Bank")
                                         : QStringLiteral("Diese Daueraufträge liegen bei der Bank"),
                QStringLiteral("Gelöscht werden sie dort, und zwar einzeln - jede Löschung braucht ihre eigene "
                               "Freigabe."));
        return;
    }
    LoeschAbfrage abfrage;
    for (const Zahlungsauftrag& z : vorbereitet)
        abfrage.kennungen.insert(z.id);
    if (vorbereitet.size() == 1) {
        const Zahlungsauftrag& z = vorbereitet.first();
        abfrage.text = QStringLiteral("Der vorbereitete Auftrag über ") + formattedMoney(z.betrag, z.waehrungOderEuro())
            + QStringLiteral(" an ") + z.empfaenger + QStringLiteral(" wird gelöscht.");
    } else {
        abfrage.text = QString::number(vorbereitet.size()) + QStringLiteral(" vorbereitete Aufträge werden gelöscht.");
    }
    if (beiDerBank == 1)
        abfrage.text += QStringLiteral(" Ein Auftrag liegt bei der Bank und bleibt bestehen.");
    else if (beiDerBank > 1)
        abfrage.text += QStringLiteral(" ") + QString::number(beiDerBank)
            + QStringLiteral(" Aufträge liegen bei der Bank und bleiben bestehen.");
    m_loeschAbfrage = abfrage;
    Q_EMIT abfrageGeaendert();
}

// Does nothing when nothing is selected. A single selected bank order takes the bank query path;
// any other selection goes to the set path, where bank orders lead only to a notice.
void AuftragsListeModell::loeschbefehl()
{
    if (m_auswahl.isEmpty())
        return;
    if (m_auswahl.size() == 1) {
        if (const auto z = auftrag(*m_auswahl.cbegin()); z && z->istBeiDerBank()) {
            fragenZumLoeschen(*z);
            return;
        }
    }
    fragenZumLoeschen(m_auswahl);
}

// The ids are copied before the callback runs; the selection is then cleared because the deleted
// ids no longer stand for orders.
void AuftragsListeModell::loeschenBestaetigt()
{
    if (!m_loeschAbfrage)
        return;
    const QSet<QString> kennungen = m_loeschAbfrage->kennungen;
    if (m_aktionen.loeschen)
        m_aktionen.loeschen(kennungen);
    setzeAuswahl({});
    m_loeschAbfrage.reset();
    Q_EMIT abfrageGeaendert();
}

void AuftragsListeModell::loeschenAbgebrochen()
{
    m_loeschAbfrage.reset();
    Q_EMIT abfrageGeaendert();
}

// The query is copied and cleared, the selection reset and the change announced before the
// callback runs, so the page has already closed the dialog by then.
void AuftragsListeModell::bankLoeschenBestaetigt()
{
    if (!m_bankAbfrage)
        return;
    const Zahlungsauftrag z = *m_bankAbfrage;
    m_bankAbfrage.reset();
    setzeAuswahl({});
    Q_EMIT abfrageGeaendert();
    if (m_aktionen.beiDerBankLoeschen)
        m_aktionen.beiDerBankLoeschen(z);
}

void AuftragsListeModell::bankLoeschenAbgebrochen()
{
    m_bankAbfrage.reset();
    Q_EMIT abfrageGeaendert();
}

void AuftragsListeModell::hinweisGeschlossen()
{
    m_hinweis.reset();
    Q_EMIT abfrageGeaendert();
}

} // namespace pq

#include "moc_AuftragsListeModell.cpp"

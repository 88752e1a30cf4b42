/*
 * Turns the accounts the bank reported into editable entries and answers the last wizard page's
 * questions about them. The constructor filters and deduplicates the reports, picks the group name
 * and marks a starting entry. After that the list of entries never grows or shrinks. Each setter
 * changes one field, does nothing when the value is unchanged or the index is out of range, and
 * otherwise emits geaendert. The view reads the derived texts and enable flags back after each
 * signal. uebernehmen and abbrechen end the page through the callbacks given at construction.
 */
#include "ui/bank/GemeldeteKontenModell.h"

#include "fints/dialog/Bankergebnisse.h"
#include "model/IBAN.h"

#include <QSet>

namespace pq {

GemeldeteKontenModell::GemeldeteKontenModell(QString bankname, const QList<FinTS::GemeldetesKonto>& konten,
    const QList<BankAccount>& vorhandene, const std::optional<QString>& gruppenvorschlag,
    std::function<void()> onCancel, std::function<void(const QString&, const QList<KontoUebernahme>&)> onFinish,
    QObject* parent)
    : QObject(parent)
    , m_bankname(std::move(bankname))
    , m_onCancel(std::move(onCancel))
    , m_onFinish(std::move(onFinish))
{
    // Holds the kennungen already taken, so a later duplicate drops out and the first report keeps
    // its place in the bank's order.
    QSet<QString> gelistet;
    for (const FinTS::GemeldetesKonto& k : konten) {
        // Entries without an account number, and the anonymous stand-in, are no accounts.
        if (!k.istKonto())
            continue;
        // Some banks report an account twice; it becomes one account, so it is listed once.
        const QString id = FinTS::kontokennung(k);
        if (gelistet.contains(id))
            continue;
        gelistet.insert(id);
        m_eintraege.append(eintrag(k, FinTS::stehtSchonDa(k, vorhandene)));
    }
    // Without a proposal the group is named after the bank.
    m_gruppenname = gruppenvorschlag ? *gruppenvorschlag : m_bankname;
    // Marks the first entry not yet present, so the details panel opens on something editable.
    for (const KontoUebernahme& e : m_eintraege) {
        if (!e.bereitsVorhanden) {
            m_markiert = e.konto.id();
            break;
        }
    }
    // When every entry is present, the first one is marked instead. With no entries nothing is
    // marked and markierterIndex stays empty.
    if (!m_markiert && !m_eintraege.isEmpty())
        m_markiert = m_eintraege.first().konto.id();
}

KontoUebernahme GemeldeteKontenModell::eintrag(const FinTS::GemeldetesKonto& konto, bool bereitsVorhanden)
{
    KontoUebernahme e;
    e.konto = konto;
    // Present accounts start unticked, and setzeUebernehmen and setzeAlle never tick them later.
    e.uebernehmen = !bereitsVorhanden;
    e.name = konto.namensvorschlag();
    e.symbol = FinTS::symbol(konto.art());
    e.farbe = QStringLiteral("grau");
    e.bereitsVorhanden = bereitsVorhanden;
    return e;
}

// Looks the marked id up by position on each call. An id no entry carries gives no index, the same
// as no mark.
std::optional<int> GemeldeteKontenModell::markierterIndex() const
{
    if (!m_markiert)
        return std::nullopt;
    for (int i = 0; i < m_eintraege.size(); ++i) {
        if (m_eintraege.at(i).konto.id() == *m_markiert)
            return i;
    }
    return std::nullopt;
}

// All entries that could be taken over, ticked or not. The "Alle" button and the explanation
// depend on it.
QList<KontoUebernahme> GemeldeteKontenModell::neue() const
{
    QList<KontoUebernahme> liste;
    for (const KontoUebernahme& e : m_eintraege) {
        if (!e.bereitsVorhanden)
            liste.append(e);
    }
    return liste;
}

// Only ticked entries that are not present, which is what uebernehmen hands to the finish
// callback.
QList<KontoUebernahme> GemeldeteKontenModell::auswahl() const
{
    QList<KontoUebernahme> liste;
    for (const KontoUebernahme& e : m_eintraege) {
        if (e.uebernehmen && !e.bereitsVorhanden)
            liste.append(e);
    }
    return liste;
}

QString GemeldeteKontenModell::titel() const
{
    return QStringLiteral("Konten bei ") + m_bankname;
}

QString GemeldeteKontenModell::erklaerung() const
{
    // No entries at all gets its own wording, checked before "all present", because an empty list
    // would also give an empty neue().
    if (m_eintraege.isEmpty())
        return m_bankname
            + QStringLiteral(" hat zu diesem Zugang kein Konto gemeldet. Das kann an der Bank liegen oder an der "
                             "Berechtigung des Anmeldenamens.");
    if (neue().isEmpty())
        return QStringLiteral("Alle Konten, die ") + m_bankname
            + QStringLiteral(" unter diesem Zugang führt, stehen schon in Pennyquill.");
    return QStringLiteral("Die Bank meldet diese Konten. Kreuze an, welche du übernehmen möchtest – die übrigen "
                          "bleiben unberührt und können später nachgetragen werden.");
}

// The count of ticked new entries chooses the wording: 0 gives "Übernehmen", 1 gives "Ein Konto
// übernehmen", 3 gives "3 Konten übernehmen".
QString GemeldeteKontenModell::knopftitel() const
{
    const qsizetype n = auswahl().size();
    if (n == 0)
        return QStringLiteral("Übernehmen");
    if (n == 1)
        return QStringLiteral("Ein Konto übernehmen");
    return QString::number(n) + QStringLiteral(" Konten übernehmen");
}

bool GemeldeteKontenModell::zeigtEinzelheiten() const
{
    const std::optional<int> i = markierterIndex();
    return i && !m_eintraege.at(*i).bereitsVorhanden;
}

bool GemeldeteKontenModell::einzelheitenAktiv() const
{
    const std::optional<int> i = markierterIndex();
    // zeigtEinzelheiten is true only with an index, so dereferencing i here cannot meet an empty
    // optional.
    return zeigtEinzelheiten() && m_eintraege.at(*i).uebernehmen;
}

QString GemeldeteKontenModell::detailzeile(const KontoUebernahme& eintrag)
{
    const FinTS::GemeldetesKonto& k = eintrag.konto;
    // An IBAN that is missing or empty falls back to the account number.
    QString zeile = k.iban && !k.iban->isEmpty() ? IBAN::formatted(*k.iban) : QStringLiteral("Konto ") + k.kontonummer;
    if (k.inhaber && !k.inhaber->isEmpty())
        zeile += QStringLiteral(" · ") + *k.inhaber;
    return zeile;
}

void GemeldeteKontenModell::setzeGruppenname(const QString& name)
{
    if (name == m_gruppenname)
        return;
    m_gruppenname = name;
    Q_EMIT geaendert();
}

void GemeldeteKontenModell::markiere(const std::optional<QString>& id)
{
    // Marking the same id, or no id twice, emits nothing.
    if (id == m_markiert)
        return;
    m_markiert = id;
    Q_EMIT geaendert();
}

void GemeldeteKontenModell::setzeUebernehmen(int index, bool an)
{
    // Present entries are refused here, so they can never become ticked through any path.
    if (!gueltig(index) || m_eintraege.at(index).bereitsVorhanden || m_eintraege.at(index).uebernehmen == an)
        return;
    m_eintraege[index].uebernehmen = an;
    Q_EMIT geaendert();
}

void GemeldeteKontenModell::setzeName(int index, const QString& name)
{
    if (!gueltig(index) || m_eintraege.at(index).name == name)
        return;
    m_eintraege[index].name = name;
    Q_EMIT geaendert();
}

void GemeldeteKontenModell::setzeFarbe(int index, const QString& farbe)
{
    if (!gueltig(index) || m_eintraege.at(index).farbe == farbe)
        return;
    m_eintraege[index].farbe = farbe;
    Q_EMIT geaendert();
}

void GemeldeteKontenModell::setzeSymbol(int index, const QString& symbol)
{
    if (!gueltig(index) || m_eintraege.at(index).symbol == symbol)
        return;
    m_eintraege[index].symbol = symbol;
    Q_EMIT geaendert();
}

// geaendert is emitted at most once, and only when some new entry actually flipped. Present
// entries are skipped.
void GemeldeteKontenModell::setzeAlle(bool an)
{
    bool geaendert = false;
    for (KontoUebernahme& e : m_eintraege) {
        if (!e.bereitsVorhanden && e.uebernehmen != an) {
            e.uebernehmen = an;
            geaendert = true;
        }
    }
    if (geaendert)
        Q_EMIT this->geaendert();
}

void GemeldeteKontenModell::uebernehmen()
{
    // Guards against a finish with nothing ticked or an empty group name, even if the button was
    // triggered anyway.
    if (!uebernehmenAktiv())
        return;
    if (m_onFinish)
        m_onFinish(m_gruppenname, auswahl());
}

void GemeldeteKontenModell::abbrechen()
{
    if (m_onCancel)
        m_onCancel();
}

} // namespace pq

#include "moc_GemeldeteKontenModell.cpp"

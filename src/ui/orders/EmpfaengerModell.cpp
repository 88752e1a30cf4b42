/*
 * Shows the payee book as a sortable, searchable table and holds the window's state without
 * widgets. EmpfaengerTabelle keeps a copy of the book together with fold and sort keys built once
 * per entry. EmpfaengerFilter reads those keys by source row to filter and sort, so its source
 * model must be an EmpfaengerTabelle. EmpfaengerModell keeps the selected id, the entry being
 * edited, the entry awaiting delete confirmation and the footer message, and writes to
 * AccountStore only while it is unlocked. After each change it emits geaendert so a view can
 * redraw.
 */
#include "ui/orders/EmpfaengerModell.h"

#include "model/CSV.h"
#include "model/Empfaengerbuch.h"
#include "model/Suchtext.h"
#include "store/AccountStore.h"

#include <QFont>
#include <QFutureWatcher>
#include <QPointer>

namespace pq {

EmpfaengerTabelle::EmpfaengerTabelle(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void EmpfaengerTabelle::setzeBuch(const QList<Empfaenger>& buch)
{
    // The reset wraps the swap of both lists, so the proxy never sees m_buch and m_schluessel out
    // of step; row i of each always belongs to the same entry.
    beginResetModel();
    m_buch = buch;
    m_schluessel.clear();
    m_schluessel.reserve(m_buch.size());
    for (const Empfaenger& e : m_buch)
        m_schluessel.append({ Suchtext::beide(e.name), Suchtext::beide(e.iban), Empfaengerbuch::sortName(e) });
    endResetModel();
}

int EmpfaengerTabelle::rowCount(const QModelIndex& parent) const
{
    // Flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_buch.size());
}

int EmpfaengerTabelle::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : spalten;
}

QVariant EmpfaengerTabelle::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_buch.size())
        return {};
    const Empfaenger& e = m_buch.at(index.row());
    const QString strich = QStringLiteral("–");
    // The id comes back for every column, so callers may read it from column 0 or from any clicked
    // cell.
    if (role == Qt::UserRole)
        return e.id;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case name:
            return e.name;
        case iban:
            return Empfaengerbuch::ibanFormatiert(e);
        case bic:
            // A BIC that is present but empty also shows the dash.
            return e.bic && !e.bic->isEmpty() ? *e.bic : strich;
        case zuletzt:
            return e.zuletzt ? CSV::dateString(*e.zuletzt) : strich;
        case anzahl:
            return QString::number(e.anzahl);
        }
    }
    // Monospace for IBAN, BIC and count so characters line up from row to row.
    if (role == Qt::FontRole && (index.column() == iban || index.column() == bic || index.column() == anzahl)) {
        QFont f;
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
        return f;
    }
    if (role == Qt::TextAlignmentRole && index.column() == anzahl)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant EmpfaengerTabelle::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titel = { QStringLiteral("Name"), QStringLiteral("IBAN"), QStringLiteral("BIC"),
        QStringLiteral("Zuletzt"), QStringLiteral("Anzahl") };
    // A section past the five titles yields an empty string.
    return titel.value(section);
}

EmpfaengerFilter::EmpfaengerFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // Dynamic sorting and filtering make the proxy refilter and re-sort after a source change such
    // as the reset in setzeBuch.
    setDynamicSortFilter(true);
}

void EmpfaengerFilter::setzeSuche(const QString& suche)
{
    // Blanks and tabs only, not line breaks.
    const QString begriff = Suchtext::ohneBlanks(suche).toString();
    // "Müller " and "Müller" give the same term, so a trailing blank triggers no refilter.
    if (begriff == m_suche)
        return;
    m_suche = begriff;
    // An empty term clears m_begriff, and filterAcceptsRow then accepts every row without
    // comparing.
    if (m_suche.isEmpty())
        m_begriff.reset();
    else
        m_begriff.emplace(m_suche);
    // Only the filter reruns; the sort order is kept.
    invalidateRowsFilter();
}

QStringList EmpfaengerFilter::ids() const
{
    QStringList ids;
    // The proxy's row count covers only rows passing the search, taken in the order currently
    // shown.
    for (int r = 0; r < rowCount(); ++r)
        ids.append(index(r, 0).data(Qt::UserRole).toString());
    return ids;
}

bool EmpfaengerFilter::filterAcceptsRow(int zeile, const QModelIndex&) const
{
    if (!m_begriff)
        return true;
    // The cast requires the source model to be an EmpfaengerTabelle; `zeile` is a source row,
    // which indexes the keys directly.
    const auto* tabelle = static_cast<const EmpfaengerTabelle*>(sourceModel());
    const EmpfaengerTabelle::Schluessel& k = tabelle->schluessel(zeile);
    // A hit in either the folded name or the folded IBAN keeps the row.
    return m_begriff->in(k.name) || m_begriff->in(k.iban);
}

bool EmpfaengerFilter::lessThan(const QModelIndex& links, const QModelIndex& rechts) const
{
    const auto* tabelle = static_cast<const EmpfaengerTabelle*>(sourceModel());
    // The indices are source indices, so their rows index buch() directly.
    const Empfaenger& l = tabelle->buch().at(links.row());
    const Empfaenger& r = tabelle->buch().at(rechts.row());
    // Plain ordering of the keys, not locale collation.
    switch (links.column()) {
    case EmpfaengerTabelle::iban:
        return l.iban < r.iban;
    case EmpfaengerTabelle::bic:
        return Empfaengerbuch::sortBIC(l) < Empfaengerbuch::sortBIC(r);
    case EmpfaengerTabelle::zuletzt:
        return Empfaengerbuch::sortZuletzt(l) < Empfaengerbuch::sortZuletzt(r);
    case EmpfaengerTabelle::anzahl:
        return l.anzahl < r.anzahl;
    default:
        // The name column, and any column not listed, sorts by the precomputed sortName.
        return tabelle->schluessel(links.row()).sortName < tabelle->schluessel(rechts.row()).sortName;
    }
}

EmpfaengerModell::EmpfaengerModell(AccountStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&store, &AccountStore::empfaengerChanged, this, &EmpfaengerModell::geaendert);
    connect(&store, &AccountStore::phaseChanged, this, [this] {
        // Only leaving `unlocked` matters; a change into `unlocked` is ignored.
        if (m_store.phase() == AccountStore::Phase::unlocked)
            return;
        // Locked: whatever is open is dropped, nothing reaches the store.
        m_entwurf.reset();
        m_zumLoeschen.reset();
        // geaendert comes first, so listeners see the draft and the question gone before
        // geschlossen asks the window to close.
        Q_EMIT geaendert();
        Q_EMIT geschlossen();
    });
}

QString EmpfaengerModell::zaehlzeile() const
{
    const qsizetype n = m_store.empfaenger().size();
    if (n == 0)
        return QStringLiteral("Noch nichts gemerkt.");
    return QString::number(n) + QStringLiteral(" Empfänger – zusammengeführt über die IBAN, nicht über den Namen.");
}

QString EmpfaengerModell::loeschText(const Empfaenger& e)
{
    return QStringLiteral("„") + e.name
        + QStringLiteral("“ wird aus dem Empfängerbuch entfernt. Umsätze und Aufträge bleiben unberührt.");
}

void EmpfaengerModell::setzeAuswahl(const std::optional<QString>& id)
{
    // Setting the same selection again emits nothing.
    if (m_auswahl == id)
        return;
    m_auswahl = id;
    Q_EMIT geaendert();
}

std::optional<Empfaenger> EmpfaengerModell::finde(const QString& id) const
{
    // Linear search over the store's current book; the first entry with a matching id is returned
    // by value.
    for (const Empfaenger& e : m_store.empfaenger()) {
        if (e.id == id)
            return e;
    }
    return std::nullopt;
}

void EmpfaengerModell::neu()
{
    Empfaenger e;
    // A new entry starts with a count of 0 and otherwise default fields.
    e.anzahl = 0;
    m_entwurf = e;
    Q_EMIT geaendert();
}

void EmpfaengerModell::bearbeite(const QString& id)
{
    if (const auto e = finde(id)) {
        m_entwurf = e;
        Q_EMIT geaendert();
    }
}

void EmpfaengerModell::frageLoeschen(const QString& id)
{
    if (const auto e = finde(id)) {
        m_zumLoeschen = e;
        Q_EMIT geaendert();
    }
}

void EmpfaengerModell::bearbeiteAuswahl()
{
    // Without a selection nothing happens.
    if (m_auswahl)
        bearbeite(*m_auswahl);
}

void EmpfaengerModell::loescheAuswahl()
{
    if (m_auswahl)
        frageLoeschen(*m_auswahl);
}

void EmpfaengerModell::sichern(const Empfaenger& e)
{
    // A save after a lock (a sheet that outlived it) stores nothing.
    if (m_store.phase() == AccountStore::Phase::unlocked)
        m_store.setze(e);
    // The draft is dropped even when nothing was stored, so the sheet closes either way.
    m_entwurf.reset();
    Q_EMIT geaendert();
}

void EmpfaengerModell::abbrechen()
{
    m_entwurf.reset();
    Q_EMIT geaendert();
}

void EmpfaengerModell::loeschenBestaetigt()
{
    // Nothing is deleted without a pending entry or while the store is not unlocked.
    if (m_zumLoeschen && m_store.phase() == AccountStore::Phase::unlocked)
        m_store.loesche(QSet<QString> { m_zumLoeschen->id });
    // The question is cleared in every case, so the confirmation box closes.
    m_zumLoeschen.reset();
    Q_EMIT geaendert();
}

void EmpfaengerModell::loeschenAbgebrochen()
{
    m_zumLoeschen.reset();
    Q_EMIT geaendert();
}

QString EmpfaengerModell::meldungFuer(int ergaenzt)
{
    // Example: 3 gives "3 ergänzt."
    return ergaenzt == 0 ? QStringLiteral("Nichts Neues gefunden.")
                         : QString::number(ergaenzt) + QStringLiteral(" ergänzt.");
}

void EmpfaengerModell::ausUmsaetzen()
{
    // The watcher is a child of this model and removes itself with deleteLater once finished.
    auto* w = new QFutureWatcher<int>(this);
    connect(w, &QFutureWatcher<int>::finished, this, [this, w] {
        w->deleteLater();
        // A future that carries no result leaves the previous message in place.
        if (w->future().isValid() && w->future().resultCount() > 0) {
            m_meldung = meldungFuer(w->future().result());
            Q_EMIT geaendert();
        }
    });
    // The handler is connected before setFuture, so a future that has already finished still
    // reaches it.
    w->setFuture(m_store.empfaengerAusUmsaetzen());
}

} // namespace pq

#include "moc_EmpfaengerModell.cpp"

/*
 * A flat, indented check list of accounts. sammle walks the AccountGroup tree depth-first into
 * Eintrag rows. KontenauswahlModell serves these rows to a view and keeps the ticked account ids
 * in m_gewaehlt; every change goes through setzeGewaehlt, which re-signals all check states and
 * emits gewaehltGeaendert. Einrueckung shifts each row by its depth. Kontenauswahl assembles list,
 * buttons and count label around one model and relays its signal.
 */
#include "ui/common/Kontenauswahl.h"

#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace pq {

namespace kontenauswahl {

// The root adds no row and no depth, so its sub-groups and accounts start at depth 0. Example:
// group A with account x under the root gives A at depth 0 and x at depth 1; an account y directly
// in the root comes at depth 0, after all groups.
void sammle(const AccountGroup& gruppe, int tiefe, bool oberste, QList<KontenauswahlModell::Eintrag>& liste)
{
    if (!oberste) {
        KontenauswahlModell::Eintrag e;
        e.gruppe = true;
        e.id = QStringLiteral("g:") + gruppe.id;
        e.name = gruppe.name;
        // A group without its own symbol gets a default one.
        e.symbol = gruppe.symbolName.value_or(QStringLiteral("building.columns"));
        e.tiefe = tiefe;
        // The group row ticks every account below it, at any depth.
        for (const BankAccount& k : gruppe.allAccounts())
            e.konten.append(k.id);
        liste.append(std::move(e));
        ++tiefe;
    }
    for (const AccountGroup& g : gruppe.groups)
        sammle(g, tiefe, false, liste);
    for (const BankAccount& k : gruppe.accounts)
        liste.append({ false, QStringLiteral("k:") + k.id, k.displayName, k.symbolName, tiefe, { k.id } });
}

// Indents each row by its depth, 16 pixels a level.
class Einrueckung : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        // The left edge moves 16 pixels per level, so depth 2 starts 32 pixels in.
        o.rect.setLeft(o.rect.left() + 16 * index.data(KontenauswahlModell::TiefeRolle).toInt());
        QStyledItemDelegate::paint(painter, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The width grows by the indent; the height is at least 24, the row height that hoehe
        // assumes.
        return { s.width() + 16 * index.data(KontenauswahlModell::TiefeRolle).toInt(), std::max(s.height(), 24) };
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override
    {
        QStyleOptionViewItem o(option);
        // The same shift as in paint, so a click on the drawn check box hits the box Qt tests
        // against.
        o.rect.setLeft(o.rect.left() + 16 * index.data(KontenauswahlModell::TiefeRolle).toInt());
        return QStyledItemDelegate::editorEvent(event, model, o, index);
    }
};

} // namespace kontenauswahl

QList<KontenauswahlModell::Eintrag> KontenauswahlModell::eintraege(const AccountGroup& wurzel)
{
    QList<Eintrag> liste;
    kontenauswahl::sammle(wurzel, 0, true, liste);
    return liste;
}

int KontenauswahlModell::hoehe(qsizetype eintraege, std::optional<double> fest, double hoechstens)
{
    // A fixed height is taken as given, without the lower or upper bound.
    if (fest)
        return qRound(*fest);
    // Three rows give 24·3+12 = 84, raised to 96; twenty rows give 492, cut to 340 by default.
    // Because min is applied last, a limit below 96 wins.
    const double h = std::min(hoechstens, std::max(96.0, 24.0 * double(eintraege) + 12));
    return qRound(h);
}

// Counts ticked account ids, not rows, so a ticked group of three accounts counts as 3.
QString KontenauswahlModell::anzahlText(qsizetype anzahl)
{
    if (anzahl == 0)
        return QStringLiteral("keins gewählt");
    if (anzahl == 1)
        return QStringLiteral("1 Konto");
    return QString::number(anzahl) + QStringLiteral(" Konten");
}

KontenauswahlModell::KontenauswahlModell(AccountGroup wurzel, QSet<QString> gewaehlt, QObject* parent)
    : QAbstractListModel(parent)
    , m_wurzel(std::move(wurzel))
    , m_eintraege(eintraege(m_wurzel))
    , m_gewaehlt(std::move(gewaehlt))
{
}

int KontenauswahlModell::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invalid root has rows.
    return parent.isValid() ? 0 : int(m_eintraege.size());
}

QVariant KontenauswahlModell::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, foreign or out-of-range indexes.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Eintrag& e = m_eintraege.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::ToolTipRole:
        // Names come from outside, so the tooltip shows them literally.
        return Klartext::tooltip(e.name);
    case Qt::CheckStateRole:
        // The check state is derived from m_gewaehlt on each call, not stored per row.
        return angehakt(index.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        return QIcon(Symbolbild::pixmap(e.symbol, 16, QApplication::palette().color(QPalette::Text)));
    case Qt::FontRole:
        // Group rows are drawn at medium weight; account rows use the view's font.
        if (e.gruppe) {
            QFont f = QApplication::font();
            f.setWeight(QFont::Medium);
            return f;
        }
        return {};
    case IdRolle:
        return e.id;
    case TiefeRolle:
        return e.tiefe;
    case IstGruppeRolle:
        return e.gruppe;
    default:
        return {};
    }
}

bool KontenauswahlModell::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only check state can be edited; any other role is refused.
    if (role != Qt::CheckStateRole
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    schalte(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags KontenauswahlModell::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid row is checkable, also a group without accounts, for which schalte changes
    // nothing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

bool KontenauswahlModell::angehakt(int zeile) const
{
    const QStringList& konten = m_eintraege.at(zeile).konten;
    // A row without accounts never counts as ticked.
    return !konten.isEmpty()
        && std::all_of(konten.begin(), konten.end(), [this](const QString& id) { return m_gewaehlt.contains(id); });
}

void KontenauswahlModell::setzeGewaehlt(const QSet<QString>& ids)
{
    // An unchanged set emits nothing.
    if (ids == m_gewaehlt)
        return;
    m_gewaehlt = ids;
    // All rows are re-signalled, as one account can change the state of several group rows; an
    // empty list would give an invalid range.
    if (!m_eintraege.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_eintraege.size()) - 1), { Qt::CheckStateRole });
    Q_EMIT gewaehltGeaendert(m_gewaehlt);
}

void KontenauswahlModell::schalte(int zeile, bool an)
{
    if (zeile < 0 || zeile >= m_eintraege.size())
        return;
    // Works on a copy, so setzeGewaehlt can compare and emit just once.
    QSet<QString> neu = m_gewaehlt;
    // Unticking a group removes all its accounts, including ones ticked one by one.
    for (const QString& id : m_eintraege.at(zeile).konten) {
        if (an)
            neu.insert(id);
        else
            neu.remove(id);
    }
    setzeGewaehlt(neu);
}

void KontenauswahlModell::alleAuswaehlen()
{
    QSet<QString> alle;
    // Replacing the set drops ids that are not in the tree.
    for (const BankAccount& k : m_wurzel.allAccounts())
        alle.insert(k.id);
    setzeGewaehlt(alle);
}

void KontenauswahlModell::keineAuswaehlen()
{
    setzeGewaehlt({});
}

Kontenauswahl::Kontenauswahl(
    const AccountGroup& wurzel, const QSet<QString>& gewaehlt, std::optional<double> hoehe, double hoechstens, QWidget* parent)
    : QWidget(parent)
    , m_modell(new KontenauswahlModell(wurzel, gewaehlt, this))
{
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(8);
    m_liste = new QListView(this);
    m_liste->setObjectName(QStringLiteral("kontenauswahlListe"));
    m_liste->setModel(m_modell);
    // The list owns the delegate.
    m_liste->setItemDelegate(new kontenauswahl::Einrueckung(m_liste));
    m_liste->setUniformItemSizes(true);
    // The height is computed once from the rows at construction.
    m_liste->setFixedHeight(KontenauswahlModell::hoehe(m_modell->rowCount(), hoehe, hoechstens));
    m_liste->setStyleSheet(QStringLiteral("QListView { border: 1px solid rgba(128, 128, 128, 64); }"));
    spalte->addWidget(m_liste);

    auto* zeile = new QHBoxLayout;
    m_alle = new QPushButton(QStringLiteral("Alle auswählen"), this);
    m_keine = new QPushButton(QStringLiteral("Keine auswählen"), this);
    m_anzahl = new QLabel(this);
    m_anzahl->setForegroundRole(QPalette::PlaceholderText);
    Design::alsBeschriftung(*m_anzahl);
    zeile->addWidget(m_alle);
    zeile->addWidget(m_keine);
    zeile->addStretch(1);
    zeile->addWidget(m_anzahl);
    spalte->addLayout(zeile);

    auto zeigeAnzahl = [this] { m_anzahl->setText(m_modell->anzahlText()); };
    zeigeAnzahl();
    connect(m_alle, &QPushButton::clicked, m_modell, &KontenauswahlModell::alleAuswaehlen);
    connect(m_keine, &QPushButton::clicked, m_modell, &KontenauswahlModell::keineAuswaehlen);
    // The count label is updated before the change is passed on to the widget's own listeners.
    connect(m_modell, &KontenauswahlModell::gewaehltGeaendert, this, [this, zeigeAnzahl](const QSet<QString>& g) {
        zeigeAnzahl();
        Q_EMIT gewaehltGeaendert(g);
    });
}

} // namespace pq

#include "moc_Kontenauswahl.cpp"

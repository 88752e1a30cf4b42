/*
 * Builds the sidebar widget, a tree view on a card that shows the member SidebarModell and lets
 * templates and folders be dragged and dropped. As the model inserts rows, eingefuegt opens them
 * by kind, and the "Kategorien" section follows the stored setting. The flag m_zeigt marks
 * selection changes this code makes itself. setzeEingaben and zeigeAuswahl set it around model
 * updates and selection restores, so only the user's own choices emit gewaehlt. menue builds
 * context menus as data from the row's kind and the stored actions, and zeigeMenue pops them up.
 */
#include "ui/sidebar/SidebarView.h"

#include "platform/Einstellungen.h"
#include "ui/common/Design.h"
#include "ui/sidebar/Kontextmenues.h"
#include "ui/sidebar/SidebarDelegate.h"
#include "ui/sidebar/VorlagenZweig.h"

#include <QHeaderView>
#include <QMenu>
#include <QTreeView>
#include <QVBoxLayout>

namespace pq {
namespace {

// True for every section key except "sektion:kategorien". The collapsed handler reopens these
// sections at once, so Kategorien is the only section that can stay closed.
bool istFesteSektion(const QString& schluessel)
{
    return schluessel.startsWith(QStringLiteral("sektion:")) && schluessel != QStringLiteral("sektion:kategorien");
}

} // namespace

SidebarView::SidebarView(Einstellungen& einstellungen, QWidget* parent)
    : QWidget(parent)
    , m_einstellungen(einstellungen)
{
    setObjectName(QStringLiteral("seitenleiste"));
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(10, 10, 10, 10);
    auto* karte = new Karte(Design::Radius::panel, Design::cardFill, this);
    auto* innen = new QVBoxLayout(karte);
    innen->setContentsMargins(4, 6, 4, 6);
    aussen->addWidget(karte);

    m_baum = new QTreeView(karte);
    m_baum->setObjectName(QStringLiteral("seitenleistenbaum"));
    m_baum->setHeaderHidden(true);
    m_baum->setRootIsDecorated(false);
    m_baum->setIndentation(14);
    m_baum->setFrameShape(QFrame::NoFrame);
    m_baum->setUniformRowHeights(false);
    m_baum->setSelectionMode(QAbstractItemView::SingleSelection);
    m_baum->setContextMenuPolicy(Qt::CustomContextMenu);
    m_baum->setAttribute(Qt::WA_TranslucentBackground);
    m_baum->viewport()->setAutoFillBackground(false);
    m_baum->setItemDelegate(new SidebarDelegate(m_baum));
    m_baum->setModel(&m_modell);
    // Templates and folders move by drag and drop; the store moves them, the rows follow.
    m_baum->setDragEnabled(true);
    m_baum->setAcceptDrops(true);
    m_baum->setDropIndicatorShown(false);
    m_baum->setDragDropMode(QAbstractItemView::DragDrop);
    // With a copy as the default action, the view does not remove the dragged row itself after the
    // drop. The store moves the item, and the model's rows follow its next input.
    m_baum->setDefaultDropAction(Qt::CopyAction);
    innen->addWidget(m_baum);

    // The connection comes first, and the direct call then opens the rows the model already holds.
    // With an empty model, letzte is -1 and the loop does nothing.
    connect(&m_modell, &QAbstractItemModel::rowsInserted, this, &SidebarView::eingefuegt);
    eingefuegt({}, 0, m_modell.rowCount() - 1);

    connect(m_baum->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Rows leave the selection when the store removes them; that is no choice of the user.
        const QModelIndexList gewaehlt = m_baum->selectionModel()->selectedIndexes();
        // Changes made while m_zeigt is set come from this code, not from the user, so they are
        // ignored.
        if (m_zeigt || gewaehlt.isEmpty())
            return;
        const SidebarModell::Zeile* z = m_modell.zeile(gewaehlt.first());
        // Rows without a tag, such as sections, folders and the button, report nothing. A tag
        // equal to the current choice is not reported again, so a restored selection emits no
        // signal.
        if (!z || !z->tag || z->tag == m_auswahl)
            return;
        m_auswahl = z->tag;
        Q_EMIT this->gewaehlt(*z->tag);
    });
    connect(m_baum, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const QString s = m_modell.schluessel(index);
        // Rows without a tag only open and close.
        if (s == QStringLiteral("sektion:kategorien") || s.startsWith(QStringLiteral("auszugbank:"))
            || s.startsWith(QStringLiteral("vorlagenordner:")))
            m_baum->setExpanded(index, !m_baum->isExpanded(index));
        else if (s == VorlagenZweig::knopfSchluessel())
            m_vorlagenaktionen.ordnerAnlegen(std::nullopt);
    });
    // Fixed sections cannot be closed: they are reopened at once. Only the Kategorien state is
    // saved, here and in the expanded handler.
    connect(m_baum, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        const QString s = m_modell.schluessel(index);
        if (istFesteSektion(s))
            m_baum->expand(index);
        else if (s == QStringLiteral("sektion:kategorien"))
            m_einstellungen.setzen(kategorienOffenSchluessel(), false);
    });
    connect(m_baum, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (m_modell.schluessel(index) == QStringLiteral("sektion:kategorien"))
            m_einstellungen.setzen(kategorienOffenSchluessel(), true);
    });
    connect(m_baum, &QWidget::customContextMenuRequested, this, &SidebarView::zeigeMenue);
}

// rowsInserted reports only the topmost inserted rows, so the method recurses into each row's
// children to open a whole new subtree. Kategorien opens when no value is stored yet, as on a
// first run, or when the stored value is true.
void SidebarView::eingefuegt(const QModelIndex& eltern, int erste, int letzte)
{
    for (int i = erste; i <= letzte; ++i) {
        const QModelIndex index = m_modell.index(i, 0, eltern);
        const QString s = m_modell.schluessel(index);
        if (s == QStringLiteral("sektion:kategorien"))
            m_baum->setExpanded(index,
                !m_einstellungen.hatWert(kategorienOffenSchluessel())
                    || m_einstellungen.wahrheitswert(kategorienOffenSchluessel()));
        else if (s.startsWith(QStringLiteral("sektion:")) || s.startsWith(QStringLiteral("gruppe:")))
            m_baum->expand(index);
        // The statements rows start closed; so do the rows of later kinds.
        if (m_modell.rowCount(index) > 0)
            eingefuegt(index, 0, m_modell.rowCount(index) - 1);
    }
}

// Removing the selected row makes the view select a neighbour. m_zeigt keeps that from being
// reported, and zeigeAuswahl then puts the main window's selection back.
void SidebarView::setzeEingaben(const SidebarModell::Eingaben& eingaben)
{
    // The view moves the selection to a neighbour when its row goes; that is no choice of the
    // user: the main window's selection stays and is shown again afterwards.
    m_zeigt = true;
    m_modell.setze(eingaben);
    m_zeigt = false;
    zeigeAuswahl();
}

void SidebarView::setzeAktionen(Kontoaktionen aktionen, Bearbeitungsaktionen bearbeiten)
{
    m_aktionen = std::move(aktionen);
    m_bearbeiten = std::move(bearbeiten);
}

void SidebarView::setzeVorlagenaktionen(Vorlagenaktionen aktionen)
{
    m_vorlagenaktionen = std::move(aktionen);
    m_modell.setzeZiehen(m_vorlagenaktionen.ziehen);
}

void SidebarView::setzeAuszugsaktionen(
    std::function<void()> einstellungen, std::function<void(const std::optional<BankAccount>&)> imDateimanager)
{
    m_auszugsEinstellungen = std::move(einstellungen);
    m_imDateimanager = std::move(imDateimanager);
}

void SidebarView::setzeAuswahl(const std::optional<SidebarItem>& item)
{
    m_auswahl = item;
    zeigeAuswahl();
}

// A selection whose row is missing gives an invalid index. The view's selection is then cleared,
// but m_auswahl keeps the item, so it shows again once the row returns.
void SidebarView::zeigeAuswahl()
{
    const QModelIndex index = m_auswahl ? m_modell.index(*m_auswahl) : QModelIndex();
    // Returns early when the view already shows the wanted state, so no needless selection signal
    // is sent.
    if (index == m_baum->currentIndex() && (!index.isValid() || m_baum->selectionModel()->isSelected(index)))
        return;
    m_zeigt = true;
    if (index.isValid())
        m_baum->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        m_baum->selectionModel()->clear();
    m_zeigt = false;
}

// The checks run in order of the row's kind. Each one falls through to the key checks below when
// its value is missing, and the result is empty when nothing matches.
QList<Menueintrag> SidebarView::menue(const QModelIndex& index) const
{
    const SidebarModell::Zeile* z = m_modell.zeile(index);
    if (!z)
        return {};
    if (z->art == SidebarModell::Zeile::Art::gruppe) {
        if (const auto g = m_modell.gruppe(index))
            return Kontextmenues::gruppe(*g, z->level, z->platz, z->geschwister, m_aktionen, m_bearbeiten);
    }
    if (z->art == SidebarModell::Zeile::Art::konto) {
        const auto k = m_modell.konto(index);
        // An account's group is read from its parent row, which is the group row holding it.
        const auto g = m_modell.gruppe(index.parent());
        if (k && g)
            return Kontextmenues::konto(*k, *g, m_aktionen, m_bearbeiten);
    }
    if (z->art == SidebarModell::Zeile::Art::vorlagenordner) {
        if (const auto o = m_modell.vorlagenordner(index))
            return VorlagenZweig::ordnermenue(
                *o, m_modell.eingaben().vorlagen, m_modell.eingaben().vorlagenordner, m_vorlagenaktionen);
    }
    if (z->art == SidebarModell::Zeile::Art::vorlage) {
        if (const auto v = m_modell.vorlage(index))
            return VorlagenZweig::vorlagenmenue(*v, m_modell.eingaben().vorlagenordner, m_vorlagenaktionen);
    }
    const QString s = m_modell.schluessel(index);
    // The "kontoauszuege" row gets the menu for no particular account, while each "auszug:" row
    // gets the menu for its own account.
    if (s == QStringLiteral("kontoauszuege"))
        return Kontextmenues::auszuege(std::nullopt, m_auszugsEinstellungen, m_imDateimanager);
    if (s.startsWith(QStringLiteral("auszug:")))
        return Kontextmenues::auszuege(m_modell.konto(index), m_auszugsEinstellungen, m_imDateimanager);
    return {};
}

void SidebarView::zeigeMenue(const QPoint& punkt)
{
    const QList<Menueintrag> eintraege = menue(m_baum->indexAt(punkt));
    if (eintraege.isEmpty())
        return;
    QMenu* menue = baueMenue(eintraege, this);
    // popup does not block, so the menu deletes itself when it closes.
    menue->setAttribute(Qt::WA_DeleteOnClose);
    menue->popup(m_baum->viewport()->mapToGlobal(punkt));
}

} // namespace pq

#include "moc_SidebarView.cpp"

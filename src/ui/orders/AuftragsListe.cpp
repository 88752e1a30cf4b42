/*
 * Builds the order-list page: a header with title, total and count, and a stacked area that shows
 * either an empty state or a list view whose rows are hand-built widgets. AuftragsListeTabelle is
 * a thin list model that reads the orders live from AuftragsListeModell and keeps no copy, so it
 * must be reset whenever the orders change; baueZeilen does that and then places one widget per
 * row with setIndexWidget. Selection is synced both ways between the view and the model's id set,
 * and m_setztAuswahl stops the page's own writes from being echoed back. Dialogs are never raised
 * by a button directly: the model sets a pending query and emits abfrageGeaendert, folgeAbfrage
 * shows the matching box, and the box's answer goes back to the model.
 */
#include "ui/orders/AuftragsListe.h"

#include "model/Geldformat.h"
#include "model/IBAN.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pq {

// Holds a reference to the model and reads its order list on every call, so row count and data
// always follow the model's current orders.
AuftragsListeTabelle::AuftragsListeTabelle(AuftragsListeModell& modell, QObject* parent)
    : QAbstractListModel(parent)
    , m_modell(modell)
{
}

// A flat list: only the invisible root has rows, one per order; any valid parent has none.
int AuftragsListeTabelle::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_modell.auftraege().size());
}

// Only two roles answer. UserRole gives the order id, which the selection sync, double-click and
// context menu use to find the order again; AccessibleTextRole gives the recipient. Display text
// is empty because each row's content is its index widget.
QVariant AuftragsListeTabelle::data(const QModelIndex& index, int role) const
{
    // Rows are read live, so a row number past the current orders yields an empty value rather
    // than an out-of-range access.
    if (!index.isValid() || index.row() >= m_modell.auftraege().size())
        return {};
    const Zahlungsauftrag& z = m_modell.auftraege().at(index.row());
    if (role == Qt::UserRole)
        return z.id;
    if (role == Qt::AccessibleTextRole)
        return z.empfaenger;
    return {};
}

// Linear search that returns the first match. The model-to-view selection sync and
// AuftragsListe::zeile both rely on -1 for an id with no row, for example an order that was just
// deleted.
int AuftragsListeTabelle::zeile(const QString& id) const
{
    const auto& a = m_modell.auftraege();
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).id == id)
            return i;
    }
    return -1;
}

namespace auftragsliste {

// Row heights follow the row widgets.
class Zeilenhoehe : public QStyledItemDelegate
{
public:
    // Takes the list as its parent and remembers it, so it can look up each row's index widget.
    explicit Zeilenhoehe(QListView* liste)
        : QStyledItemDelegate(liste)
        , m_liste(liste)
    {
    }
    // Each row with a widget takes that widget's size hint, so rows with and without a wrapped
    // purpose line get their own heights. This only works because uniform item sizes are switched
    // off on the list.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (QWidget* w = m_liste->indexWidget(index))
            return w->sizeHint();
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QListView* m_liste;
};

// Builds the labels used throughout the page. Plain text stops a recipient or purpose that looks
// like markup from being rendered as rich text. The font is scaled only for a factor other than
// 1.0. The secondary look borrows the palette's placeholder colour.
QLabel* text(const QString& inhalt, QWidget* eltern, qreal faktor = 1.0, bool sekundaer = false)
{
    auto* l = new QLabel(inhalt, eltern);
    l->setTextFormat(Qt::PlainText);
    if (faktor != 1.0)
        l->setFont(Design::skaliert(l->font(), faktor));
    if (sekundaer) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
        l->setPalette(p);
    }
    return l;
}

// The tool tip doubles as the accessible name because the button shows only an icon.
QToolButton* knopf(const QString& symbol, const QString& tipp, const QColor& farbe, QWidget* eltern)
{
    auto* b = new QToolButton(eltern);
    b->setAutoRaise(true);
    b->setIcon(QIcon(Symbolbild::pixmap(symbol, 16, farbe)));
    b->setToolTip(tipp);
    b->setAccessibleName(tipp);
    return b;
}

} // namespace auftragsliste

// Builds the header, the stack and the list first, then wires the signals, and only then calls
// baueZeilen. That call ends by emitting auswahlGeaendert, so the first fill already finds the
// selection connections in place.
AuftragsListe::AuftragsListe(AuftragsListeModell* modell, QWidget* parent)
    : QWidget(parent)
    , m_modell(modell)
{
    using namespace auftragsliste;
    // The page takes ownership of the model, which is therefore destroyed with the page.
    m_modell->setParent(this);
    setObjectName(QStringLiteral("auftragsliste"));
    setWindowTitle(m_modell->titel());
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QFrame(this);
    kopf->setObjectName(QStringLiteral("kopf"));
    kopf->setAutoFillBackground(true);
    QPalette kp = kopf->palette();
    kp.setColor(QPalette::Window, Design::kopfband(palette()));
    kopf->setPalette(kp);
    auto* kopfSpalte = new QVBoxLayout(kopf);
    kopfSpalte->setContentsMargins(16, 16, 16, 16);
    kopfSpalte->setSpacing(6);
    auto* zeile1 = new QHBoxLayout;
    auto* symbol = new QLabel(kopf);
    symbol->setPixmap(Symbolbild::pixmap(m_modell->symbolName(), 22, palette().color(QPalette::WindowText)));
    zeile1->addWidget(symbol);
    m_titel = text(m_modell->titel(), kopf);
    Design::alsTitel(*m_titel, Design::Schrift::fensterTitel);
    zeile1->addWidget(m_titel);
    zeile1->addStretch(1);
    // The total starts empty and is filled by baueZeilen; it is drawn 1.3 times larger and
    // demibold, with a hint toward a fixed-width face.
    m_summe = text({}, kopf, 1.3);
    m_summe->setObjectName(QStringLiteral("summe"));
    QFont sf = m_summe->font();
    sf.setWeight(QFont::DemiBold);
    sf.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    m_summe->setFont(sf);
    zeile1->addWidget(m_summe);
    kopfSpalte->addLayout(zeile1);
    m_zaehler = text({}, kopf, 1.0, true);
    m_zaehler->setObjectName(QStringLiteral("zaehlzeile"));
    kopfSpalte->addWidget(m_zaehler);
    spalte->addWidget(kopf);
    spalte->addWidget(Design::trennlinie(this));

    m_stapel = new QStackedWidget(this);
    // The empty state takes the model's own title and explanation. baueZeilen switches to it
    // whenever there are no orders.
    m_leer = new Leerzustand(QStringLiteral("tray"), m_stapel);
    m_leer->setzeText(m_modell->titel() + QStringLiteral(" ist leer"), m_modell->erklaerungLeer());
    m_stapel->addWidget(m_leer);
    m_liste = new QListView(m_stapel);
    m_liste->setObjectName(QStringLiteral("liste"));
    // Extended selection lets several orders be picked at once, and the Delete shortcut then acts
    // on the whole set through loeschbefehl.
    m_liste->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_liste->setUniformItemSizes(false);
    m_liste->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A custom policy makes the list emit customContextMenuRequested with a viewport position,
    // which zeigeKontextmenue expects.
    m_liste->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tabelle = new AuftragsListeTabelle(*m_modell, this);
    m_liste->setModel(m_tabelle);
    m_liste->setItemDelegate(new Zeilenhoehe(m_liste));
    m_stapel->addWidget(m_liste);
    spalte->addWidget(m_stapel, 1);

    // The action sits on the list with a widget-with-children context, so Delete or Backspace work
    // while focus is in the list or one of its row widgets, and nowhere else in the window.
    auto* loeschen = new QAction(QStringLiteral("Löschen"), m_liste);
    loeschen->setShortcuts({ QKeySequence::Delete, QKeySequence(Qt::Key_Backspace) });
    loeschen->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(loeschen, &QAction::triggered, this, [this] { m_modell->loeschbefehl(); });
    m_liste->addAction(loeschen);

    // View to model. The handler is skipped while the page itself is changing the view's
    // selection, so the clearing caused by a model reset or a sync from the model cannot overwrite
    // the model's id set.
    connect(m_liste->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_setztAuswahl)
            return;
        QSet<QString> ids;
        for (const QModelIndex& i : m_liste->selectionModel()->selectedRows())
            ids.insert(i.data(Qt::UserRole).toString());
        m_modell->setzeAuswahl(ids);
    });
    // Model to view. Ids with no row are left out, and ClearAndSelect replaces the whole view
    // selection. The flag around the write keeps the handler above from echoing the change back.
    connect(m_modell, &AuftragsListeModell::auswahlGeaendert, this, [this] {
        m_setztAuswahl = true;
        QItemSelection wahl;
        for (const QString& id : m_modell->auswahl()) {
            const int r = m_tabelle->zeile(id);
            if (r >= 0)
                wahl.select(m_tabelle->index(r), m_tabelle->index(r));
        }
        m_liste->selectionModel()->select(wahl, QItemSelectionModel::ClearAndSelect);
        m_setztAuswahl = false;
    });
    // The order is looked up by id at click time, so a row whose order is already gone does
    // nothing.
    connect(m_liste, &QListView::doubleClicked, this, [this](const QModelIndex& i) {
        if (const auto z = m_modell->auftrag(i.data(Qt::UserRole).toString()))
            m_modell->bearbeiten(*z);
    });
    connect(m_liste, &QWidget::customContextMenuRequested, this, &AuftragsListe::zeigeKontextmenue);
    // A change to the order list, including a change of day found by pruefeTag, rebuilds every
    // row.
    connect(m_modell, &AuftragsListeModell::auftraegeGeaendert, this, &AuftragsListe::baueZeilen);
    connect(m_modell, &AuftragsListeModell::abfrageGeaendert, this, &AuftragsListe::folgeAbfrage);
    // A dated order's row changes when its day comes while the page is open. A check a minute
    // costs nothing and, unlike a timer set for midnight, also holds after a suspend or a
    // change of the clock.
    m_tagestakt = new QTimer(this);
    // One minute in milliseconds; the very coarse type lets the system shift each timeout by up to
    // a second, which a date check can bear.
    m_tagestakt->setInterval(60'000);
    m_tagestakt->setTimerType(Qt::VeryCoarseTimer);
    // pruefeTag emits auftraegeGeaendert only when the date differs from the one last seen, so
    // most ticks rebuild nothing.
    connect(m_tagestakt, &QTimer::timeout, m_modell, &AuftragsListeModell::pruefeTag);
    baueZeilen();
}

// The day may have turned while the page was hidden, so it is checked at once before the timer
// starts; hideEvent stops the timer again, so a hidden page never rebuilds on a tick.
void AuftragsListe::showEvent(QShowEvent* ereignis)
{
    QWidget::showEvent(ereignis);
    m_modell->pruefeTag();
    m_tagestakt->start();
}

void AuftragsListe::hideEvent(QHideEvent* ereignis)
{
    QWidget::hideEvent(ereignis);
    m_tagestakt->stop();
}

// Returns null when no order has that id.
QWidget* AuftragsListe::zeile(const QString& id) const
{
    const int r = m_tabelle->zeile(id);
    return r < 0 ? nullptr : m_liste->indexWidget(m_tabelle->index(r));
}

// Refreshes the header and the stack page, then resets the table and builds a fresh widget for
// every order.
void AuftragsListe::baueZeilen()
{
    using namespace auftragsliste;
    m_summe->setText(m_modell->summe());
    m_summe->setVisible(!m_modell->summe().isEmpty());
    m_zaehler->setText(m_modell->zaehlzeile());
    // The cast gives both branches of the conditional one pointer type, since Leerzustand and
    // QListView differ.
    m_stapel->setCurrentWidget(m_modell->auftraege().isEmpty() ? static_cast<QWidget*>(m_leer) : m_liste);

    // Stays set through the reset and the rebuild; once it is cleared, emitting auswahlGeaendert
    // lays the model's own selection onto the new rows.
    m_setztAuswahl = true;
    // The list is rebuilt as a whole; the rows are few.
    m_tabelle->neu();
    const QColor akzent = Design::accent(palette());
    const QColor grau = palette().color(QPalette::PlaceholderText);
    for (int r = 0; r < m_modell->auftraege().size(); ++r) {
        // Each row is built from a copy of its order.
        const Zahlungsauftrag z = m_modell->auftraege().at(r);
        // Created without a parent; setIndexWidget below makes the list's viewport its owner.
        auto* w = new QWidget;
        // The row's object name is the order id, which eventFilter reads back to find the order on
        // a double-click.
        w->setObjectName(z.id);
        auto* reihe = new QHBoxLayout(w);
        reihe->setContentsMargins(8, 6, 8, 6);
        reihe->setSpacing(12);
        auto* links = new QVBoxLayout;
        links->setSpacing(3);
        auto* nameZeile = new QHBoxLayout;
        nameZeile->setSpacing(6);
        auto* art = new QLabel(w);
        art->setPixmap(Symbolbild::pixmap(symbolName(z.artOderUeberweisung()), 16, akzent));
        art->setToolTip(fensterTitel(z.artOderUeberweisung()));
        nameZeile->addWidget(art);
        auto* name = text(z.empfaenger, w);
        QFont nf = name->font();
        nf.setWeight(QFont::Medium);
        name->setFont(nf);
        nameZeile->addWidget(name);
        nameZeile->addStretch(1);
        links->addLayout(nameZeile);
        auto* iban = text(IBAN::formatted(z.iban), w, 0.85, true);
        iban->setObjectName(QStringLiteral("iban"));
        QFont mf = iban->font();
        mf.setFamily(QStringLiteral("monospace"));
        mf.setStyleHint(QFont::Monospace);
        iban->setFont(mf);
        links->addWidget(iban);
        // The purpose line appears only when there is one and may wrap, so it is the main reason
        // row heights differ.
        if (!z.zweck.isEmpty()) {
            auto* zweck = text(z.zweck, w, 0.95, true);
            zweck->setObjectName(QStringLiteral("zweck"));
            zweck->setWordWrap(true);
            links->addWidget(zweck);
        }
        reihe->addLayout(links, 1);
        reihe->addSpacing(12);
        auto* rechts = new QVBoxLayout;
        rechts->setSpacing(3);
        auto* betrag = text(formattedMoney(z.betrag, z.waehrungOderEuro()), w);
        betrag->setObjectName(QStringLiteral("betrag"));
        QFont bf = betrag->font();
        bf.setWeight(QFont::DemiBold);
        betrag->setFont(bf);
        rechts->addWidget(betrag, 0, Qt::AlignRight);
        rechts->addWidget(text(z.faelligkeitText(), w, 0.85, true), 0, Qt::AlignRight);
        // terminZeile is non-empty only for a sendable order whose date is still ahead.
        if (const QString ab = m_modell->terminZeile(z); !ab.isEmpty()) {
            auto* termin = text(ab, w, 0.85, true);
            termin->setObjectName(QStringLiteral("sendebereitAb"));
            termin->setToolTip(QStringLiteral("Vor seinem Tag bleibt der Auftrag hier liegen."));
            rechts->addWidget(termin, 0, Qt::AlignRight);
        }
        rechts->addWidget(text(QStringLiteral("von ") + m_modell->kontoName(z), w, 0.85, true), 0, Qt::AlignRight);
        // At most one badge is shown: an order at the bank takes the first one, and only otherwise
        // is wirdNichtAbgeschickt checked.
        if (z.istBeiDerBank()) {
            auto* bank = new QWidget(w);
            auto* bz = new QHBoxLayout(bank);
            bz->setContentsMargins(0, 0, 0, 0);
            bz->setSpacing(4);
            auto* bs = new QLabel(bank);
            bs->setPixmap(Symbolbild::pixmap(QStringLiteral("building.columns"), 12, akzent));
            bz->addWidget(bs);
            auto* bt = text(QStringLiteral("bei der Bank"), bank, 0.85);
            QPalette bp = bt->palette();
            bp.setColor(QPalette::WindowText, akzent);
            bt->setPalette(bp);
            bz->addWidget(bt);
            bank->setObjectName(QStringLiteral("beiDerBank"));
            bank->setToolTip(QStringLiteral("Die Bank führt diesen Dauerauftrag aus."));
            rechts->addWidget(bank, 0, Qt::AlignRight);
        } else if (AuftragsListeModell::wirdNichtAbgeschickt(z)) {
            auto* nicht = new QWidget(w);
            auto* nz = new QHBoxLayout(nicht);
            nz->setContentsMargins(0, 0, 0, 0);
            nz->setSpacing(4);
            auto* ns = new QLabel(nicht);
            ns->setPixmap(Symbolbild::pixmap(QStringLiteral("info.circle"), 12, grau));
            nz->addWidget(ns);
            nz->addWidget(text(QStringLiteral("wird nicht abgeschickt"), nicht, 0.85, true));
            nicht->setObjectName(QStringLiteral("wirdNichtAbgeschickt"));
            nicht->setToolTip(
                QStringLiteral("Das Absenden von Lastschriften aus Pennyquill heraus ist noch nicht eingebaut."));
            rechts->addWidget(nicht, 0, Qt::AlignRight);
        }
        rechts->addStretch(1);
        reihe->addLayout(rechts);
        auto* knoepfe = new QVBoxLayout;
        knoepfe->setSpacing(6);
        // The buttons capture only the id, not the order, and each looks the order up again when
        // clicked, so a stale row cannot act on old data.
        const QString id = z.id;
        auto* stift = knopf(QStringLiteral("pencil"), QStringLiteral("Überweisung bearbeiten"), akzent, w);
        stift->setObjectName(QStringLiteral("bearbeiten"));
        connect(stift, &QToolButton::clicked, this, [this, id] {
            if (const auto a = m_modell->auftrag(id))
                m_modell->bearbeiten(*a);
        });
        knoepfe->addWidget(stift);
        // The send button is shown only for an order that is not at the bank, not a direct debit
        // and not still waiting for its date.
        if (m_modell->bietetAbschickenJetzt(z)) {
            auto* senden = knopf(QStringLiteral("paperplane"), QStringLiteral("An die Bank senden"), akzent, w);
            senden->setObjectName(QStringLiteral("abschicken"));
            connect(senden, &QToolButton::clicked, this, [this, id] {
                if (const auto a = m_modell->auftrag(id))
                    m_modell->abschicken(*a);
            });
            knoepfe->addWidget(senden);
        }
        auto* eimer = knopf(QStringLiteral("trash"),
            z.istBeiDerBank() ? QStringLiteral("Dauerauftrag bei der Bank löschen") : QStringLiteral("Auftrag löschen"),
            grau, w);
        eimer->setObjectName(QStringLiteral("loeschen"));
        connect(eimer, &QToolButton::clicked, this, [this, id] {
            if (const auto a = m_modell->auftrag(id))
                m_modell->fragenZumLoeschen(*a);
        });
        knoepfe->addWidget(eimer);
        knoepfe->addStretch(1);
        reihe->addLayout(knoepfe);
        // Clicks on the row's labels reach the list, so selecting and double-clicking work
        // anywhere in the row.
        for (QLabel* l : w->findChildren<QLabel*>())
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A double-click anywhere in the row edits its order.
        w->installEventFilter(this);
        // The widget is adjusted after it is placed so its size hint is current; doItemsLayout
        // afterwards makes the view ask the delegate for every row height again.
        const QModelIndex index = m_tabelle->index(r);
        m_liste->setIndexWidget(index, w);
        w->adjustSize();
    }
    m_liste->doItemsLayout();
    m_setztAuswahl = false;
    // Emitted on the model even though only the page listens here: it runs the model-to-view sync,
    // and with it restores the selection on the rebuilt rows.
    Q_EMIT m_modell->auswahlGeaendert();
}

// Row widgets carry their order id as object name. A double-click on one whose order still exists
// is consumed and opens the editor; every other object and event takes the default path.
bool AuftragsListe::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (ereignis->type() == QEvent::MouseButtonDblClick) {
        if (const auto z = m_modell->auftrag(objekt->objectName())) {
            m_modell->bearbeiten(*z);
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

// The position comes in viewport coordinates, which is what indexAt takes and what the viewport
// maps to global. A click outside any row, or on an order that is gone, opens no menu.
void AuftragsListe::zeigeKontextmenue(const QPoint& punkt)
{
    const QModelIndex i = m_liste->indexAt(punkt);
    const auto z = i.isValid() ? m_modell->auftrag(i.data(Qt::UserRole).toString()) : std::nullopt;
    if (!z)
        return;
    QMenu menue(this);
    menue.setObjectName(QStringLiteral("kontextmenue"));
    // The menu actions capture this copy, so they act on the order as it was when the menu opened.
    const Zahlungsauftrag a = *z;
    menue.addAction(QStringLiteral("Bearbeiten"), this, [this, a] { m_modell->bearbeiten(a); });
    if (m_modell->bietetAbschickenJetzt(a))
        menue.addAction(QStringLiteral("Abschicken"), this, [this, a] { m_modell->abschicken(a); });
    menue.addSeparator();
    menue.addAction(a.istBeiDerBank() ? QStringLiteral("Bei der Bank löschen …") : QStringLiteral("Löschen"), this,
        [this, a] { m_modell->fragenZumLoeschen(a); });
    menue.exec(m_liste->viewport()->mapToGlobal(punkt));
}

// Shows at most one dialog and chooses by fixed priority: notice, then delete, then bank delete,
// then date. For example, with a notice and a delete query both pending, the notice shows first,
// and closing it brings up the delete box.
void AuftragsListe::folgeAbfrage()
{
    enum class Art { keine, hinweis, loeschen, bank, termin };
    Art soll = Art::keine;
    if (m_modell->hinweis())
        soll = Art::hinweis;
    else if (m_modell->loeschAbfrage())
        soll = Art::loeschen;
    else if (m_modell->bankAbfrage())
        soll = Art::bank;
    else if (m_modell->terminAbfrage())
        soll = Art::termin;
    // The call may come from inside the old box's own finished handler, so the box is
    // disconnected, hidden and only deleted later. The pointer is cleared first, so abfrage()
    // never returns a box that is being torn down.
    if (m_abfrage) {
        QMessageBox* alt = m_abfrage;
        m_abfrage = nullptr;
        alt->disconnect(this);
        alt->hide();
        alt->deleteLater();
    }
    if (soll == Art::keine)
        return;
    auto* box = new QMessageBox(this);
    // Window-modal and opened with open(), so only this window is blocked and the answer arrives
    // through finished.
    box->setWindowModality(Qt::WindowModal);
    m_abfrage = box;
    if (soll == Art::hinweis) {
        box->setObjectName(QStringLiteral("hinweis"));
        box->setIcon(QMessageBox::Information);
        box->setText(m_modell->hinweis()->titel);
        box->setInformativeText(m_modell->hinweis()->text);
        box->setWindowTitle(m_modell->hinweis()->titel);
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        connect(box, &QMessageBox::finished, this, [this] { m_modell->hinweisGeschlossen(); });
    } else if (soll == Art::termin) {
        box->setObjectName(QStringLiteral("terminAbfrage"));
        box->setIcon(QMessageBox::Question);
        box->setWindowTitle(QStringLiteral("Termin vorbei"));
        box->setText(AuftragsListeModell::terminAbfrageTitel);
        box->setInformativeText(m_modell->terminAbfrageText());
        QPushButton* ja = box->addButton(QStringLiteral("Sofort ausführen"), QMessageBox::AcceptRole);
        ja->setObjectName(QStringLiteral("bestaetigen"));
        QPushButton* nein = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        nein->setObjectName(QStringLiteral("abbrechen"));
        // Cancel is both the default and the escape button, so Enter or Esc never sends. Any close
        // other than a click on the confirm button counts as cancelling.
        box->setDefaultButton(nein);
        box->setEscapeButton(nein);
        connect(box, &QMessageBox::finished, this, [this, box, ja] {
            box->clickedButton() == ja ? m_modell->terminBestaetigt() : m_modell->terminAbgebrochen();
        });
    } else {
        // Plain delete and bank delete share one layout and differ only in names, text and the
        // model calls made on the answer.
        const bool bank = soll == Art::bank;
        box->setObjectName(bank ? QStringLiteral("bankAbfrage") : QStringLiteral("loeschAbfrage"));
        box->setIcon(QMessageBox::Warning);
        const QString titel = bank ? QStringLiteral("Bei der Bank löschen") : QStringLiteral("Löschen");
        box->setWindowTitle(titel);
        box->setText(titel);
        box->setInformativeText(bank ? m_modell->bankAbfrageText() : m_modell->loeschAbfrage()->text);
        // The confirm button repeats the title and takes the destructive role.
        QPushButton* ja = box->addButton(titel, QMessageBox::DestructiveRole);
        ja->setObjectName(QStringLiteral("bestaetigen"));
        QPushButton* nein = box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
        nein->setObjectName(QStringLiteral("abbrechen"));
        box->setDefaultButton(nein);
        box->setEscapeButton(nein);
        connect(box, &QMessageBox::finished, this, [this, box, ja, bank] {
            const bool bestaetigt = box->clickedButton() == ja;
            if (bank)
                bestaetigt ? m_modell->bankLoeschenBestaetigt() : m_modell->bankLoeschenAbgebrochen();
            else
                bestaetigt ? m_modell->loeschenBestaetigt() : m_modell->loeschenAbgebrochen();
        });
    }
    Klartext::setze(*box);
    box->open();
}

} // namespace pq

#include "moc_AuftragsListe.cpp"

/*
 * Shows the filed bank statements of the chosen accounts as a grid of thumbnail cards, or an empty
 * state with a settings button when there are none. KontoauszuegeView puts a KontoauszugsListe
 * model and a KontoauszugsKarte delegate into a KontoauszugsRaster view. `setze` relists the
 * model, switches the stack and then reapplies the remembered choice `m_auswahl`. Model and
 * delegate share one Vorschauspeicher. Painting a card with no picture requests a render, the
 * cache's `fertig` makes the model repaint that row, and `fehlt` stops the delegate from asking
 * again until `vergiss` runs on scrolling or relisting.
 */
#include "ui/exchange/KontoauszuegeView.h"

#include "ui/common/Arbeitsplatz.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Leerzustand.h"
#include "ui/common/Symbolbild.h"
#include "ui/exchange/KontoauszugsVorschau.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>

namespace pq {

// ---- the list

KontoauszugsListe::KontoauszugsListe(Vorschauspeicher& vorschau, QObject* parent)
    : QAbstractListModel(parent)
    , m_vorschau(vorschau)
{
    // A finished thumbnail repaints its card.
    connect(&m_vorschau, &Vorschauspeicher::fertig, this, [this](const QString& pfad) {
        // A render can finish after the list was relisted without its file; `zeile` then gives -1
        // and no row is touched.
        const int z = zeile(pfad);
        if (z >= 0)
            Q_EMIT dataChanged(index(z), index(z), { bildRolle });
    });
}

// With no filter the list comes back as it is. With a filter, each account with that id is kept in
// its order, so an unknown id gives an empty list and so an empty page.
QList<BankAccount> KontoauszugsListe::gezeigte(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto)
{
    if (!nurKonto)
        return konten;
    QList<BankAccount> ergebnis;
    for (const BankAccount& k : konten) {
        if (k.id == *nurKonto)
            ergebnis.append(k);
    }
    return ergebnis;
}

QList<Kontoauszugseintrag> KontoauszugsListe::eintraege(
    const QList<BankAccount>& konten, const std::optional<QString>& nurKonto, const QString& ordner)
{
    QList<Kontoauszugseintrag> alle;
    // Entries are collected account by account, each account's files in the order `vorhandene`
    // returns them.
    for (const BankAccount& konto : gezeigte(konten, nurKonto)) {
        for (const Kontoauszugsablage::Datei& datei : Kontoauszugsablage::vorhandene(konto, ordner))
            alle.append({ konto, datei });
    }
    // The sort is stable, so files with equal dates keep the account order and per-account order
    // from the loop above.
    std::stable_sort(alle.begin(), alle.end(), [](const Kontoauszugseintrag& a, const Kontoauszugseintrag& b) {
        return a.datei.geholtAm > b.datei.geholtAm;
    });
    return alle;
}

QString KontoauszugsListe::titel(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto)
{
    const QList<BankAccount> g = gezeigte(konten, nurKonto);
    // The account's name is used only when a filter was given and matched. With no filter, or one
    // matching nothing, the generic heading is used.
    if (nurKonto && !g.isEmpty())
        return g.first().displayName;
    return QStringLiteral("Kontoauszüge");
}

QString KontoauszugsListe::tooltip(const Kontoauszugsablage::Datei& datei)
{
    // The size uses SI units with one decimal; for example, 1 234 567 bytes reads as about 1.2 MB
    // in the locale's style.
    return datei.name() + u'\n' + QLocale().formattedDataSize(datei.groesse, 1, QLocale::DataSizeSIFormat) + u'\n'
        + QStringLiteral("Doppelklick öffnet den Auszug");
}

QString KontoauszugsListe::datumstext(const QDateTime& geholtAm)
{
    // An invalid time gives an empty date line, and the accessible text then ends in ", ".
    if (!geholtAm.isValid())
        return {};
    // Converted to local time before the date is taken, so the card shows the local calendar day
    // of the fetch.
    return QLocale().toString(geholtAm.toLocalTime().date(), QStringLiteral("d. MMM yyyy"));
}

void KontoauszugsListe::liste(
    const QList<BankAccount>& konten, const std::optional<QString>& nurKonto, const QString& ordner)
{
    // A full reset makes views drop their selection, which is why `setze` reapplies the choice
    // after listing.
    beginResetModel();
    m_eintraege = eintraege(konten, nurKonto, ordner);
    endResetModel();
}

int KontoauszugsListe::zeile(const QString& pfad) const
{
    // Linear scan over the current entries; the row is the position in the date-sorted list.
    for (qsizetype i = 0; i < m_eintraege.size(); ++i) {
        if (m_eintraege[i].datei.id() == pfad)
            return int(i);
    }
    return -1;
}

int KontoauszugsListe::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_eintraege.size());
}

QVariant KontoauszugsListe::data(const QModelIndex& index, int role) const
{
    // Guards against indexes that are stale after a reset.
    if (!index.isValid() || index.row() >= m_eintraege.size())
        return {};
    const Kontoauszugseintrag& e = m_eintraege[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    // The display role and `kontonameRolle` both give the account's display name.
    case kontonameRolle:
        return e.konto.displayName;
    case pfadRolle:
        return e.datei.id();
    case geholtAmRolle:
        return e.datei.geholtAm;
    case groesseRolle:
        return e.datei.groesse;
    case Qt::ToolTipRole:
        return Klartext::tooltip(tooltip(e.datei));
    case Qt::AccessibleTextRole:
        return QString(e.konto.displayName + QStringLiteral(", ") + datumstext(e.datei.geholtAm));
    case bildRolle:
        // Only reads the cache and never starts a render; the card's `paint` asks for missing
        // pictures. An empty QVariant makes the card draw the placeholder.
        if (const std::optional<QImage> b = m_vorschau.bild(e.datei.id()))
            return *b;
        return {};
    default:
        return {};
    }
}

// ---- the card

KontoauszugsKarte::KontoauszugsKarte(Vorschauspeicher& vorschau, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_vorschau(vorschau)
{
}

int KontoauszugsKarte::kartenhoehe(const QFontMetrics& schrift)
{
    // Picture, gap, name line, gap, date line; with a caption font 14 high: 150 + 6 + 14 + 6 + 14
    // = 190.
    return bildHoehe + abstand + schrift.height() + abstand + schrift.height();
}

QSize KontoauszugsKarte::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFont klein = Design::skaliert(option.font, Design::Schrift::beschriftung);
    // The width is the grid's least column width rather than the 110 of the picture, so every card
    // asks for one uniform size.
    return { KontoauszugsRaster::mindestbreite, kartenhoehe(QFontMetrics(klein)) };
}

void KontoauszugsKarte::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont klein = Design::skaliert(option.font, Design::Schrift::beschriftung);
    const QFontMetrics fm(klein);
    const QRect r = option.rect;
    const int hoehe = kartenhoehe(fm);
    // If the item rect is taller than the card, the card is centred vertically. A shorter rect
    // keeps the card at its top instead of moving it above.
    const int oben = r.top() + std::max(0, (r.height() - hoehe) / 2);
    // The picture box is centred horizontally; in a 149-wide rect its left edge lies 19 in from
    // the rect's left.
    const QRect box(r.left() + (r.width() - bildBreite) / 2, oben, bildBreite, bildHoehe);
    const QPalette& pal = option.palette;

    QPainterPath rund;
    // One rounded path serves both as the clip for the thumbnail and as the fill of the
    // placeholder.
    rund.addRoundedRect(QRectF(box), 3, 3);
    const QVariant bildWert = index.data(KontoauszugsListe::bildRolle);
    if (bildWert.isValid()) {
        const QImage bild = bildWert.value<QImage>();
        painter->save();
        painter->setClipPath(rund);
        // The Base colour shows in the margins left where the page's proportions differ from the
        // box.
        painter->fillRect(box, pal.color(QPalette::Base));
        QSizeF groesse = bild.deviceIndependentSize();
        // Example: an A4 thumbnail of 212 × 300 logical pixels scales by min(110/212, 150/300) =
        // 0.5 to 106 × 150, centred with 2 on each side.
        groesse.scale(QSizeF(box.size()), Qt::KeepAspectRatio);
        const QRectF ziel(QPointF(box.left() + (box.width() - groesse.width()) / 2,
                              box.top() + (box.height() - groesse.height()) / 2),
            groesse);
        // The thumbnail is drawn smaller than it was rendered, so smooth scaling is turned on just
        // inside this saved state.
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(ziel, bild);
        painter->restore();
    } else {
        QColor blass = pal.color(QPalette::WindowText);
        // The placeholder tint is the text colour at 8 % opacity, so it follows light and dark
        // palettes.
        blass.setAlphaF(0.08);
        painter->fillPath(rund, blass);
        const QPixmap symbol = Symbolbild::pixmap(QStringLiteral("doc.richtext"), 28, pal.color(QPalette::PlaceholderText));
        const QSizeF s = symbol.deviceIndependentSize();
        painter->drawPixmap(QPointF(box.center().x() - s.width() / 2 + 1, box.center().y() - s.height() / 2 + 1), symbol);
        const QString pfad = index.data(KontoauszugsListe::pfadRolle).toString();
        // Paths the cache reported as failed are skipped, so a broken PDF is not rendered again on
        // every repaint. `fordereAn` itself ignores paths already cached or in progress.
        if (!m_fehlgeschlagen.contains(pfad))
            m_vorschau.fordereAn(pfad);
    }
    // The border lies inside the picture's edge.
    const bool gewaehlt = option.state.testFlag(QStyle::State_Selected);
    // A selected card gets a 3-wide accent stroke, any other card a 1-wide Mid stroke.
    const qreal breite = gewaehlt ? 3 : 1;
    QPen stift(gewaehlt ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid), breite);
    painter->setPen(stift);
    painter->setBrush(Qt::NoBrush);
    // The rect is inset by half the pen width, so the stroke stays inside the box; for the 3-wide
    // pen the inset is 1.5 on each side.
    painter->drawRoundedRect(QRectF(box).adjusted(breite / 2, breite / 2, -breite / 2, -breite / 2), 3, 3);

    painter->setFont(klein);
    // QRect::bottom is top + height − 1, so the +1 starts the gap just below the picture. The line
    // keeps 2 free on each side and the name is elided to its width.
    const QRect nameZeile(r.left() + 2, box.bottom() + 1 + abstand, r.width() - 4, fm.height());
    painter->setPen(pal.color(QPalette::WindowText));
    painter->drawText(nameZeile, Qt::AlignHCenter | Qt::AlignVCenter,
        fm.elidedText(index.data(KontoauszugsListe::kontonameRolle).toString(), Qt::ElideRight, nameZeile.width()));
    // The date line sits one font height plus one gap below the name line.
    const QRect datumZeile = nameZeile.translated(0, fm.height() + abstand);
    painter->setPen(pal.color(QPalette::PlaceholderText));
    painter->drawText(datumZeile, Qt::AlignHCenter | Qt::AlignVCenter,
        KontoauszugsListe::datumstext(index.data(KontoauszugsListe::geholtAmRolle).toDateTime()));
    painter->restore();
}

// ---- the grid

KontoauszugsRaster::KontoauszugsRaster(QWidget* parent)
    : QListView(parent)
{
    setObjectName(QStringLiteral("kontoauszuege"));
    // Icon mode with static movement lays cards out left to right, wrapping rows, and does not let
    // them be dragged.
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    // Uniform sizes let the view take one size hint for all cards.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the scroll bar always shown, the viewport width does not change when the list grows
    // past one screen, so the column count is not recomputed from that.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // On the window's own background, so that the margins and the grid are one surface.
    viewport()->setBackgroundRole(QPalette::Window);
    // Cards sit at the top of their cells, so the gap above the first row is the margin's own.
    setViewportMargins(rand / 2, rand, rand / 2, 0);
    // The page's handler of `customContextMenuRequested` builds the card's menu.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setMouseTracking(false);
}

// Example: a viewport 600 wide gives breite 596, zelle 148, 4 columns, each 149 wide, and a cell
// height of the card height plus 18.
void KontoauszugsRaster::passeRasterAn()
{
    // As many columns as fit at the least width, sharing the rest; each grid cell carries half
    // the gap on each side, the margins the other halves.
    // The view wraps a row a few pixels before the viewport's edge; the cells leave them free.
    const int breite = viewport()->width() - 4;
    const int zelle = mindestbreite + rand;
    // At least one column, even when the viewport is narrower than one cell.
    const int spalten = std::max(1, breite / zelle);
    const int zellbreite = std::max(zelle, breite / spalten);
    const QFont klein = Design::skaliert(font(), Design::Schrift::beschriftung);
    const QSize raster(zellbreite, KontoauszugsKarte::kartenhoehe(QFontMetrics(klein)) + rand);
    // The grid size is set only when it differs, so a resize that keeps the same columns does not
    // trigger another layout.
    if (gridSize() != raster)
        setGridSize(raster);
}

void KontoauszugsRaster::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first so that the viewport already has its new width when the grid is
    // computed.
    QListView::resizeEvent(event);
    passeRasterAn();
}

// ---- the page

KontoauszuegeView::KontoauszuegeView(Eingaben eingaben, QWidget* parent)
    : QWidget(parent)
    , m_e(std::move(eingaben))
    , m_vorschau(m_e.vorschau ? *m_e.vorschau : Vorschauspeicher::geteilt())
    , m_arbeitsplatz(m_e.arbeitsplatz ? *m_e.arbeitsplatz : Arbeitsplatz::system())
{
    setObjectName(QStringLiteral("kontoauszuegeSeite"));
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    auto* kopf = new QHBoxLayout;
    kopf->setContentsMargins(18, 12, 12, 6);
    m_titel = new QLabel(this);
    m_titel->setObjectName(QStringLiteral("seitentitel"));
    // Plain text, so an account name is never read as markup.
    m_titel->setTextFormat(Qt::PlainText);
    Design::alsTitel(*m_titel, Design::Schrift::fensterTitel);
    kopf->addWidget(m_titel, 1);
    auto* einstellungen = new QToolButton(this);
    einstellungen->setObjectName(QStringLiteral("auszugseinstellungen"));
    einstellungen->setText(QStringLiteral("Einstellungen für Kontoauszüge …"));
    einstellungen->setToolTip(QStringLiteral("Je Konto festlegen, ob Kontoauszüge geholt werden"));
    einstellungen->setIcon(QIcon(Symbolbild::pixmap(QStringLiteral("gearshape"), 16, palette().color(QPalette::WindowText))));
    einstellungen->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    einstellungen->setAutoRaise(true);
    // An empty `einstellungen` function makes the button do nothing.
    connect(einstellungen, &QToolButton::clicked, this, [this] {
        if (m_e.einstellungen)
            m_e.einstellungen();
    });
    kopf->addWidget(einstellungen);
    spalte->addLayout(kopf);

    m_stapel = new QStackedWidget(this);
    spalte->addWidget(m_stapel, 1);

    // The model and the card share the page's one cache, so a render the card requests reaches the
    // model's `fertig` handler.
    m_liste = new KontoauszugsListe(m_vorschau, this);
    m_karte = new KontoauszugsKarte(m_vorschau, this);
    m_raster = new KontoauszugsRaster(m_stapel);
    m_raster->setModel(m_liste);
    m_raster->setItemDelegate(m_karte);
    m_stapel->addWidget(m_raster);
    // A click beside the cards does not clear the choice: nothing on this page does.
    connect(m_raster->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A click on empty space clears the view's selection. If the remembered file is still
        // listed, the selection is put back; if it is not listed, the selection stays empty.
        if (!m_raster->selectionModel()->hasSelection() && m_auswahl && m_liste->zeile(*m_auswahl) >= 0)
            zeigeAuswahl();
    });
    // A failed render is remembered by the card, so it is not requested again while painting.
    connect(&m_vorschau, &Vorschauspeicher::fehlt, this, [this](const QString& pfad) { m_karte->merkeFehler(pfad); });
    // A card that scrolls back into view asks again for a thumbnail that failed or was evicted.
    connect(m_raster->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_karte->vergiss(); });
    // A single click makes the card's path the remembered choice.
    connect(m_raster, &QListView::clicked, this,
        [this](const QModelIndex& i) { waehle(i.data(KontoauszugsListe::pfadRolle).toString()); });
    connect(m_raster, &QListView::doubleClicked, this,
        [this](const QModelIndex& i) { oeffne(i.data(KontoauszugsListe::pfadRolle).toString()); });
    connect(m_raster, &QWidget::customContextMenuRequested, this, [this](const QPoint& punkt) {
        const QModelIndex i = m_raster->indexAt(punkt);
        // A right click beside the cards shows no menu.
        if (!i.isValid())
            return;
        QMenu* menue = kontextmenue(i.data(KontoauszugsListe::pfadRolle).toString(), this);
        // The menu deletes itself when closed. The position comes in viewport coordinates and is
        // mapped from the viewport to the screen.
        menue->setAttribute(Qt::WA_DeleteOnClose);
        menue->popup(m_raster->viewport()->mapToGlobal(punkt));
    });

    m_leerSeite = new QWidget(m_stapel);
    // Up to 520 wide, centred: an aligned panel would get only the width of its longest word.
    auto* leerReihe = new QHBoxLayout(m_leerSeite);
    m_leer = new Leerzustand(QStringLiteral("doc.text"), m_leerSeite);
    m_leer->setMaximumWidth(520);
    m_leer->setzeText(QStringLiteral("Keine Kontoauszüge"),
        QStringLiteral("Pennyquill holt die PDF-Kontoauszüge nur für Konten, bei denen Sie es eingeschaltet haben. "
                       "Der Grund: Die Bank gibt jeden Auszug nur einmal heraus und merkt ihn sich danach als abgeholt."));
    auto* knopf = new QPushButton(QStringLiteral("Einstellungen für Kontoauszüge …"), m_leer);
    knopf->setObjectName(QStringLiteral("leerEinstellungen"));
    connect(knopf, &QPushButton::clicked, this, [this] {
        if (m_e.einstellungen)
            m_e.einstellungen();
    });
    // The button goes just before the empty state's last layout item. If that layout is not a
    // QBoxLayout, no button is added.
    if (auto* l = qobject_cast<QBoxLayout*>(m_leer->layout()))
        l->insertWidget(l->count() - 1, knopf, 0, Qt::AlignHCenter);
    m_leer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretches of 1 : 10 : 1 centre the panel and let it grow up to its 520 maximum.
    leerReihe->addStretch(1);
    leerReihe->addWidget(m_leer, 10);
    leerReihe->addStretch(1);
    m_stapel->addWidget(m_leerSeite);
}

void KontoauszuegeView::setze(const QList<BankAccount>& konten, const std::optional<QString>& nurKonto)
{
    // The title, relisting and stack are updated together; `nurKonto` picks both the heading and
    // the files.
    m_titel->setText(KontoauszugsListe::titel(konten, nurKonto));
    // Failures are forgotten before relisting, so cards of the new list may ask again for
    // thumbnails.
    m_karte->vergiss();
    m_liste->liste(konten, nurKonto, m_e.ordner);
    // The cast gives both branches of the conditional one pointer type.
    m_stapel->setCurrentWidget(m_liste->rowCount() == 0 ? m_leerSeite : static_cast<QWidget*>(m_raster));
    // The reset cleared the view's selection; this reselects the remembered file if it is still
    // listed.
    zeigeAuswahl();
}

void KontoauszuegeView::leere()
{
    // The choice is dropped first, so that `zeigeAuswahl` inside `setze` leaves nothing selected.
    m_auswahl.reset();
    setze({}, std::nullopt);
}

bool KontoauszuegeView::zeigtLeer() const
{
    return m_stapel->currentWidget() == m_leerSeite;
}

void KontoauszuegeView::waehle(const QString& pfad)
{
    // The path is kept even when it is not listed, so it is selected again once a later listing
    // contains it.
    m_auswahl = pfad;
    zeigeAuswahl();
}

void KontoauszuegeView::zeigeAuswahl()
{
    // A chosen file that is no longer listed chooses nothing, but stays the choice.
    const int z = m_auswahl ? m_liste->zeile(*m_auswahl) : -1;
    if (z < 0) {
        m_raster->clearSelection();
        return;
    }
    // Selected without becoming current, which would scroll the grid away from where it is.
    m_raster->selectionModel()->select(m_liste->index(z), QItemSelectionModel::ClearAndSelect);
}

void KontoauszuegeView::oeffne(const QString& pfad)
{
    // The Arbeitsplatz handed in, or the system's when none was given, opens the file.
    m_arbeitsplatz.oeffne(pfad);
}

void KontoauszuegeView::zeigeImDateimanager(const QString& pfad)
{
    m_arbeitsplatz.zeigeImDateimanager(pfad);
}

QMenu* KontoauszuegeView::kontextmenue(const QString& pfad, QWidget* eltern)
{
    // The menu belongs to `eltern`. Each action copies the path and uses the page as its context,
    // so the actions stop working with the page.
    auto* menue = new QMenu(eltern);
    menue->addAction(QStringLiteral("Öffnen"), this, [this, pfad] { oeffne(pfad); });
    menue->addAction(QStringLiteral("Im Dateimanager anzeigen"), this, [this, pfad] { zeigeImDateimanager(pfad); });
    return menue;
}

} // namespace pq

#include "moc_KontoauszuegeView.cpp"

/*
 * Shows a page's filtered postings as a flat list of headings and posting rows. The model turns
 * the page's filter result into rows that hold only indices: the pending heading and its postings,
 * then each day heading and its postings. It formats a row's texts only when first asked and
 * caches them by row until the next reset. The delegate paints from those texts, with heights
 * measured once per font, and passes clicks on to the page. The view gives the open row one QLabel
 * as its index widget and adds that label's wrapped height to the row; the page's signals lead to
 * model resets, repaints and a rebuilt detail.
 */
#include "ui/account/Umsatzliste.h"

#include "formats/bank/Umsatzdetails.h"
#include "model/DayTitle.h"
#include "model/Lokalisierung.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Menueintrag.h"
#include "ui/common/Symbolbild.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace pq {

namespace {

constexpr int rand = 6; // inner margin of rows and headings
// The width of the new-posting triangle. markenbreite, abstand and m_datumsbreite together place
// the text column, so paint, hilfeBei and detailRect must add them up in the same way.
constexpr int markenbreite = 8;
constexpr int abstand = 8;
// The side of the print check box, which kastenRect places at the row's right edge.
constexpr int kastengroesse = 16;

// The frame of the current row, which the keyboard moves.
void zeichneFokus(QPainter& painter, const QRectF& rect, const QColor& akzent)
{
    painter.setPen(QPen(akzent, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, Design::Radius::chip, Design::Radius::chip);
}

} // namespace

// The model

Umsatzlistenmodell::Umsatzlistenmodell(Umsatzquelle& seite, QObject* parent)
    : QAbstractListModel(parent)
    , m_seite(seite)
{
    Umsatzlistensignale* signale = &m_seite.listensignale();
    // listeChanged rebuilds the rows inside a reset. darstellungChanged only repaints, since the
    // rows keep their places. kategorienChanged drops the cached texts, because category names and
    // colours are stored in them.
    connect(signale, &Umsatzlistensignale::listeChanged, this, [this] {
        beginResetModel();
        baue();
        endResetModel();
    });
    // The guard keeps an empty list from emitting a range whose last row is -1.
    auto neuGemalt = [this] {
        if (!m_zeilen.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_zeilen.size()) - 1));
    };
    connect(signale, &Umsatzlistensignale::darstellungChanged, this, neuGemalt);
    connect(signale, &Umsatzlistensignale::kategorienChanged, this, [this] {
        beginResetModel();
        m_darstellungen.clear();
        endResetModel();
    });
    // The first build needs no reset, since no view is attached to the model yet.
    baue();
}

void Umsatzlistenmodell::baue()
{
    m_zeilen.clear();
    m_darstellungen.clear();
    m_ergebnis = {};
    // The shared filter is held so the gebucht indices into its postings stay valid until the next
    // reset.
    m_umsatzfilter = m_seite.geteilterUmsatzfilter();
    // Without a list the model has no rows but still holds the current filter.
    if (!m_seite.hatListe())
        return;
    m_ergebnis = m_seite.ergebnis();
    const Umsatzquelle::Ergebnis& e = m_ergebnis;
    // Room for the pending rows plus their heading, one heading per day and every posted row; e.g.
    // 2 pending postings and 3 days with 10 postings give 2 + 1 + 3 + 10 = 16.
    m_zeilen.reserve(e.vorgemerkt.size() + 1 + e.abschnitte.size() + e.gebuchte);
    // The pending block comes first, and its heading appears only when there are pending postings;
    // its rows number into e.vorgemerkt.
    if (!e.vorgemerkt.isEmpty()) {
        m_zeilen.append({ Art::vorgemerktKopf, 0 });
        for (qsizetype i = 0; i < e.vorgemerkt.size(); ++i)
            m_zeilen.append({ Art::vorgemerkt, i });
    }
    for (qsizetype a = 0; a < e.abschnitte.size(); ++a) {
        m_zeilen.append({ Art::tagKopf, a });
        // Posted rows store indices into the filter's postings rather than positions within the
        // section, so umsatz() reads them from m_umsatzfilter directly.
        for (qsizetype i : e.abschnitte[a].indizes)
            m_zeilen.append({ Art::gebucht, i });
    }
}

int Umsatzlistenmodell::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_zeilen.size());
}

const Posting* Umsatzlistenmodell::umsatz(int zeile) const
{
    // Rows out of range and headings give null, which callers use to tell headings from postings.
    if (zeile < 0 || zeile >= m_zeilen.size())
        return nullptr;
    const Zeile& z = m_zeilen[zeile];
    if (z.art == Art::vorgemerkt)
        return &m_ergebnis.vorgemerkt[z.nummer];
    if (z.art == Art::gebucht)
        return &m_umsatzfilter->postings()[z.nummer];
    return nullptr;
}

int Umsatzlistenmodell::zeileVon(const QString& postingID) const
{
    // Asked for the one open row after a change: a scan is cheaper than an index of all rows.
    const Umsatzkennung gesucht(postingID);
    for (int i = 0; i < m_zeilen.size(); ++i) {
        const Posting* p = umsatz(i);
        if (p && p->id == gesucht)
            return i;
    }
    return -1;
}

const Umsatzlistenmodell::Darstellung& Umsatzlistenmodell::darstellung(int zeile) const
{
    if (const auto it = m_darstellungen.constFind(zeile); it != m_darstellungen.cend())
        return *it;
    // Rows scrolled past are dropped now and then, so a long scroll keeps memory flat.
    if (m_darstellungen.size() > 4000)
        m_darstellungen.clear();
    // Counts each real formatting, so formatiert() shows that only requested rows were formatted.
    ++m_formatiert;
    Darstellung d;
    const Zeile& z = m_zeilen[zeile];
    if (z.art == Art::vorgemerktKopf) {
        d.titel = QStringLiteral("Vorgemerkt");
    } else if (z.art == Art::tagKopf) {
        const Umsatzfilter::Abschnitt& a = m_ergebnis.abschnitte[z.nummer];
        // The day title is made from the page's current time and zone at the first request, then
        // kept in the cache until the rows are rebuilt or the cache is dropped.
        d.titel = DayTitle::text(a.date, m_seite.jetzt(), m_seite.zone());
        // Only sections with a closing balance get an amount; paint shows it only while the page's
        // showDailyBalance is on.
        if (a.closingBalance)
            d.betrag = Lokalisierung::geld(*a.closingBalance, m_seite.listenwaehrung());
    } else {
        const Posting& p = *umsatz(zeile);
        // The booking instant is turned into a calendar day in the page's zone before it is
        // formatted.
        d.datum = Lokalisierung::datum(p.bookingDate.toTimeZone(m_seite.zone()).date(), QStringLiteral("dMMyyyy"));
        d.titel = p.counterpartyName;
        // A category id that is not among the page's categories leaves the chip empty.
        if (p.categoryID) {
            for (const Category& k : m_seite.kategorien()) {
                if (k.id == *p.categoryID) {
                    d.kategorie = k.name.toUpper();
                    d.kategorienfarbe = Design::anzeigefarbe(k.color());
                    break;
                }
            }
        }
        // When Umsatzdetails yields no zweck, the raw purpose is shown; simplified() trims it and
        // folds line breaks and runs of spaces into single spaces.
        const QString zweck = Umsatzdetails::zerlege(p.purpose).zweck;
        d.zweck = (zweck.isEmpty() ? p.purpose : zweck).simplified();
        d.betrag = Lokalisierung::geld(p.amount, p.currencyCode);
        d.negativ = p.amount.isNegative();
        d.vorgemerkt = p.isPending;
        // Only posted rows name their account: kontoname takes the index into the filter's
        // postings, and pending rows do not have one.
        if (z.art == Art::gebucht)
            d.konto = m_seite.kontoname(z.nummer);
    }
    return *m_darstellungen.insert(zeile, std::move(d));
}

QVariant Umsatzlistenmodell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_zeilen.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // Every request for a row's texts is counted for anfragen(), whether or not the row was
        // already cached.
        ++m_anfragen;
        return darstellung(index.row()).titel;
    case Qt::AccessibleTextRole: {
        // What a screen reader says of the row, in the order a listener needs it.
        ++m_anfragen;
        const Darstellung& d = darstellung(index.row());
        // Empty parts are removed so no empty items are spoken; e.g. a day heading with a balance
        // reads "title, amount".
        QStringList teile { d.datum, d.titel, d.betrag, d.zweck, d.konto };
        if (d.vorgemerkt)
            teile.append(QStringLiteral("vorgemerkt"));
        teile.removeAll(QString());
        return teile.join(QStringLiteral(", "));
    }
    case Qt::CheckStateRole:
        // The print mark of a posting row.
        if (const Posting* p = umsatz(index.row()); p && m_seite.druckmarken())
            return int(m_seite.markiert().contains(p->id.text()) ? Qt::Checked : Qt::Unchecked);
        return {};
    case artRolle:
        return int(m_zeilen[index.row()].art);
    case kennungRolle:
        if (const Posting* p = umsatz(index.row()))
            return p->id.text();
        return {};
    default:
        return {};
    }
}

bool Umsatzlistenmodell::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const Posting* p = index.isValid() ? umsatz(index.row()) : nullptr;
    if (role != Qt::CheckStateRole || !p || !m_seite.druckmarken())
        return false;
    // The mark is toggled only when it differs from the wanted state, so asking for the state a
    // row already has changes nothing and still returns true.
    const bool an = value.toInt() == Qt::Checked;
    if (m_seite.markiert().contains(p->id.text()) != an)
        m_seite.umschalte(p->id.text());
    return true;
}

// The delegate

Umsatzdelegate::Umsatzdelegate(Umsatzquelle& seite, Umsatzlistenmodell& liste, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_seite(seite)
    , m_liste(liste)
{
}

void Umsatzdelegate::messe(const QStyleOptionViewItem& option) const
{
    // Measures only once; a negative m_zeilenhoehe marks the heights stale, which miss() sets
    // before measuring again.
    if (m_zeilenhoehe >= 0)
        return;
    const QFontMetrics fm(option.font);
    // For a font 15 pixels high: heading 15 + 8 + 7 = 30, posting row 2·15 + 3 + 6 + 4 = 43.
    m_kopfhoehe = fm.height() + 8 + 7;
    // Two lines of text, their spacing and the row's vertical margin.
    m_zeilenhoehe = fm.height() * 2 + 3 + 2 * 3 + 4;
    // The date column fits "00.00.0000" plus 8 pixels and is at least 92 wide, so the text column
    // starts at the same x on every row.
    m_datumsbreite = std::max(92, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 8);
}

void Umsatzdelegate::miss(const QFont& schrift)
{
    // Marks the heights stale, so messe measures with the new font instead of returning early.
    m_zeilenhoehe = -1;
    QStyleOptionViewItem o;
    o.font = schrift;
    messe(o);
}

int Umsatzdelegate::kopfhoehe() const
{
    QStyleOptionViewItem o;
    // The application font is used only when nothing was measured yet; otherwise the heights
    // measured through miss() with the view's font are returned unchanged.
    o.font = QApplication::font();
    messe(o);
    return m_kopfhoehe;
}

int Umsatzdelegate::zeilenhoehe() const
{
    // Called only to make sure the heights are measured.
    kopfhoehe();
    return m_zeilenhoehe;
}

bool Umsatzdelegate::istOffen(const QModelIndex& index) const
{
    const auto& offen = m_seite.offenerUmsatz();
    // Without an open posting, no row grows.
    if (!offen)
        return false;
    const Posting* p = m_liste.umsatz(index.row());
    return p && p->id == *offen;
}

QSize Umsatzdelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    messe(option);
    if (m_liste.istKopf(index.row()))
        return QSize(100, m_kopfhoehe);
    // Only the open posting row adds the detail height that the view sets through
    // setzeDetailhoehe.
    return QSize(100, m_zeilenhoehe + (istOffen(index) ? m_detailhoehe : 0));
}

QRect Umsatzdelegate::kastenRect(const QRect& rect) const
{
    // Top is the row's 3-pixel margin plus 1, level with the first text line; klick and hilfeBei
    // test this same rectangle.
    return QRect(rect.right() - rand - kastengroesse, rect.top() + 3 + 1, kastengroesse, kastengroesse);
}

QRect Umsatzdelegate::detailRect(const QRect& rect) const
{
    // Makes sure m_zeilenhoehe is measured before it is used below.
    zeilenhoehe();
    // Below the compact row and under the text column, so clicks on the row itself still
    // reach the list.
    const int links = rect.left() + rand + markenbreite + abstand + m_datumsbreite + abstand;
    // The area starts two pixels above the compact row's end and reaches the row's bottom; both
    // sizes are clamped to zero for narrow rows or rows no taller than the compact height.
    return QRect(links, rect.top() + m_zeilenhoehe - 2, std::max(0, rect.right() - links - rand),
        std::max(0, rect.height() - m_zeilenhoehe));
}

void Umsatzdelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    messe(option);
    Q_UNUSED(index);
    // The only editor is the detail label, so it is placed in the detail area whatever the index.
    editor->setGeometry(detailRect(option.rect));
}

void Umsatzdelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    messe(option);
    ++m_gemalt;
    const Umsatzlistenmodell::Darstellung& d = m_liste.darstellung(index.row());
    const QPalette& pal = option.palette;
    const QColor akzent = Design::accent(pal);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QFont normal = option.font;
    const QFontMetrics fm(normal);
    // Headings draw a tinted rounded band with the title on the left and, when enabled, the
    // balance on the right, then return before the posting layout.
    if (m_liste.istKopf(index.row())) {
        const QRectF kopf = QRectF(option.rect).adjusted(rand, 6, -rand, -1);
        QColor grund = akzent;
        grund.setAlphaF(0.1);
        QPainterPath pfad;
        pfad.addRoundedRect(kopf, Design::Radius::chip, Design::Radius::chip);
        painter->fillPath(pfad, grund);
        QFont fett = normal;
        fett.setWeight(QFont::DemiBold);
        painter->setFont(fett);
        painter->setPen(pal.color(QPalette::Text));
        const QRectF text = kopf.adjusted(10, 0, -10, 0);
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, d.titel);
        const bool mitSaldo = !d.betrag.isEmpty() && m_seite.showDailyBalance();
        if (mitSaldo) {
            QFont mittel = normal;
            mittel.setWeight(QFont::Medium);
            painter->setFont(mittel);
            painter->drawText(text, Qt::AlignVCenter | Qt::AlignRight, d.betrag);
        }
        if (option.state & QStyle::State_HasFocus)
            zeichneFokus(*painter, kopf, akzent);
        painter->restore();
        return;
    }
    const Posting* p = m_liste.umsatz(index.row());
    // The new and marked states are read from the page at paint time rather than cached, so a
    // repaint after darstellungChanged shows them without formatting again.
    const bool neu = p && m_seite.neueUmsaetze().contains(p->id);
    const bool markiert = p && m_seite.markiert().contains(p->id.text());
    // Pending rows are drawn at 60 % opacity; the focus frame below sets full opacity again.
    if (d.vorgemerkt)
        painter->setOpacity(0.6);
    const QRect r = option.rect.adjusted(rand, 3, -rand, -3);
    int x = r.left();
    const int zeile1 = r.top();
    // The second line starts one text height plus 3 below the first, the same 3 that messe counts
    // in the row height.
    const int zeile2 = r.top() + fm.height() + 3;
    // The triangle is drawn only for postings the page lists as new, but its width is always
    // skipped so the columns stay aligned.
    if (neu) {
        QPainterPath dreieck;
        const qreal y = zeile1 + 4;
        dreieck.moveTo(x, y);
        dreieck.lineTo(x + markenbreite, y + markenbreite / 2.0);
        dreieck.lineTo(x, y + markenbreite);
        dreieck.closeSubpath();
        painter->fillPath(dreieck, akzent);
    }
    x += markenbreite + abstand;
    painter->setFont(normal);
    painter->setPen(Design::sekundaerText(*qobject_cast<const QWidget*>(option.widget)));
    painter->drawText(QRect(x, zeile1, m_datumsbreite, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, d.datum);
    x += m_datumsbreite + abstand;
    // Amount and check box at the right; without print marks the amount takes the box's place.
    const bool mitKasten = m_seite.druckmarken();
    const QRect kasten = kastenRect(option.rect);
    // The amount's right edge is left of the box when print marks are shown, otherwise at the
    // row's right edge.
    int rechts = mitKasten ? kasten.left() - abstand : r.right();
    QFont mittel = normal;
    mittel.setWeight(QFont::Medium);
    const QFontMetrics fmm(mittel);
    const int betragsbreite = fmm.horizontalAdvance(d.betrag);
    painter->setFont(mittel);
    painter->setPen(d.negativ ? QColor(0xc6, 0x28, 0x28) : pal.color(QPalette::Text));
    painter->drawText(
        QRect(rechts - betragsbreite, zeile1, betragsbreite, fm.height()), Qt::AlignRight | Qt::AlignVCenter, d.betrag);
    // The amount's right edge is kept for the account line below; the text column ends one gap to
    // the left of the amount.
    const int betragsrechts = rechts;
    rechts -= betragsbreite + abstand;
    if (mitKasten) {
        QStyleOptionButton kastenOption;
        kastenOption.rect = kasten;
        kastenOption.state = QStyle::State_Enabled | (markiert ? QStyle::State_On : QStyle::State_Off);
        const QStyle* stil = option.widget ? option.widget->style() : QApplication::style();
        stil->drawControl(QStyle::CE_CheckBox, &kastenOption, painter, option.widget);
    }
    // The text column: counterparty, then category chip and purpose.
    const int textbreite = std::max(0, rechts - x);
    QFont fett = normal;
    fett.setWeight(QFont::DemiBold);
    painter->setFont(fett);
    painter->setPen(pal.color(QPalette::Text));
    const QFontMetrics fmf(fett);
    painter->drawText(QRect(x, zeile1, textbreite, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        fmf.elidedText(d.titel, Qt::ElideRight, textbreite));
    int x2 = x;
    if (!d.kategorie.isEmpty()) {
        const QFont klein = Design::skaliert(normal, 0.8, QFont::DemiBold);
        const QFontMetrics fmk(klein);
        // The chip is the name's width plus 10 pixels of padding, but never wider than the text
        // column; the name is elided to the chip's width minus that padding.
        const int breite = std::min(textbreite, fmk.horizontalAdvance(d.kategorie) + 10);
        const QRectF chip(x2, zeile2 + (fm.height() - fmk.height() - 2) / 2.0, breite, fmk.height() + 2);
        QColor f = d.kategorienfarbe;
        f.setAlphaF(0.25);
        QPainterPath pfad;
        pfad.addRoundedRect(chip, Design::Radius::chip, Design::Radius::chip);
        painter->fillPath(pfad, f);
        painter->setFont(klein);
        painter->drawText(chip, Qt::AlignCenter, fmk.elidedText(d.kategorie, Qt::ElideRight, breite - 10));
        // The purpose starts 6 pixels after the chip.
        x2 += breite + 6;
    }
    painter->setFont(normal);
    painter->setPen(Design::sekundaerText(*qobject_cast<const QWidget*>(option.widget)));
    int zweckende = x + textbreite;
    if (!d.konto.isEmpty()) {
        // The account under the amount, right-aligned; at most half the row's free width.
        // A pixel or two beyond the advance, so a name that fits is not elided by rounding.
        const int kontobreite
            = std::min(fm.horizontalAdvance(d.konto) + 2, std::max(0, (betragsrechts - x2) / 2));
        // E.g. amount edge at 500, chip ending at 200 and a name 120 wide: width min(122, 150) =
        // 122, drawn from 378 to 500, and the purpose ends by 370.
        painter->drawText(QRect(betragsrechts - kontobreite, zeile2, kontobreite, fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(d.konto, Qt::ElideRight, kontobreite));
        zweckende = std::min(zweckende, betragsrechts - kontobreite - abstand);
    }
    const int zweckbreite = std::max(0, zweckende - x2);
    painter->drawText(QRect(x2, zeile2, zweckbreite, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
        fm.elidedText(d.zweck, Qt::ElideRight, zweckbreite));
    // Full opacity comes back before the frame, so pending rows get a focus frame as strong as the
    // others.
    if (option.state & QStyle::State_HasFocus) {
        painter->setOpacity(1.0);
        zeichneFokus(*painter, QRectF(option.rect).adjusted(rand, 1.5, -rand, -1.5), akzent);
    }
    painter->restore();
}

QString Umsatzdelegate::hilfeBei(const QRect& rect, const QModelIndex& index, const QPoint& punkt) const
{
    const Posting* p = m_liste.umsatz(index.row());
    if (!p)
        return {};
    // The check box is tested first, then the mark area, then the chip.
    if (m_seite.druckmarken() && kastenRect(rect).contains(punkt))
        return QStringLiteral("Für den Druck auswählen");
    const int links = rect.left() + rand;
    // The mark area reaches half a gap past the triangle; for a posting that is not new it gives
    // no text.
    if (punkt.x() < links + markenbreite + abstand / 2)
        return m_seite.neueUmsaetze().contains(p->id) ? QStringLiteral("Seit dem letzten Hinsehen dazugekommen")
                                                      : QString();
    const Umsatzlistenmodell::Darstellung& d = m_liste.darstellung(index.row());
    const int spalte = links + markenbreite + abstand + m_datumsbreite + abstand;
    const QFontMetrics fm(QApplication::font());
    // The second line runs from below the first line to the compact row's end, so the open detail
    // under it gives no chip tooltip.
    const bool zweiteZeile = punkt.y() >= rect.top() + 3 + fm.height() + 3 && punkt.y() < rect.top() + m_zeilenhoehe;
    if (!d.kategorie.isEmpty() && zweiteZeile && punkt.x() >= spalte
        && punkt.x() < spalte + fm.horizontalAdvance(d.kategorie) + 10) {
        // The tooltip names the category whose id matches the posting's.
        for (const Category& k : m_seite.kategorien()) {
            if (p->categoryID == k.id)
                return QStringLiteral("Kategorie „") + k.name + QStringLiteral("“ – Rechtsklick zum Ändern");
        }
    }
    return {};
}

bool Umsatzdelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Other events get the default handling; a tooltip is handled here in full, and a point
    // without help text hides any tooltip shown.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    messe(option);
    const QString text = hilfeBei(option.rect, index, event->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), Klartext::tooltip(text), view->viewport());
    return true;
}

bool Umsatzdelegate::klick(QMouseEvent* event, const QRect& rect, const QModelIndex& index)
{
    // Headings return false, so the view's default handling applies to them.
    const Posting* p = m_liste.umsatz(index.row());
    if (!p)
        return false;
    const QString id = p->id.text();
    // Presses are ignored; the action happens on release, or on the double click itself.
    if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonDblClick)
        return false;
    QMouseEvent* maus = event;
    if (maus->button() != Qt::LeftButton)
        return false;
    // A double click arrives as press, release, double click, release: the double click counts
    // as the second click, and the release after it as nothing.
    if (event->type() == QEvent::MouseButtonRelease && std::exchange(m_nachDoppelklick, false))
        return true;
    // A click in the check box area or with Ctrl toggles the print mark; any other left click goes
    // to the page's klick.
    if ((m_seite.druckmarken() && kastenRect(rect).contains(maus->position().toPoint()))
        || (maus->modifiers() & Qt::ControlModifier))
        m_seite.umschalte(id);
    else
        m_seite.klick(id);
    // A double click first acts like a click, then also calls doppelklick, and marks the release
    // after it to be swallowed.
    if (event->type() == QEvent::MouseButtonDblClick) {
        m_nachDoppelklick = true;
        m_seite.doppelklick(id);
    }
    return true;
}

// The view

Umsatzliste::Umsatzliste(Umsatzquelle& seite, QWidget* parent)
    : Listenansicht(parent)
    , m_seite(seite)
    , m_liste(new Umsatzlistenmodell(seite, this))
    , m_delegat(new Umsatzdelegate(seite, *m_liste, this))
{
    setObjectName(QStringLiteral("umsatzliste"));
    setAccessibleName(QStringLiteral("Umsätze"));
    setItemDelegate(m_delegat);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
    // Heights are measured before the model is set, so hoehe() already has them for the first
    // rows.
    messeZeilen();
    setModel(m_liste);
    // A change of the open posting rebuilds the detail; darstellungChanged only repaints the
    // viewport.
    connect(&m_seite.listensignale(), &Umsatzlistensignale::offenerUmsatzChanged, this, &Umsatzliste::zeigeDetail);
    connect(&m_seite.listensignale(), &Umsatzlistensignale::darstellungChanged, viewport(),
        qOverload<>(&QWidget::update));
    // Shows the detail of a posting that is already open when the list is created.
    zeigeDetail();
}

void Umsatzliste::messeZeilen()
{
    // The delegate is measured with the view's own font, and its heights are copied here for
    // hoehe().
    m_delegat->miss(font());
    m_kopfhoehe = m_delegat->kopfhoehe();
    m_zeilenhoehe = m_delegat->zeilenhoehe();
}

int Umsatzliste::hoehe(int zeile) const
{
    if (m_liste->istKopf(zeile))
        return m_kopfhoehe;
    // Only the open row is taller, by the measured detail height.
    return zeile == m_offeneZeile ? m_zeilenhoehe + m_detailhoehe : m_zeilenhoehe;
}

void Umsatzliste::reset()
{
    Listenansicht::reset();
    // The open row has another place, or none, in the new rows; its height enters the sums.
    zeigeDetail();
}

QString Umsatzliste::detailtext(const Umsatzdetails& details)
{
    // Each pair becomes a bold "name: " and its value, both HTML-escaped because the label shows
    // rich text, joined by three non-breaking spaces; e.g. Konto X and Bank Y give "<b>Konto:
    // </b>X&nbsp;&nbsp;&nbsp;<b>Bank: </b>Y".
    auto zeile = [](const QList<std::pair<QString, QString>>& paare) {
        QStringList teile;
        for (const auto& [name, wert] : paare)
            teile.append(QStringLiteral("<b>%1: </b>%2").arg(name.toHtmlEscaped(), wert.toHtmlEscaped()));
        return teile.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"));
    };
    QStringList zeilen;
    if (!details.angaben.isEmpty()) {
        QList<std::pair<QString, QString>> paare;
        for (const auto& a : details.angaben)
            paare.append({ a.name, a.wert });
        zeilen.append(zeile(paare));
    }
    QList<std::pair<QString, QString>> konto;
    if (details.konto)
        konto.append({ QStringLiteral("Konto"), *details.konto });
    if (details.bank)
        konto.append({ QStringLiteral("Bank"), *details.bank });
    if (!konto.isEmpty())
        zeilen.append(zeile(konto));
    // Details without fields give an empty string, for which messeDetail adds no height.
    return zeilen.join(QStringLiteral("<br>"));
}

void Umsatzliste::zeigeDetail()
{
    // The view lets the old widget go (after a reset it has done so already); it is hidden at
    // once and deleted later, since it may be in the middle of handling an event.
    if (m_detailIndex.isValid())
        setIndexWidget(m_detailIndex, nullptr);
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
    }
    // All detail state is cleared before it is worked out again, so a posting that is no longer
    // listed leaves no open row.
    m_detail = nullptr;
    m_detailIndex = QPersistentModelIndex();
    m_offeneZeile = -1;
    m_detailhoehe = 0;
    m_delegat->setzeDetailhoehe(0);
    const auto& offen = m_seite.offenerUmsatz();
    // zeileVon gives -1 when the open posting is filtered out.
    const int zeile = offen ? m_liste->zeileVon(*offen) : -1;
    if (zeile >= 0) {
        // Created without a parent; setIndexWidget below reparents it into the view.
        m_detail = new QLabel;
        m_detail->setObjectName(QStringLiteral("umsatzdetail"));
        m_detail->setTextFormat(Qt::RichText);
        m_detail->setWordWrap(true);
        m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_detail->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        Design::alsSekundaertext(*m_detail);
        m_detail->setText(detailtext(Umsatzdetails::lies(*m_liste->umsatz(zeile), m_seite.verzeichnis())));
        m_offeneZeile = zeile;
        // Measured before hoehenNeu, so the open row's height already includes the detail.
        messeDetail();
    }
    // Only the open row's height changed; the sums are made again in one pass.
    hoehenNeu();
    // The widget is attached only after the heights are summed, then placed in detailRect through
    // updateEditorGeometry.
    if (m_detail) {
        m_detailIndex = m_liste->index(zeile);
        setIndexWidget(m_detailIndex, m_detail);
        updateEditorGeometries();
    }
}

void Umsatzliste::messeDetail()
{
    // The width is kept so resizeEvent can tell when the wrap, and with it the height, must
    // change.
    m_detailbreite = viewport()->width();
    const int breite = m_delegat->detailRect(QRect(0, 0, m_detailbreite, m_zeilenhoehe)).width();
    // The wrapped text's height at the detail column's width, plus 4; e.g. a 600-pixel viewport
    // with a 92-pixel date column gives 599 − 122 − 6 = 471 pixels, and empty text adds nothing.
    m_detailhoehe = m_detail->text().isEmpty() ? 0 : m_detail->heightForWidth(std::max(1, breite)) + 4;
    m_delegat->setzeDetailhoehe(m_detailhoehe);
}

void Umsatzliste::resizeEvent(QResizeEvent* event)
{
    // The detail wraps: another width gives it another height.
    if (m_detail && viewport()->width() != m_detailbreite) {
        messeDetail();
        hoehenNeu();
    }
    Listenansicht::resizeEvent(event);
}

void Umsatzliste::changeEvent(QEvent* event)
{
    // A new font or style changes every height: the rows are measured again, then the detail, then
    // the sums.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        messeZeilen();
        if (m_detail)
            messeDetail();
        hoehenNeu();
    }
    Listenansicht::changeEvent(event);
}

// Clicks are taken here rather than in the delegate: the view hands the events of a row that
// carries a widget (the open one) to that widget, never to the delegate.
void Umsatzliste::mouseReleaseEvent(QMouseEvent* event)
{
    // Empty space, and rows the delegate does not take, get the view's default handling.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_delegat->klick(event, visualRect(index), index))
        Listenansicht::mouseReleaseEvent(event);
}

void Umsatzliste::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_delegat->klick(event, visualRect(index), index))
        Listenansicht::mouseDoubleClickEvent(event);
}

void Umsatzliste::contextMenuEvent(QContextMenuEvent* event)
{
    // Only posting rows have a menu; headings and empty space show none.
    const QModelIndex index = indexAt(event->pos());
    const Posting* p = index.isValid() ? m_liste->umsatz(index.row()) : nullptr;
    if (!p)
        return;
    // The menu is built from the page's commands for this posting, deletes itself when closed, and
    // popup does not block.
    QMenu* menue = baueMenue(m_seite.zeilenMenue(p->id.text()), this);
    menue->setObjectName(QStringLiteral("zeilenmenue"));
    menue->setAttribute(Qt::WA_DeleteOnClose);
    menue->popup(event->globalPos());
}

} // namespace pq

#include "moc_Umsatzliste.cpp"

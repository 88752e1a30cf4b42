/*
 * Paints the sidebar's rows from SidebarModell's Zeile data and answers their tooltips. The static
 * `teile` splits a row rectangle into rects for the mark, symbol, name, error icon and amount or
 * badge. `paint`, `hilfe` and `gezeigterBetrag` all go through it, so a tooltip's hit area matches
 * what was drawn. The width of the right-hand part is settled first by `betragBreite`: the
 * shortened total for groups and accounts, or a count pill for other rows. Section and hint rows
 * skip that layout and draw only text. If an index does not come from a SidebarModell, its row is
 * painted blank and tooltip handling falls back to the base class.
 */
#include "ui/sidebar/SidebarDelegate.h"

#include "model/Category.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"
#include "ui/sidebar/Sidebartexte.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <cmath>

namespace pq {
namespace {

using Zeile = SidebarModell::Zeile;

// A badge of zero or less gives an empty text, so no pill is laid out or drawn.
QString badgeText(const Zeile& z)
{
    return z.badge > 0 ? QString::number(z.badge) : QString();
}

// A result of 0 makes `teile` give no amount rect, so the name can run up to the row's right
// margin. The badge width includes 12 px of padding for the pill's rounded ends.
int betragBreite(const QRect& zeile, const QFontMetrics& fm, const Zeile& z)
{
    if (z.art == Zeile::Art::gruppe || z.art == Zeile::Art::konto) {
        const QString betrag = SidebarDelegate::gezeigterBetrag(zeile, z, fm);
        return betrag.isEmpty() ? 0 : fm.horizontalAdvance(betrag);
    }
    const QString badge = badgeText(z);
    return badge.isEmpty() ? 0 : fm.horizontalAdvance(badge) + 12;
}

// Stroke 0 is fully opaque. Stroke i otherwise gets 0.25 + 0.75 · (8 − i)/8 · 0.6 opacity, e.g.
// about 0.64 for i = 1 and 0.31 for i = 7. Each phase step shifts every angle back by 45°, which
// turns the pattern one stroke per step. The strokes run outward from 0.45 r to r.
void maleSpinner(QPainter& maler, const QRectF& rahmen, int phase, const QColor& farbe)
{
    // Eight strokes, the brightest one turning with the phase.
    const QPointF mitte = rahmen.center();
    const qreal r = rahmen.width() * 0.3; // the spinner is drawn at 0.6 of its frame
    for (int i = 0; i < 8; ++i) {
        const double winkel = (i * 45.0 - phase * 45.0) * M_PI / 180.0;
        QColor f = farbe;
        f.setAlphaF(0.25 + 0.75 * ((i % 8) == 0 ? 1.0 : (8 - i) / 8.0 * 0.6));
        maler.setPen(QPen(f, 1.4, Qt::SolidLine, Qt::RoundCap));
        const QPointF richtung(std::sin(winkel), -std::cos(winkel));
        maler.drawLine(mitte + richtung * r * 0.45, mitte + richtung * r);
    }
}

} // namespace

SidebarDelegate::SidebarDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// Lays out from the left, 2 px in. The layout is an 8 px mark and 4 px gap for groups and
// accounts, then a 12 px symbol and 6 px gap when there is a symbol or a spinner. The amount is
// right-aligned to end 6 px before the row's right edge. For example, in a row spanning x 0–199,
// an account with a symbol and a 50 px amount gets the mark at 2, the symbol at 14, the name from
// 32 with width 106, and the amount over 144–193.
SidebarDelegate::Teile SidebarDelegate::teile(const QRect& zeile, const Zeile& z, int betragBreite)
{
    Teile t;
    const int mitte = zeile.center().y();
    int x = zeile.left() + 2;
    if (z.art == Zeile::Art::gruppe || z.art == Zeile::Art::konto) {
        t.marke = QRect(x, mitte - 4, 8, 8);
        x += 8 + 4;
    }
    if (!z.symbol.isEmpty() || z.imAbruf) {
        t.symbol = QRect(x, mitte - 6, 12, 12);
        x += 12 + 6;
    }
    const int rechts = zeile.right() - 6;
    t.betrag = betragBreite > 0 ? QRect(rechts - betragBreite + 1, zeile.top(), betragBreite, zeile.height()) : QRect();
    int nameEnde = (betragBreite > 0 ? t.betrag.left() : rechts) - 6;
    // The error icon shows only while no fetch runs, since the spinner takes its place. It sits
    // just left of the amount, and the name ends 4 px before it.
    if (z.art == Zeile::Art::konto && z.fehler && !z.imAbruf) {
        t.fehler = QRect(nameEnde - 12, mitte - 6, 12, 12);
        nameEnde = t.fehler.left() - 4;
    }
    // The name's width is clamped at 0 when the row is too narrow to hold anything else.
    t.name = QRect(x, zeile.top(), std::max(nameEnde - x, 0), zeile.height());
    if (!t.fehler.isNull())
        t.fehler.moveLeft(std::min(t.fehler.left(), x + t.name.width() + 4));
    return t;
}

// The name gives way first, down to its first three characters and "…"; only then do whole totals
// drop from the end. An account's one balance always shows whole.
QString SidebarDelegate::gezeigterBetrag(const QRect& zeile, const Zeile& z, const QFontMetrics& fm)
{
    // Account balances and empty totals are returned as they are.
    if (z.art != Zeile::Art::gruppe || z.betrag.isEmpty())
        return z.betrag;
    // The narrowest the name may get: its first three characters plus "…", or the whole name when
    // that is narrower or the name has at most three characters.
    const int kuerzesterName = z.titel.size() > 3
        ? std::min(fm.horizontalAdvance(z.titel), fm.horizontalAdvance(z.titel.left(3) + u'…'))
        : fm.horizontalAdvance(z.titel);
    // With an amount of width w, the name's rect would be 1 − w narrower than the name rect
    // without any amount. So the amount fits beside the shortest name exactly when w ≤ this value.
    const int frei = teile(zeile, z, 0).name.width() + 1 - 6 - kuerzesterName;
    if (fm.horizontalAdvance(z.betrag) <= frei)
        return z.betrag;
    const QString trenner = QStringLiteral(" · ");
    const QStringList teile = z.betrag.split(trenner);
    // Drops totals from the end but keeps at least two. For "A · B · C · D" it tries "A · B · C ·
    // …" and then "A · B · …".
    for (qsizetype n = teile.size() - 1; n > 1; --n) {
        const QString kurz = QStringList(teile.mid(0, n)).join(trenner) + trenner + u'…';
        if (fm.horizontalAdvance(kurz) <= frei)
            return kurz;
    }
    // When nothing fits, the result is the first total plus "…" even if that is too wide, and a
    // single total is kept whole.
    return teile.size() > 1 ? teile.first() + trenner + u'…' : z.betrag;
}

// Only account rows that are not being fetched have tooltips for their parts. The hit areas are
// larger than the drawn mark and icon. Over the mark of a row that is not new, the result is
// empty, which hides the tooltip instead of showing the row's own help.
QString SidebarDelegate::hilfe(const QRect& zeile, const Zeile& z, int betragBreite, const QPoint& punkt)
{
    const Teile t = teile(zeile, z, betragBreite);
    if (z.art == Zeile::Art::konto && !z.imAbruf) {
        if (t.marke.adjusted(-2, -6, 2, 6).contains(punkt))
            return z.neu ? QStringLiteral("Neue Umsätze seit dem letzten Hinsehen") : QString();
        if (z.fehler && t.fehler.adjusted(-2, -4, 2, 4).contains(punkt))
            return Sidebartexte::fehlerhilfe(*z.fehler, z.saldoTrotzFehler);
    }
    return z.hilfe;
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* modell = qobject_cast<const SidebarModell*>(index.model());
    const Zeile* z = modell ? modell->zeile(index) : nullptr;
    // Section rows are the font height plus 10 px tall. Other rows are at least 16 px plus 8 px,
    // so the 12 px symbol fits even with small fonts.
    const int hoehe = option.fontMetrics.height();
    if (z && z->art == Zeile::Art::sektion)
        return QSize(100, hoehe + 10);
    return QSize(100, std::max(hoehe, 16) + 8);
}

bool SidebarDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* modell = qobject_cast<const SidebarModell*>(index.model());
    const Zeile* z = modell ? modell->zeile(index) : nullptr;
    // The width passed to `hilfe` is computed the same way as in `paint`, so the rects tested
    // match the painted ones.
    if (!z || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = hilfe(option.rect, *z, betragBreite(option.rect, option.fontMetrics, *z), event->pos());
    // Returning true even after hiding keeps the base class from showing a tooltip of its own.
    // Passing the row's rect lets the tooltip close when the pointer leaves the row.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), Klartext::tooltip(text), view->viewport(), option.rect);
    return true;
}

void SidebarDelegate::paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* modell = qobject_cast<const SidebarModell*>(index.model());
    const Zeile* z = modell ? modell->zeile(index) : nullptr;
    if (!z)
        return;
    // Clearing text and icon after initStyleOption makes the style draw only the selection and
    // hover background.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* stil = widget ? widget->style() : QApplication::style();
    // The selection's background, without the default text and icon.
    opt.text.clear();
    opt.icon = {};
    stil->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, maler, widget);

    // In a selected row, the secondary colour equals the highlighted text colour, so every part
    // stays readable on the highlight.
    const bool gewaehlt = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QColor vorn = gewaehlt ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    const QColor zweit
        = gewaehlt ? vorn : (widget ? Design::sekundaerText(*widget) : pal.color(QPalette::PlaceholderText));
    const QRect r = option.rect;

    maler->save();
    maler->setRenderHint(QPainter::Antialiasing);
    // Each early return restores the painter to balance the save above.
    if (z->art == Zeile::Art::sektion) {
        maler->setFont(Design::skaliert(option.font, Design::Schrift::beschriftung, QFont::DemiBold));
        maler->setPen(zweit);
        maler->drawText(r.adjusted(4, 4, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, z->titel);
        maler->restore();
        return;
    }
    if (z->art == Zeile::Art::hinweis) {
        maler->setFont(option.font);
        maler->setPen(zweit);
        maler->drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(z->titel, Qt::ElideRight, r.width() - 8));
        maler->restore();
        return;
    }

    const QFontMetrics& fm = option.fontMetrics;
    const Teile t = teile(r, *z, betragBreite(r, fm, *z));
    // Rows marked aufgeloest are drawn at half opacity, including their text and amount.
    if (z->aufgeloest)
        maler->setOpacity(0.5);

    if (z->art == Zeile::Art::konto && z->neu) {
        // The pixmap's size is divided by its device pixel ratio so that it is centred in logical
        // pixels.
        const QPixmap marke
            = Symbolbild::pixmap(QStringLiteral("arrowtriangle.right.fill"), 8, gewaehlt ? vorn : Design::accent(pal));
        maler->drawPixmap(
            QRectF(t.marke).center() - QPointF(marke.width(), marke.height()) / marke.devicePixelRatio() / 2, marke);
    }
    if (z->imAbruf) {
        maleSpinner(*maler, QRectF(t.symbol), modell->spinnerphase(), vorn);
    } else if (!t.symbol.isNull()) {
        // A symbol takes its category colour when the row has a farbname, and the secondary colour
        // otherwise.
        const QColor symbolfarbe
            = gewaehlt ? vorn : (z->farbname ? Design::anzeigefarbe(Category::color(*z->farbname)) : zweit);
        const QPixmap bild = Symbolbild::pixmap(z->symbol, 12, symbolfarbe);
        const QSizeF groesse = QSizeF(bild.size()) / bild.devicePixelRatio();
        maler->drawPixmap(QPointF(QRectF(t.symbol).center()) - QPointF(groesse.width(), groesse.height()) / 2, bild);
    }
    maler->setFont(option.font);
    // The button "Ordner anlegen …" is drawn in the secondary style.
    maler->setPen(z->art == Zeile::Art::vorlagenknopf ? zweit : vorn);
    maler->drawText(t.name, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(z->titel, Qt::ElideRight, t.name.width()));
    if (!t.fehler.isNull()) {
        const QColor rot = gewaehlt ? vorn : (widget ? Design::warnText(*widget) : QColor(Qt::red));
        maler->drawPixmap(t.fehler, Symbolbild::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 11, rot));
    }
    if (!t.betrag.isNull()) {
        // `gezeigterBetrag` is called with the same row, data and metrics as `betragBreite`, so
        // the text fills its rect exactly. Group totals use the secondary colour and account
        // balances the primary one. A red amount switches to the warning colour only when the row
        // is unselected.
        if (z->art == Zeile::Art::gruppe || z->art == Zeile::Art::konto) {
            QColor f = z->art == Zeile::Art::gruppe ? zweit : vorn;
            if (z->betragRot && !gewaehlt && widget)
                f = Design::warnText(*widget);
            maler->setPen(f);
            maler->drawText(t.betrag, Qt::AlignRight | Qt::AlignVCenter, gezeigterBetrag(r, *z, fm));
        } else {
            // The count as a pill.
            const QRectF pille
                = QRectF(t.betrag).adjusted(0, (r.height() - fm.height()) / 2.0, 0, -(r.height() - fm.height()) / 2.0);
            QColor grund = zweit;
            grund.setAlphaF(0.18);
            QPainterPath pfad;
            pfad.addRoundedRect(pille, pille.height() / 2, pille.height() / 2);
            maler->fillPath(pfad, grund);
            maler->setPen(vorn);
            maler->drawText(pille, Qt::AlignCenter, badgeText(*z));
        }
    }
    maler->restore();
}

} // namespace pq

#include "moc_SidebarDelegate.cpp"

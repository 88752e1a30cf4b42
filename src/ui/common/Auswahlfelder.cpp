/*
 * Two custom-painted pickers built on the same pattern. feld() maps an index to a cell rectangle,
 * and index() tests every cell in turn to find the one under a point. paintEvent draws each cell
 * and outlines the chosen name more strongly, a mouse release picks the cell under the pointer,
 * and tool tips name that cell. ColorChoiceRow lays out the category colour names in one row.
 * SymbolChoiceGrid wraps the caller's symbol names into at most ten columns and centres the grid,
 * so its hit test and tool tip rectangles are shifted by the same indent as its painting.
 */
#include "ui/common/Auswahlfelder.h"

#include "model/BankAccount.h"
#include "model/Category.h"
#include "platform/Uebernimm.h"
#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

namespace pq {
namespace {

// Returns a copy of the colour with its alpha set to the given share (0 to 1), for the translucent
// outlines and the selection fill.
QColor mitDeckkraft(QColor farbe, double deckkraft)
{
    farbe.setAlphaF(deckkraft);
    return farbe;
}

} // namespace

ColorChoiceRow::ColorChoiceRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("farbwahl"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColorChoiceRow::setzeAuswahl(const QString& name)
{
    // Repaints and emits auswahlGeaendert only when uebernimm returns true; otherwise the call
    // ends here.
    if (!uebernimm(m_auswahl, name))
        return;
    update();
    Q_EMIT auswahlGeaendert(name);
}

QRect ColorChoiceRow::feld(int index)
{
    // Swatches sit 28 points apart (20 edge plus 8 gap), 2 points below the top: index 3 gives the
    // 20 × 20 rectangle at x = 84, y = 2.
    return QRect(index * (kante + abstand), 2, kante, kante);
}

int ColorChoiceRow::index(const QPoint& punkt)
{
    // Checks every swatch in turn, so a point in a gap or past the last swatch returns -1.
    for (int i = 0; i < Category::colorNames().size(); ++i) {
        if (feld(i).contains(punkt))
            return i;
    }
    return -1;
}

QSize ColorChoiceRow::sizeHint() const
{
    // Worked through for ten names: 10 · 20 + 9 · 8 = 272 points wide, and 20 + 4 = 24 high for 2
    // points above and below the swatches.
    const int n = int(Category::colorNames().size());
    return QSize(n * kante + (n - 1) * abstand, kante + 4);
}

void ColorChoiceRow::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    const QColor vorn = palette().color(QPalette::WindowText);
    const QStringList& namen = Category::colorNames();
    for (int i = 0; i < namen.size(); ++i) {
        const bool gewaehlt = namen[i] == m_auswahl;
        const QRectF r = QRectF(feld(i));
        QPainterPath form;
        form.addRoundedRect(r, 4, 4);
        maler.fillPath(form, Design::anzeigefarbe(Category::color(namen[i])));
        // The chosen swatch gets a 2-point outline at 85 % of the text colour; the others get a
        // faint 1-point outline at 15 %.
        const qreal linie = gewaehlt ? 2 : 1;
        // The outline lies inside the edge.
        QPainterPath rand;
        rand.addRoundedRect(r.adjusted(linie / 2, linie / 2, -linie / 2, -linie / 2), 4, 4);
        maler.setPen(QPen(mitDeckkraft(vorn, gewaehlt ? 0.85 : 0.15), linie));
        maler.drawPath(rand);
    }
}

void ColorChoiceRow::mouseReleaseEvent(QMouseEvent* event)
{
    const int i = index(event->position().toPoint());
    if (i < 0)
        return;
    // angeklickt follows setzeAuswahl on every hit, so a click on the colour already chosen is
    // still reported, while auswahlGeaendert fires only on a change.
    setzeAuswahl(Category::colorNames()[i]);
    Q_EMIT angeklickt(Category::colorNames()[i]);
}

bool ColorChoiceRow::event(QEvent* event)
{
    // Tool tip events are answered here with the colour label of the swatch under the pointer,
    // bound to that swatch's rectangle; outside any swatch the tip is hidden. The event counts as
    // handled in both cases.
    if (event->type() == QEvent::ToolTip) {
        auto* hilfe = static_cast<QHelpEvent*>(event);
        const int i = index(hilfe->pos());
        if (i >= 0)
            QToolTip::showText(hilfe->globalPos(), Category::colorLabel(Category::colorNames()[i]), this, feld(i));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

SymbolChoiceGrid::SymbolChoiceGrid(QStringList symbole, QWidget* parent)
    : QWidget(parent)
    , m_symbole(std::move(symbole))
{
    setObjectName(QStringLiteral("symbolwahl"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SymbolChoiceGrid::setzeAuswahl(const QString& name)
{
    if (!uebernimm(m_auswahl, name))
        return;
    update();
    Q_EMIT auswahlGeaendert(name);
}

void SymbolChoiceGrid::setzeFarbname(const QString& name)
{
    if (!uebernimm(m_farbname, name))
        return;
    update();
}

int SymbolChoiceGrid::spalten() const
{
    // Columns are capped at ten; a shorter list gives a single row as wide as the list, and an
    // empty list gives zero columns.
    return std::min(int(m_symbole.size()), 10);
}

int SymbolChoiceGrid::zeilen() const
{
    // Rounds up: 23 symbols in 10 columns give (23 + 9) / 10 = 3 rows. Zero columns give zero rows
    // instead of dividing by zero.
    return spalten() == 0 ? 0 : (int(m_symbole.size()) + spalten() - 1) / spalten();
}

QRect SymbolChoiceGrid::feld(int index) const
{
    // The max keeps the modulo and division defined for an empty list. Cells are 40 points apart
    // across and 32 down, starting below the 4-point margin: index 12 with ten columns lands at x
    // = 80, y = 36.
    const int n = std::max(spalten(), 1);
    return QRect((index % n) * (spaltenbreite + abstand), rand + (index / n) * (zeilenhoehe + abstand), spaltenbreite,
        zeilenhoehe);
}

int SymbolChoiceGrid::einzug() const
{
    // Centres the grid: half of what the widget's width leaves beside the grid, and 0 when the
    // widget is narrower than the grid.
    const int breite = spalten() * spaltenbreite + std::max(spalten() - 1, 0) * abstand;
    return std::max((width() - breite) / 2, 0);
}

int SymbolChoiceGrid::index(const QPoint& punkt) const
{
    // Removes the centring indent so the point can be tested against the unshifted cells.
    const QPoint p = punkt - QPoint(einzug(), 0);
    for (int i = 0; i < m_symbole.size(); ++i) {
        if (feld(i).contains(p))
            return i;
    }
    return -1;
}

QSize SymbolChoiceGrid::sizeHint() const
{
    const int n = spalten();
    const int z = zeilen();
    // The height is the rows plus the 4-point margin above and below; with no rows only the two
    // margins remain.
    return QSize(n * spaltenbreite + std::max(n - 1, 0) * abstand,
        z == 0 ? 2 * rand : 2 * rand + z * zeilenhoehe + (z - 1) * abstand);
}

void SymbolChoiceGrid::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    // Shifts the painter by the same indent that index() subtracts, so the drawn cells match the
    // cells that are hit-tested.
    maler.translate(einzug(), 0);
    const QColor vorn = palette().color(QPalette::WindowText);
    const QColor tinte = palette().color(QPalette::Highlight);
    const QColor farbe = Design::anzeigefarbe(Category::color(m_farbname));
    for (int i = 0; i < m_symbole.size(); ++i) {
        const bool gewaehlt = m_symbole[i] == m_auswahl;
        const QRectF r = QRectF(feld(i)).adjusted(2, 0, -2, 0); // the 30 × 26 face
        QPainterPath form;
        form.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        if (gewaehlt)
            maler.fillPath(form, mitDeckkraft(tinte, 0.18));
        maler.setPen(QPen(mitDeckkraft(vorn, gewaehlt ? 0.5 : 0.1), 1));
        maler.drawPath(form);
        const QPixmap bild = Symbolbild::pixmap(m_symbole[i], 15, farbe);
        // Divides by the device pixel ratio so the icon is centred by its logical size on
        // high-density screens.
        const QSizeF groesse = QSizeF(bild.size()) / bild.devicePixelRatio();
        maler.drawPixmap(QPointF(r.center().x() - groesse.width() / 2, r.center().y() - groesse.height() / 2), bild);
    }
}

void SymbolChoiceGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int i = index(event->position().toPoint());
    // The grid emits no click signal of its own; clicking the symbol already chosen changes
    // nothing.
    if (i >= 0)
        setzeAuswahl(m_symbole[i]);
}

bool SymbolChoiceGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* hilfe = static_cast<QHelpEvent*>(event);
        const int i = index(hilfe->pos());
        if (i >= 0)
            QToolTip::showText(
                hilfe->globalPos(), BankAccount::symbolLabel(m_symbole[i]), this, feld(i).translated(einzug(), 0));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace pq

#include "moc_Auswahlfelder.cpp"

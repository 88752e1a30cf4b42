#include "ui/common/Menueknopf.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace pq {

namespace {

// Space between the label and the arrow, and between the arrow and the frame.
constexpr int luecke = 4;

} // namespace

Menueknopf::Menueknopf(QWidget* parent)
    : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
}

int Menueknopf::pfeilbreite() const
{
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // Fusion draws its arrows at most 8 pixels high; the indicator metric leaves room around it.
    return std::max(8, style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, this) - luecke);
}

QSize Menueknopf::sizeHint() const
{
    QSize s = QToolButton::sizeHint();
    s.rwidth() += luecke + pfeilbreite() + luecke;
    return s;
}

QSize Menueknopf::minimumSizeHint() const
{
    return sizeHint();
}

QRect Menueknopf::pfeilfeld() const
{
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const int rahmen = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    const int breite = pfeilbreite();
    return QRect(width() - rahmen - luecke - breite, 0, breite, height());
}

QRect Menueknopf::beschriftungsfeld() const
{
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const int rahmen = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, this);
    QRect r = rect().adjusted(rahmen, rahmen, -rahmen, -rahmen);
    r.setRight(pfeilfeld().left() - luecke - 1);
    return r;
}

void Menueknopf::paintEvent(QPaintEvent*)
{
    QStylePainter maler(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    // The style draws the frame and panel alone: without the menu feature it adds no arrow of its own.
    opt.features &= ~QStyleOptionToolButton::HasMenu;
    QStyleOptionToolButton rahmen = opt;
    rahmen.text.clear();
    rahmen.icon = QIcon();
    maler.drawComplexControl(QStyle::CC_ToolButton, rahmen);

    QStyleOptionToolButton beschriftung = opt;
    beschriftung.rect = beschriftungsfeld();
    maler.drawControl(QStyle::CE_ToolButtonLabel, beschriftung);

    QStyleOption pfeil = opt;
    const QRect feld = pfeilfeld();
    pfeil.rect = QRect(feld.left(), feld.center().y() - feld.width() / 2, feld.width(), feld.width());
    maler.drawPrimitive(QStyle::PE_IndicatorArrowDown, pfeil);
}

} // namespace pq

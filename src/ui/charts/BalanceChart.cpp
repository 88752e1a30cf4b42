/*
 * Draws an account balance as a line over a shaded area in a fixed-height widget, with a column of
 * small buttons laid over its right edge. The owner passes in a series through setzeVerlauf, and
 * the widget keeps it until another arrives. paintEvent maps that series onto the plot with the
 * pure helpers wertebereich and marken. The letter buttons call setzeGranularity and signal only a
 * real change. zeigeKnoepfe keeps their checked state and the column's position in step after each
 * change of granularity, of the expand action or of size.
 */
#include "ui/charts/BalanceChart.h"

#include "model/Lokalisierung.h"
#include "ui/common/Design.h"
#include "ui/common/Symbolbild.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace pq {
namespace {

// Fixed size of each Kleinknopf; spaltenBreite below is derived from the width, so the plot leaves
// room for the column.
constexpr int knopfBreite = 17;
constexpr int knopfHoehe = 15;
// The control column with its 2 points of trailing padding and a small gap to the plot.
constexpr int spaltenBreite = knopfBreite + 2 + 4;

// Turns a decimal balance into a double by way of its string form, for placing points on screen.
double kurvenwert(const Decimal& d)
{
    // Only for geometry; the balance itself is never shown from this number.
    return d.toString().toDouble();
}

// Works on its own copy of the colour, so the caller's colour keeps its alpha; deckkraft runs from
// 0 to 1.
QColor mitDeckkraft(QColor farbe, double deckkraft)
{
    farbe.setAlphaF(deckkraft);
    return farbe;
}

// The tiny square buttons of the control column: a rounded rectangle in the window colour,
// or tinted when chosen, with a thin tinted border, and a letter or a symbol inside.
class Kleinknopf : public QAbstractButton
{
public:
    // The button is fixed at 17 × 15, takes focus by Tab only and shows a pointing-hand cursor; an
    // empty symbol makes it show its text instead.
    Kleinknopf(const QString& text, const QString& symbol, QWidget* parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
    {
        setText(text);
        setFixedSize(knopfBreite, knopfHoehe);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        const QColor tint = palette().color(QPalette::Highlight);
        // Inset by half a point so the one-point border lies on pixel centres and stays inside the
        // widget.
        const QRectF rahmen = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath form;
        form.addRoundedRect(rahmen, 4, 4);
        // Layers are painted in order: window colour, then the checked tint at 0.28, then the
        // pressed tint at 0.15 on top, so a pressed chosen button shows both.
        maler.fillPath(form, palette().color(QPalette::Window));
        if (isChecked())
            maler.fillPath(form, mitDeckkraft(tint, 0.28));
        if (isDown())
            maler.fillPath(form, mitDeckkraft(tint, 0.15));
        // The border rises from 0.25 to 0.8 opacity while the button has keyboard focus.
        maler.setPen(QPen(mitDeckkraft(tint, hasFocus() ? 0.8 : 0.25), 1));
        maler.drawPath(form);
        const QColor schrift = palette().color(QPalette::WindowText);
        // A symbol takes the place of the text; the early return keeps the letter from being drawn
        // over it.
        if (!m_symbol.isEmpty()) {
            const QPixmap bild = Symbolbild::pixmap(m_symbol, 9, schrift);
            // The pixmap's size is in device pixels; dividing by its ratio gives the logical size
            // needed to centre it.
            const QSizeF groesse = QSizeF(bild.size()) / bild.devicePixelRatio();
            maler.drawPixmap(QPointF((width() - groesse.width()) / 2, (height() - groesse.height()) / 2), bild);
            return;
        }
        maler.setPen(schrift);
        maler.setFont(Design::skaliert(font(), 0.8, QFont::Medium));
        maler.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QString m_symbol;
};

QDateTime tagesbeginn(const QDate& tag)
{
    // Midnight of that day in local time, where the axis marks stand.
    return tag.startOfDay();
}

} // namespace

QString BalanceChart::rawValue(Granularity g)
{
    // Any value other than months gives "days"; granularityAus turns the string back into the
    // value.
    return g == Granularity::months ? QStringLiteral("months") : QStringLiteral("days");
}

std::optional<BalanceChart::Granularity> BalanceChart::granularityAus(const QString& raw)
{
    // Matches exactly against each raw value; any other string, including a differently cased one,
    // yields nullopt.
    for (Granularity g : alleGranularitaeten()) {
        if (rawValue(g) == raw)
            return g;
    }
    return std::nullopt;
}

QString BalanceChart::kuerzel(Granularity g)
{
    return g == Granularity::months ? QStringLiteral("M") : QStringLiteral("T");
}

QString BalanceChart::beschreibung(Granularity g)
{
    return g == Granularity::months ? QStringLiteral("Monatsweise") : QStringLiteral("Tagesweise");
}

QString BalanceChart::leertext()
{
    return QStringLiteral("Für diese Einteilung gibt es keinen Verlauf – ein einzelner Punkt ergibt keine Linie.");
}

BalanceChart::Wertebereich BalanceChart::wertebereich(const QList<BalancePoint>& punkte)
{
    if (punkte.isEmpty())
        return {};
    // Starts from the first point, so a single-point series gives lo equal to hi.
    double lo = kurvenwert(punkte.first().balance);
    double hi = lo;
    for (const BalancePoint& p : punkte) {
        const double v = kurvenwert(p.balance);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Example: balances 100 and 200 give a margin of 20, so 80 … 220; a flat series at 5 gives
    // max(0.5, 1) = 1, so 4 … 6. Either way bis ends above von, which the division in paintEvent
    // relies on.
    const double rand = lo < hi ? (hi - lo) * 0.2 : std::max(std::abs(hi) * 0.1, 1.0);
    return { lo - rand, hi + rand };
}

BalanceChart::Markenart BalanceChart::markenart(const QList<BalancePoint>& punkte)
{
    // One point has no span, so day marks are assumed.
    if (punkte.size() < 2)
        return Markenart::tage;
    // The comparison is strict, so exactly 90 days still counts as days.
    return punkte.first().date.secsTo(punkte.last().date) > monatsschwelle ? Markenart::monate : Markenart::tage;
}

QList<BalanceChart::Marke> BalanceChart::marken(const QList<BalancePoint>& punkte)
{
    QList<Marke> ergebnis;
    // Without two points there is no span and no marks.
    if (punkte.size() < 2)
        return ergebnis;
    const QDateTime erster = punkte.first().date;
    const QDateTime letzter = punkte.last().date;
    const QDate von = erster.toLocalTime().date();
    const QDate bis = letzter.toLocalTime().date();
    // A mark counts only between the first and the last point inclusive, so it never falls outside
    // the drawn x range.
    const auto passt = [&](const QDateTime& t) { return t >= erster && t <= letzter; };

    if (markenart(punkte) == Markenart::monate) {
        // Starts at the first of the first point's month. Example: points from 15 Jan to 20 Apr
        // give marks on 1 Feb, 1 Mar and 1 Apr, since 1 Jan lies before the first point.
        for (QDate monat(von.year(), von.month(), 1); monat <= bis; monat = monat.addMonths(1)) {
            const QDateTime t = tagesbeginn(monat);
            if (passt(t))
                ergebnis.append({ t, Lokalisierung::datum(monat, QStringLiteral("MMMyy")) });
        }
        return ergebnis;
    }
    // About five marks: the smallest round stride in days that needs no more than five steps.
    const qint64 tage = von.daysTo(bis);
    // Example: 10 days give stride 2 (10 ≤ 5 × 2); 20 days skip 1, 2 and 3 and take 7; above 150
    // days the fallback of 30 stays.
    qint64 schritt = 30;
    for (qint64 s : { 1, 2, 3, 7, 14, 21, 30 }) {
        if (tage <= 5 * s) {
            schritt = s;
            break;
        }
    }
    // Julian day numbers divisible by seven are Mondays, so weekly marks fall on Mondays.
    for (QDate tag = von; tag <= bis; tag = tag.addDays(1)) {
        // Marks fall on days whose Julian number is a multiple of the stride, so they sit on a
        // fixed calendar grid rather than counting from the first day.
        if (tag.toJulianDay() % schritt != 0)
            continue;
        const QDateTime t = tagesbeginn(tag);
        if (passt(t))
            ergebnis.append({ t, Lokalisierung::datum(tag, QStringLiteral("dMMM")) });
    }
    return ergebnis;
}

BalanceChart::BalanceChart(int hoehe, QWidget* parent)
    : QWidget(parent)
    , m_hoehe(hoehe)
{
    setObjectName(QStringLiteral("balanceChart"));
    // The height is fixed to hoehe, which zeichenflaeche also uses as the plot height; only the
    // width follows the layout, down to 120.
    setFixedHeight(hoehe);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(120);

    // The control column lies over the trailing edge, vertically centred.
    m_spalte = new QWidget(this);
    auto* spalte = new QVBoxLayout(m_spalte);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(2);
    // The expand button stays hidden until setzeOnExpand gives it an action.
    m_erweitern = new Kleinknopf(QString(), QStringLiteral("arrow.up.left.and.arrow.down.right"), m_spalte);
    m_erweitern->setObjectName(QStringLiteral("verlaufErweitern"));
    m_erweitern->setToolTip(QStringLiteral("In eigenem Fenster öffnen"));
    m_erweitern->setAccessibleName(QStringLiteral("In eigenem Fenster öffnen"));
    m_erweitern->hide();
    spalte->addWidget(m_erweitern, 0, Qt::AlignHCenter);
    connect(m_erweitern, &QAbstractButton::clicked, this, [this] {
        if (m_onExpand)
            m_onExpand();
    });
    for (Granularity g : alleGranularitaeten()) {
        auto* k = new Kleinknopf(kuerzel(g), QString(), m_spalte);
        k->setObjectName(QStringLiteral("granularity_") + rawValue(g));
        k->setCheckable(true);
        k->setToolTip(beschreibung(g));
        k->setAccessibleName(beschreibung(g));
        spalte->addWidget(k, 0, Qt::AlignHCenter);
        // The comparison comes before setzeGranularity, which updates m_granularity, so the signal
        // fires only for a change. Clicking the chosen button toggles its check off, and
        // setzeGranularity then checks it again.
        connect(k, &QAbstractButton::clicked, this, [this, g] {
            const bool anders = g != m_granularity;
            setzeGranularity(g);
            if (anders)
                Q_EMIT granularityGeaendert(g);
        });
        (g == Granularity::days ? m_tage : m_monate) = k;
    }
    // Runs after the loop, since it needs both m_tage and m_monate set.
    zeigeKnoepfe();
}

QAbstractButton* BalanceChart::knopf(Granularity g) const
{
    return g == Granularity::days ? m_tage : m_monate;
}

void BalanceChart::setzeVerlauf(const QList<BalancePoint>& punkte)
{
    // The header hands the series over again on every change of the filter, most of them
    // search keystrokes that leave it as it is (the same shared list); drawing the line
    // again would cost more than the rest of the keystroke.
    if (punkte == m_punkte)
        return;
    // update only schedules a repaint; paintEvent reads m_punkte.
    m_punkte = punkte;
    update();
}

void BalanceChart::setzeGranularity(Granularity g)
{
    m_granularity = g;
    // Only the buttons change; the series stays until the owner hands over another one.
    zeigeKnoepfe();
}

void BalanceChart::setzeOnExpand(std::function<void()> aktion)
{
    m_onExpand = std::move(aktion);
    // An empty function converts to false and hides the button; the column is then resized and
    // placed again.
    m_erweitern->setVisible(bool(m_onExpand));
    zeigeKnoepfe();
}

void BalanceChart::zeigeKnoepfe()
{
    m_tage->setChecked(m_granularity == Granularity::days);
    m_monate->setChecked(m_granularity == Granularity::months);
    // adjustSize fits the column to whether the expand button is shown; the column is then pinned
    // 2 points from the right edge and centred vertically.
    m_spalte->adjustSize();
    const QSize groesse = m_spalte->sizeHint();
    m_spalte->setGeometry(
        width() - 2 - groesse.width(), (height() - groesse.height()) / 2, groesse.width(), groesse.height());
}

QRectF BalanceChart::zeichenflaeche() const
{
    // The plot leaves the control column free: at a width of 200 it is 177 wide, and it never
    // shrinks below 10.
    return QRectF(0, 0, std::max(width() - spaltenBreite, 10), m_hoehe);
}

void BalanceChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The column moves with the right edge on every resize.
    zeigeKnoepfe();
}

void BalanceChart::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The plot's fonts and colours come from the widget's font and palette, so it is drawn again
    // when either changes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
}

void BalanceChart::paintEvent(QPaintEvent*)
{
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    const QRectF flaeche = zeichenflaeche();

    // With fewer than two points, the wrapped empty text in a smaller secondary font stands in for
    // the plot.
    if (m_punkte.size() < 2) {
        maler.setFont(Design::skaliert(font(), 0.85, QFont::Normal));
        maler.setPen(Design::sekundaerText(*this));
        maler.drawText(flaeche, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, leertext());
        return;
    }

    const QFont klein = Design::skaliert(font(), 0.75, QFont::Normal);
    const QFontMetricsF fm(klein);
    // The bottom of the plot keeps one line of small text plus 2 points for the time labels; 1
    // point is kept at each side and 2 at the top.
    const qreal beschriftung = fm.height() + 2;
    const QRectF plot = flaeche.adjusted(1, 2, -1, -beschriftung);
    const Wertebereich bereich = wertebereich(m_punkte);
    const QDateTime anfang = m_punkte.first().date;
    // At least 1 ms, so two points at the same instant do not divide by zero; both then sit at the
    // left edge.
    const qint64 spanne = std::max<qint64>(anfang.msecsTo(m_punkte.last().date), 1);
    const auto xVon
        = [&](const QDateTime& t) { return plot.left() + double(anfang.msecsTo(t)) / spanne * plot.width(); };
    // Linear maps from time to x and from balance to y, with y growing downwards, so the top of
    // the value range meets plot.top().
    const auto yVon
        = [&](double v) { return plot.bottom() - (v - bereich.von) / (bereich.bis - bereich.von) * plot.height(); };

    const QColor tint = palette().color(QPalette::Highlight);
    // Grid lines and labels of the time axis; a label that would run into the one before is left out.
    maler.setFont(klein);
    // Holds the right edge of the last drawn label plus a 6-point gap; the very low start lets the
    // first label through. The grid line of a skipped label is still drawn.
    qreal frei = -1e9;
    for (const Marke& m : marken(m_punkte)) {
        const qreal x = xVon(m.zeit);
        maler.setPen(QPen(mitDeckkraft(tint, 0.12), 1));
        maler.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        const qreal breite = fm.horizontalAdvance(m.text);
        // Centred under its line but kept inside the drawing area, so the first and last labels
        // are not cut off.
        const qreal links = std::clamp(x - breite / 2, flaeche.left(), flaeche.right() - breite);
        if (links < frei)
            continue;
        maler.setPen(Design::sekundaerText(*this));
        maler.drawText(QRectF(links, plot.bottom() + 2, breite + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop, m.text);
        frei = links + breite + 6;
    }

    QPainterPath linie;
    for (qsizetype i = 0; i < m_punkte.size(); ++i) {
        const QPointF p(xVon(m_punkte[i].date), yVon(kurvenwert(m_punkte[i].balance)));
        // The first point starts the path; each later one extends it with a straight segment.
        if (i == 0)
            linie.moveTo(p);
        else
            linie.lineTo(p);
    }
    // The area reaches down to zero, or to the edge of the plot when zero lies outside it.
    const qreal basis = std::clamp(yVon(0), plot.top(), plot.bottom());
    // A copy of the line, closed down to the base at the last and the first x, gives the shaded
    // shape.
    QPainterPath flaechenpfad = linie;
    flaechenpfad.lineTo(QPointF(xVon(m_punkte.last().date), basis));
    flaechenpfad.lineTo(QPointF(xVon(anfang), basis));
    flaechenpfad.closeSubpath();
    const QColor akzent = Design::accent(palette());
    // Vertical gradient from 0.22 opacity at the top of the plot to 0.02 at its bottom.
    QLinearGradient verlauf(plot.topLeft(), plot.bottomLeft());
    verlauf.setColorAt(0, mitDeckkraft(akzent, 0.22));
    verlauf.setColorAt(1, mitDeckkraft(akzent, 0.02));
    maler.fillPath(flaechenpfad, verlauf);
    // The line is stroked after the area so it lies on top; NoBrush keeps drawPath from filling
    // it.
    maler.setPen(QPen(tint, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    maler.setBrush(Qt::NoBrush);
    maler.drawPath(linie);
}

} // namespace pq

#include "moc_BalanceChart.cpp"

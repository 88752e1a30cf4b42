/*
 * Draws a breakdown of shares either as a ring chart with a legend or as horizontal bars, with a
 * two-button switch beside it and an optional note below. AnteilsGrafik stores the breakdown, the
 * currency and the kind; the private Zeichnung reads them through a reference each time it lays
 * out or paints, so setzeAufteilung and setzeArt only store new values and ask for new geometry
 * and a repaint. Geometry is computed from doubles converted from the decimals, while every shown
 * amount is formatted from the decimal itself. The drawing's height follows its width: the ring
 * places its legend beside or below it, and bars take 28 points per row.
 */
#include "ui/charts/AnteilsGrafik.h"

#include "model/Category.h"
#include "model/Geldformat.h"
#include "model/Lokalisierung.h"
#include "ui/common/Design.h"
#include "ui/common/Klartext.h"
#include "ui/common/Symbolbild.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pq {
namespace {

double alsZahl(const Decimal& d)
{
    // Only for geometry; amounts are always shown from the decimal itself.
    return d.toString().toDouble();
}

QColor farbeVon(const Anteil& a)
{
    // Pieces without a colour name are drawn in "grau".
    return Design::anzeigefarbe(Category::color(a.farbname.value_or(QStringLiteral("grau"))));
}

// Grid positions at round steps (1, 2 or 5 times a power of ten) up to the largest value.
QList<double> raster(double groesster)
{
    // For a largest value of 730: a quarter is 182.5, the power of ten is 100, a step of 100 is
    // too small, so the step is 200 and the grid is 0, 200, 400, 600. A largest value of zero or
    // below gives no grid.
    QList<double> werte;
    if (groesster <= 0)
        return werte;
    const double grob = groesster / 4;
    const double zehner = std::pow(10.0, std::floor(std::log10(grob)));
    double schritt = zehner;
    for (double f : { 1.0, 2.0, 5.0, 10.0 }) {
        schritt = f * zehner;
        if (schritt >= grob)
            break;
    }
    // The factor 1.0001 lets a last line fall on the largest value itself despite rounding in the
    // sum; for 800 the grid ends with 800.
    for (double w = 0; w <= groesster * 1.0001; w += schritt)
        werte.append(w);
    return werte;
}

// The drawing of one kind; the switch and the note are plain widgets around it.
class Zeichnung : public QWidget
{
public:
    Zeichnung(const AnteilsGrafik& grafik, QWidget* parent)
        : QWidget(parent)
        , m_grafik(grafik)
    {
        setObjectName(QStringLiteral("anteilsZeichnung"));
        // Width expands, while the height is fixed to what heightForWidth computes for that width.
        QSizePolicy politik(QSizePolicy::Expanding, QSizePolicy::Fixed);
        politik.setHeightForWidth(true);
        setSizePolicy(politik);
    }

    QSize sizeHint() const override
    {
        const auto& stuecke = m_grafik.aufteilung().stuecke;
        if (m_grafik.art() == AnteilsGrafik::Art::balken)
            return QSize(420, AnteilsGrafik::balkenhoehe(int(stuecke.size())));
        // The ring is 170 points, then a 20-point gap, then the legend at its full width; the
        // height is at least the ring's 170.
        const Legende l = legende(std::numeric_limits<int>::max());
        return QSize(170 + 20 + l.breite(), std::max(170, l.hoehe));
    }
    // The smallest width is 200, with the height that width needs.
    QSize minimumSizeHint() const override { return QSize(200, heightForWidth(200)); }
    bool hasHeightForWidth() const override { return true; }
    // Too narrow for the legend beside the ring: the legend goes below it.
    int heightForWidth(int breite) const override
    {
        if (m_grafik.art() == AnteilsGrafik::Art::balken)
            return sizeHint().height();
        // Legend below: the 170-point ring, a 12-point gap and the legend at the full width;
        // beside it, the legend gets the width minus 190 for ring and gap.
        if (untereinander(breite))
            return 170 + 12 + legende(breite).hoehe;
        return std::max(170, legende(breite - 190).hoehe);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter maler(this);
        maler.setRenderHint(QPainter::Antialiasing);
        if (m_grafik.art() == AnteilsGrafik::Art::balken)
            maleBalken(maler);
        else
            maleTorte(maler);
    }

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip && m_grafik.art() == AnteilsGrafik::Art::balken) {
            auto* hilfe = static_cast<QHelpEvent*>(e);
            // Each bar row is 28 points tall, so y divided by 28 gives the row; the tooltip shows
            // the full name only over the name column, where names may be cut short.
            const int i = hilfe->pos().y() / 28;
            const auto& stuecke = m_grafik.aufteilung().stuecke;
            if (hilfe->pos().x() < namensbreite() && i >= 0 && i < stuecke.size())
                QToolTip::showText(hilfe->globalPos(), Klartext::tooltip(stuecke[i].name), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(e);
    }

private:
    struct Legende
    {
        int name = 0;
        int betrag = 0;
        int prozent = 0;
        int hoehe = 0;
        // The fixed part is the 9-point dot, 10 after it, 10 after the name, the amount column, 10
        // more and the percentage; with amount 60 and percentage 30 that is 129.
        int fest() const { return 9 + 10 + 10 + betrag + 10 + prozent; }
        int breite() const { return fest() + name; }
    };

    // The legend's columns for `verfuegbar` points: the names give way down to 40 points.
    Legende legende(int verfuegbar) const
    {
        const QFontMetrics fm(font());
        Legende l;
        const auto& a = m_grafik.aufteilung();
        for (const Anteil& s : a.stuecke) {
            // Each name column width is capped at 220, including 2 points of padding.
            l.name = std::max(l.name, std::min(fm.horizontalAdvance(s.name) + 2, 220));
            l.betrag = std::max(l.betrag, fm.horizontalAdvance(formattedMoney(s.wert, m_grafik.waehrung())));
            l.prozent = std::max(l.prozent, fm.horizontalAdvance(AnteilsGrafik::prozent(a, s)));
        }
        // If the room left after the fixed part is too small, names shrink to it but not below 40;
        // with 200 available and a fixed part of 129 the names get 71.
        if (verfuegbar - l.fest() < l.name)
            l.name = std::max(verfuegbar - l.fest(), 40);
        const int zeilen = int(a.stuecke.size());
        // Rows are one line tall with 5 points between them; no pieces give a height of 0.
        l.hoehe = zeilen * fm.height() + std::max(zeilen - 1, 0) * 5;
        return l;
    }

    bool untereinander(int breite) const
    {
        const Legende voll = legende(std::numeric_limits<int>::max());
        // The legend goes below when the room for names beside the ring is less than the full name
        // width, capped at 100; at width 400 with a fixed part of 129 the room is 81, so names of
        // 150 push the legend below.
        return breite - 190 - voll.fest() < std::min(voll.name, 100);
    }

    void maleTorte(QPainter& maler) const
    {
        const auto& a = m_grafik.aufteilung();
        const bool unten = untereinander(width());
        const Legende l = unten ? legende(width()) : legende(width() - 190);
        // Beside the legend the ring is centred vertically; with the legend below it sits at the
        // top.
        const QRectF ring(0, unten ? 0 : (height() - 170) / 2.0, 170, 170);
        const auto sektoren = AnteilsGrafik::sektoren(a);
        const qreal aussen = 85;
        const qreal innen = aussen * 0.58;
        for (int i = 0; i < sektoren.size(); ++i) {
            const auto& s = sektoren[i];
            // A thin gap between sectors; Qt measures counter-clockwise from 3 o'clock.
            const double luecke = std::min(s.spanne / 2, 1.5 / aussen * 180 / M_PI);
            // A 1.5-point gap at the outer edge, turned into degrees, is split before and after
            // each sector and never exceeds half the sector; sectors count from 12 o'clock
            // clockwise, hence 90 minus the start and a negative span.
            const double start = 90 - s.start - luecke / 2;
            const double spanne = -(s.spanne - luecke);
            QPainterPath pfad;
            pfad.arcMoveTo(ring, start);
            pfad.arcTo(ring, start, spanne);
            // The hole is the ring shrunk by the difference of the radii on each side, so the path
            // runs along the outer arc and back along the inner one, closing a ring segment.
            const QRectF loch = ring.adjusted(aussen - innen, aussen - innen, innen - aussen, innen - aussen);
            pfad.arcTo(loch, start + spanne, -spanne);
            pfad.closeSubpath();
            maler.fillPath(pfad, farbeVon(a.stuecke[i]));
        }
        // The total in the hole, shrunk to fit.
        maler.setPen(Design::sekundaerText(*this));
        maler.setFont(Design::skaliert(font(), Design::Schrift::beschriftung));
        const QRectF mitte = ring.adjusted(28, 0, -28, 0);
        // "Gesamt" sits just above the hole's middle line, and the total is drawn just below it.
        maler.drawText(mitte.adjusted(0, 0, 0, -mitte.height() / 2 - 1), Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("Gesamt"));
        QFont summe = Design::titelschrift(font(), 1.0);
        const QString text = formattedMoney(a.summe(), m_grafik.waehrung());
        const qreal breite = QFontMetricsF(summe).horizontalAdvance(text);
        // A total wider than the hole shrinks to fit, but never below 60 % of its size, so a very
        // long total can still overflow.
        if (breite > mitte.width())
            summe.setPointSizeF(summe.pointSizeF() * std::max(0.6, mitte.width() / breite));
        maler.setFont(summe);
        maler.setPen(palette().color(QPalette::WindowText));
        maler.drawText(mitte.adjusted(0, mitte.height() / 2 + 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);

        // The legend: dot, name, amount, percentage.
        maler.setFont(font());
        const QFontMetrics fm(font());
        const int name = l.name;
        const int betrag = l.betrag;
        // Beside the ring the legend is centred vertically; below it the legend starts 12 points
        // under the ring.
        int y = unten ? 170 + 12 : (height() - l.hoehe) / 2;
        const int x0 = unten ? 0 : 170 + 20;
        for (const Anteil& s : a.stuecke) {
            maler.setPen(Qt::NoPen);
            maler.setBrush(farbeVon(s));
            maler.drawEllipse(QRectF(x0, y + (fm.height() - 9) / 2.0, 9, 9));
            int x = x0 + 9 + 10;
            maler.setPen(palette().color(QPalette::WindowText));
            maler.drawText(QRect(x, y, name, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                fm.elidedText(s.name, Qt::ElideRight, name));
            x += name + 10;
            maler.drawText(QRect(x, y, betrag, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                formattedMoney(s.wert, m_grafik.waehrung()));
            x += betrag + 10;
            maler.setPen(Design::sekundaerText(*this));
            maler.drawText(
                QRect(x, y, width() - x, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, AnteilsGrafik::prozent(a, s));
            y += fm.height() + 5;
        }
    }

    int namensbreite() const
    {
        const QFontMetrics fm(font());
        int breite = 0;
        for (const Anteil& s : m_grafik.aufteilung().stuecke)
            breite = std::max(breite, fm.horizontalAdvance(s.name) + 2);
        // Bar names use at most 200 points.
        return std::min(breite, 200);
    }

    void maleBalken(QPainter& maler) const
    {
        const auto& a = m_grafik.aufteilung();
        const int namen = namensbreite();
        const qreal links = namen + 8;
        // The bar area is what remains after the names, an 8-point gap and 70 points kept for the
        // amount text, and at least 10 points.
        const qreal flaeche = std::max<qreal>(width() - links - 70, 10);
        double groesster = 0;
        for (const Anteil& s : a.stuecke)
            groesster = std::max(groesster, alsZahl(s.wert));
        QColor linie = palette().color(QPalette::Highlight);
        linie.setAlphaF(0.12);
        maler.setPen(QPen(linie, 1));
        const qreal unten = a.stuecke.size() * 28.0;
        for (double w : raster(groesster)) {
            // With a largest value of zero the grid is empty, so this division never runs with
            // zero.
            const qreal x = links + w / groesster * flaeche;
            maler.drawLine(QPointF(x, 0), QPointF(x, unten));
        }
        const QFontMetrics fm(font());
        QFont klein = Design::skaliert(font(), Design::Schrift::beschriftung);
        for (int i = 0; i < a.stuecke.size(); ++i) {
            const Anteil& s = a.stuecke[i];
            const qreal y = i * 28.0;
            const qreal laenge = groesster > 0 ? alsZahl(s.wert) / groesster * flaeche : 0;
            QPainterPath balken;
            // Each bar is at least 1 point wide so a zero share still shows, and 20 points tall, 4
            // below its row's top.
            balken.addRoundedRect(QRectF(links, y + 4, std::max<qreal>(laenge, 1), 20), 3, 3);
            maler.fillPath(balken, farbeVon(s));
            maler.setFont(font());
            maler.setPen(palette().color(QPalette::WindowText));
            maler.drawText(QRectF(0, y, namen, 28), Qt::AlignRight | Qt::AlignVCenter,
                fm.elidedText(s.name, Qt::ElideRight, namen));
            maler.setFont(klein);
            maler.setPen(Design::sekundaerText(*this));
            // The amount starts 6 points after the bar's end.
            maler.drawText(QRectF(links + laenge + 6, y, 70 + flaeche - laenge, 28), Qt::AlignLeft | Qt::AlignVCenter,
                formattedMoney(s.wert, m_grafik.waehrung()));
        }
    }

    const AnteilsGrafik& m_grafik;
};

} // namespace

QString AnteilsGrafik::rawValue(Art art)
{
    // Every kind other than bars is written as "torte".
    return art == Art::balken ? QStringLiteral("balken") : QStringLiteral("torte");
}

std::optional<AnteilsGrafik::Art> AnteilsGrafik::artAus(const QString& raw)
{
    // Unknown text gives no kind, leaving the caller to choose one.
    if (raw == QStringLiteral("torte"))
        return Art::torte;
    if (raw == QStringLiteral("balken"))
        return Art::balken;
    return std::nullopt;
}

QString AnteilsGrafik::symbolName(Art art)
{
    return art == Art::balken ? QStringLiteral("chart.bar.xaxis") : QStringLiteral("chart.pie");
}

QString AnteilsGrafik::beschreibung(Art art)
{
    return art == Art::balken ? QStringLiteral("Als Balken") : QStringLiteral("Als Torte");
}

QString AnteilsGrafik::prozent(const Anteil::Aufteilung& aufteilung, const Anteil& stueck)
{
    const double anteil = aufteilung.anteil(stueck);
    // Shares above 0 but under 0.5 % read "<1 %" instead of the localised percentage.
    if (anteil > 0 && anteil < 0.005)
        return QStringLiteral("<1 %");
    return Lokalisierung::prozent(anteil);
}

QList<AnteilsGrafik::Sektor> AnteilsGrafik::sektoren(const Anteil::Aufteilung& aufteilung)
{
    QList<Sektor> ergebnis;
    const double summe = alsZahl(aufteilung.summe());
    // A sum of zero or below gives no sectors, so the ring draws none.
    if (summe <= 0)
        return ergebnis;
    double start = 0;
    for (const Anteil& s : aufteilung.stuecke) {
        // Values 30 and 10 with sum 40 give sectors starting at 0 spanning 270 and starting at 270
        // spanning 90.
        const double spanne = alsZahl(s.wert) / summe * 360.0;
        ergebnis.append({ start, spanne });
        start += spanne;
    }
    return ergebnis;
}

AnteilsGrafik::AnteilsGrafik(
    Anteil::Aufteilung aufteilung, QString waehrung, Art art, std::optional<QString> hinweis, QWidget* parent)
    : QWidget(parent)
    , m_aufteilung(std::move(aufteilung))
    , m_waehrung(std::move(waehrung))
    , m_art(art)
{
    setObjectName(QStringLiteral("anteilsGrafik"));
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(10);
    auto* zeile = new QHBoxLayout;
    zeile->setSpacing(16);
    // The drawing holds a reference to this widget, which is also its parent, so the reference
    // outlives the drawing.
    m_zeichnung = new Zeichnung(*this, this);
    zeile->addWidget(m_zeichnung, 1, Qt::AlignTop);

    // The switch: two segments, 84 points wide together.
    auto* umschalter = new QWidget(this);
    umschalter->setObjectName(QStringLiteral("darstellung"));
    umschalter->setAccessibleName(QStringLiteral("Darstellung"));
    umschalter->setToolTip(QStringLiteral("Zwischen Torte und Balken wechseln"));
    umschalter->setFixedWidth(84);
    auto* knoepfe = new QHBoxLayout(umschalter);
    knoepfe->setContentsMargins(0, 0, 0, 0);
    knoepfe->setSpacing(0);
    // The group makes the buttons exclusive, so one kind is checked at a time.
    auto* gruppe = new QButtonGroup(umschalter);
    for (Art a : { Art::torte, Art::balken }) {
        auto* knopf = new QToolButton(umschalter);
        knopf->setObjectName(QStringLiteral("darstellung_") + rawValue(a));
        knopf->setCheckable(true);
        knopf->setChecked(a == m_art);
        knopf->setToolTip(beschreibung(a));
        knopf->setAccessibleName(beschreibung(a));
        knopf->setIcon(QIcon(Symbolbild::pixmap(symbolName(a), 14, palette().color(QPalette::ButtonText))));
        knopf->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        gruppe->addButton(knopf);
        knoepfe->addWidget(knopf);
        // Only the button turning on acts; the one turning off sends toggled(false), which is
        // ignored.
        connect(knopf, &QToolButton::toggled, this, [this, a](bool an) {
            if (an)
                setzeArt(a);
        });
        (a == Art::torte ? m_torte : m_balken) = knopf;
    }
    zeile->addWidget(umschalter, 0, Qt::AlignTop);
    spalte->addLayout(zeile);

    m_hinweis = new QLabel(this);
    m_hinweis->setObjectName(QStringLiteral("anteilsHinweis"));
    m_hinweis->setTextFormat(Qt::PlainText);
    m_hinweis->setWordWrap(true);
    Design::alsBeschriftung(*m_hinweis);
    Design::alsSekundaertext(*m_hinweis);
    // The note is hidden when there is no text for it.
    m_hinweis->setVisible(hinweis.has_value());
    if (hinweis)
        m_hinweis->setText(*hinweis);
    spalte->addWidget(m_hinweis);
}

void AnteilsGrafik::setzeAufteilung(Anteil::Aufteilung aufteilung, QString waehrung, std::optional<QString> hinweis)
{
    m_aufteilung = std::move(aufteilung);
    m_waehrung = std::move(waehrung);
    m_hinweis->setVisible(hinweis.has_value());
    m_hinweis->setText(hinweis.value_or(QString()));
    // The drawing's height depends on its content, so its geometry is requested again along with
    // the repaint.
    m_zeichnung->updateGeometry();
    m_zeichnung->update();
    // The height may follow (bars, legend lines): whoever places this widget asks again.
    updateGeometry();
}

void AnteilsGrafik::setzeArt(Art art)
{
    if (art == m_art)
        return;
    // The kind is stored before the button is checked: checking it from code sends toggled, which
    // calls setzeArt again and stops at the equality test above; when the button itself called, it
    // is already checked and nothing is sent.
    m_art = art;
    knopf(art)->setChecked(true);
    m_zeichnung->updateGeometry();
    m_zeichnung->update();
    // The signal comes last, after the switch and the drawing are in step with the new kind.
    Q_EMIT artGeaendert(art);
}

} // namespace pq

#include "moc_AnteilsGrafik.cpp"

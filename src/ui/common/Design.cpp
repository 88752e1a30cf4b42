/*
 * Holds the program's colour and font rules. These cover a fixed accent for light or dark windows,
 * hex colour parsing and writing, and palette tinting with a highlight text colour picked by
 * contrast. Luminance contrast uses the WCAG ratio, and derived text colours are moved towards the
 * palette's text colour until they reach 4.5:1. Widgets marked by the als… functions get an event
 * filter that recomputes their colour on each palette change. Karte paints a rounded, optionally
 * tinted card, and a proxy style sets the tool tip delay for the whole application.
 */
#include "ui/common/Design.h"

#include "model/Category.h"
#include "model/Suchtext.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace pq {

namespace Design {

QColor accent(bool dunkel)
{
    // The light blue is for dark windows and the deep blue for light ones: (0, 65, 112) is written
    // as hex "004170".
    return dunkel ? QColor(106, 168, 224) : QColor(0, 65, 112);
}

QColor accent(const QPalette& palette)
{
    // A window colour with a lightness below 128 counts as dark.
    return accent(palette.color(QPalette::Window).lightness() < 128);
}

QColor kopfband(const QPalette& palette)
{
    QColor farbe = accent(palette);
    // The accent at the headerFill opacity, the colour of header bands.
    farbe.setAlphaF(headerFill);
    return farbe;
}

QColor accent(const QString& hex, const QPalette& palette)
{
    // A custom hex colour wins only when it parses; an empty or malformed one falls back to the
    // palette's accent.
    if (!hex.isEmpty())
        if (auto eigene = farbe(hex))
            return *eigene;
    return accent(palette);
}

namespace {

// Reads the whole text as base 16 with an optional sign, and rejects any character outside 0–9,
// a–f and A–F. farbe() passes exactly six characters, so the value stays within 24 bits.
std::optional<quint32> hexZahl(const QString& text)
{
    qsizetype start = 0;
    bool negativ = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negativ = text.front() == u'-';
        start = 1;
    }
    if (start >= text.size())
        return std::nullopt;
    quint32 wert = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const int ziffer = QStringView(text).mid(i, 1).toInt(nullptr, 16);
        const QChar c = text.at(i);
        const bool istZiffer = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!istZiffer)
            return std::nullopt;
        wert = wert * 16 + quint32(ziffer);
    }
    // An unsigned number takes a minus sign only in front of zero.
    if (negativ && wert != 0)
        return std::nullopt;
    return wert;
}

} // namespace

QColor anzeigefarbe(const Anzeigefarbe& f)
{
    return QColor(f.rot, f.gruen, f.blau);
}

std::optional<QColor> farbe(const QString& hex)
{
    // Blanks of every kind (the no-break space too) and tabs go at both ends; line breaks stay.
    QString rest = Suchtext::ohneLeerzeichen(hex).toString();
    // Every '#' is dropped, wherever it stands; exactly six hex digits must remain.
    rest.remove(u'#');
    if (rest.size() != 6)
        return std::nullopt;
    const auto zahl = hexZahl(rest);
    if (!zahl)
        return std::nullopt;
    // Splits the 24-bit value into three bytes: 0x6AA8E0 gives (106, 168, 224).
    return QColor(int((*zahl >> 16) & 0xFF), int((*zahl >> 8) & 0xFF), int(*zahl & 0xFF));
}

std::optional<QString> hexWert(const QColor& farbe)
{
    if (!farbe.isValid())
        return std::nullopt;
    const QColor srgb = farbe.toRgb();
    // Rounds each channel to the nearest value from 0 to 255 and writes it as uppercase hex
    // without '#': (0, 65, 112) gives "004170". An invalid colour gives nothing.
    auto kanal = [](float anteil) { return int(std::lround(double(anteil) * 255.0)); };
    return QString::asprintf("%02X%02X%02X", kanal(srgb.redF()), kanal(srgb.greenF()), kanal(srgb.blueF()));
}

QPalette getoent(QPalette palette, const QColor& akzent)
{
    palette.setColor(QPalette::Highlight, akzent);
    palette.setColor(QPalette::Link, akzent);
    // Highlighted text is white or black, whichever contrasts more with the accent, and a tie goes
    // to white. For (0, 65, 112) the ratios are about 10.6 for white and 2 for black, so white.
    const bool weiss = kontrast(Qt::white, akzent) >= kontrast(Qt::black, akzent);
    palette.setColor(QPalette::HighlightedText, weiss ? QColor(Qt::white) : QColor(Qt::black));
    return palette;
}

void toeneAnwendung(const QColor& akzent)
{
    // Windows do not inherit their parent's palette, so a tint on the main window alone would
    // miss the about window and every popup.
    QApplication::setPalette(getoent(QApplication::palette(), akzent));
}

double kontrast(const QColor& a, const QColor& b)
{
    const auto leuchtdichte = [](const QColor& farbe) {
        // Linearises each sRGB channel and weights the channels into relative luminance; the ratio
        // below runs from 1 for equal colours to 21 for black on white.
        const auto kanal = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        const QColor rgb = farbe.toRgb();
        return 0.2126 * kanal(rgb.redF()) + 0.7152 * kanal(rgb.greenF()) + 0.0722 * kanal(rgb.blueF());
    };
    const double la = leuchtdichte(a);
    const double lb = leuchtdichte(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

constexpr double mindestKontrast = 4.5;

QColor mische(const QColor& a, const QColor& b, double anteilB)
{
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    // Blends each channel linearly: anteilB 0 gives a, 1 gives b, and 0.45 lies 45 % of the way to
    // b. The result is always opaque.
    return QColor::fromRgbF(float(x.redF() + (y.redF() - x.redF()) * anteilB),
        float(x.greenF() + (y.greenF() - x.greenF()) * anteilB), float(x.blueF() + (y.blueF() - x.blueF()) * anteilB));
}

// Moves `start` towards the palette's text colour until it stands out from the window colour and
// from the most strongly tinted card surface by the minimum contrast.
QColor lesbar(const QColor& start, const QPalette& palette)
{
    const QColor fenster = palette.color(QPalette::Window);
    // The card surface that is checked: the window colour blended towards the highlight by the
    // headerFill share.
    const QColor karte = mische(fenster, palette.color(QPalette::Highlight), headerFill);
    const QColor text = palette.color(QPalette::WindowText);
    const auto genug = [&](const QColor& c) {
        return kontrast(c, fenster) >= mindestKontrast && kontrast(c, karte) >= mindestKontrast;
    };
    // Tries 21 mixes in steps of 5 %, from the start colour to the text colour, and returns the
    // first that reaches 4.5:1 against both the window and the card. The result keeps as much of
    // the start hue as the contrast allows.
    for (int schritt = 0; schritt <= 20; ++schritt) {
        const QColor c = mische(start, text, schritt / 20.0);
        if (genug(c))
            return c;
    }
    // A palette whose own text colour lacks the contrast: black or white, whichever is further.
    return kontrast(Qt::black, fenster) >= kontrast(Qt::white, fenster) ? QColor(Qt::black) : QColor(Qt::white);
}

bool dunkel(const QPalette& palette)
{
    // Uses the same lightness threshold of 128 as accent(const QPalette&).
    return palette.color(QPalette::Window).lightness() < 128;
}

// Re-applies a derived text colour when the widget's palette changes (accent, light or dark).
class Textfarbe : public QObject
{
public:
    Textfarbe(QWidget& widget, QColor (*farbe)(const QWidget&))
        : QObject(&widget)
        , m_farbe(farbe)
    {
        // The filter is installed before the first wende(), so every later palette change is
        // caught.
        widget.installEventFilter(this);
        wende(widget);
    }

    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        // m_wendet ignores the PaletteChange caused by wende's own setPalette, which would
        // otherwise re-enter it. The filter never consumes the event.
        if (ereignis->type() == QEvent::PaletteChange && !m_wendet)
            wende(*static_cast<QWidget*>(objekt));
        return false;
    }

private:
    void wende(QWidget& widget)
    {
        const QColor farbe = m_farbe(widget);
        QPalette p = widget.palette();
        // Returns when both roles already carry the colour, so no further PaletteChange is raised.
        if (p.color(QPalette::WindowText) == farbe && p.color(QPalette::Text) == farbe)
            return;
        m_wendet = true;
        p.setColor(QPalette::WindowText, farbe);
        p.setColor(QPalette::Text, farbe);
        widget.setPalette(p);
        m_wendet = false;
    }

    QColor (*m_farbe)(const QWidget&);
    bool m_wendet = false;
};

void setzeTextfarbe(QWidget& widget, QColor (*farbe)(const QWidget&))
{
    // Deletes any earlier Textfarbe child first, so a widget marked twice keeps one filter, with
    // the last colour function.
    for (QObject* kind : widget.children())
        if (auto* alt = dynamic_cast<Textfarbe*>(kind))
            delete alt;
    new Textfarbe(widget, farbe);
}

// The palette the colours are measured against: the parent's, so a colour set on the widget itself
// does not feed back into the next derivation.
QPalette grundpalette(const QWidget& widget)
{
    // A widget without a parent is measured against the application palette for its class.
    return widget.parentWidget() ? widget.parentWidget()->palette() : QApplication::palette(&widget);
}

} // namespace

QColor sekundaerText(const QWidget& widget)
{
    const QPalette p = grundpalette(widget);
    // Secondary text starts 45 % of the way from the text colour to the window colour, and
    // lesbar() then brings it up to the minimum contrast.
    return lesbar(mische(p.color(QPalette::WindowText), p.color(QPalette::Window), 0.45), p);
}

QColor warnText(const QWidget& widget)
{
    const QPalette p = grundpalette(widget);
    // Warning, success and caution colours each start from a fixed hue chosen for light or dark
    // windows, and lesbar() adjusts it against the parent's palette.
    return lesbar(dunkel(p) ? QColor(255, 120, 110) : QColor(200, 40, 30), p);
}

QColor erfolgText(const QWidget& widget)
{
    const QPalette p = grundpalette(widget);
    return lesbar(dunkel(p) ? QColor(100, 210, 120) : QColor(30, 130, 50), p);
}

QColor achtungText(const QWidget& widget)
{
    const QPalette p = grundpalette(widget);
    return lesbar(dunkel(p) ? QColor(255, 170, 60) : QColor(200, 100, 0), p);
}

void alsErfolgstext(QWidget& widget)
{
    setzeTextfarbe(widget, &erfolgText);
}

void alsAchtungstext(QWidget& widget)
{
    setzeTextfarbe(widget, &achtungText);
}

void alsSekundaertext(QWidget& widget)
{
    setzeTextfarbe(widget, &sekundaerText);
}

void alsWarntext(QWidget& widget)
{
    setzeTextfarbe(widget, &warnText);
}

QFont skaliert(QFont basis, double faktor)
{
    // Scales the point size, e.g. 13 pt with factor 1.2 gives 15.6 pt; the font's other attributes
    // are kept.
    basis.setPointSizeF(basis.pointSizeF() * faktor);
    return basis;
}

QFont skaliert(QFont basis, double faktor, QFont::Weight gewicht)
{
    basis = skaliert(std::move(basis), faktor);
    basis.setWeight(gewicht);
    return basis;
}

QFont titelschrift(QFont basis, double faktor)
{
    return skaliert(std::move(basis), faktor, QFont::DemiBold);
}

void alsTitel(QWidget& widget, double faktor)
{
    widget.setFont(titelschrift(widget.font(), faktor));
}

void alsHinweis(QWidget& widget, double faktor)
{
    widget.setFont(skaliert(widget.font(), faktor));
}

void alsBeschriftung(QWidget& widget)
{
    widget.setFont(skaliert(widget.font(), Schrift::beschriftung));
}

QFrame* trennlinie(QWidget* eltern)
{
    auto* linie = new QFrame(eltern);
    linie->setFrameShape(QFrame::HLine);
    linie->setFrameShadow(QFrame::Sunken);
    return linie;
}

QProgressBar* beschaeftigt(QWidget* eltern, const QString& name)
{
    auto* balken = new QProgressBar(eltern);
    // A range from 0 to 0 makes the bar show an endless busy animation instead of progress.
    balken->setRange(0, 0);
    balken->setTextVisible(false);
    if (!name.isEmpty())
        balken->setAccessibleName(name);
    return balken;
}

QFrame* schlichteLinie(QWidget* eltern)
{
    auto* linie = new QFrame(eltern);
    linie->setFrameShape(QFrame::HLine);
    return linie;
}

QFont festschrift(const QWidget* groesse)
{
    // The system's fixed-pitch font, given the point size of the widget when one is passed.
    QFont schrift = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (groesse)
        schrift.setPointSizeF(groesse->font().pointSizeF());
    return schrift;
}

} // namespace Design

Karte::Karte(qreal radius, std::optional<double> fill, QWidget* parent)
    : QFrame(parent)
    , m_radius(radius)
    , m_fill(fill)
{
}

void Karte::paintEvent(QPaintEvent* event)
{
    QPainter maler(this);
    maler.setRenderHint(QPainter::Antialiasing);
    const QColor ton = palette().color(QPalette::Highlight);
    // Half a pixel in, so the 1-pixel outline lies inside the edge.
    const QRectF rahmen = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pfad;
    pfad.addRoundedRect(rahmen, m_radius, m_radius);
    // With a fill share, the surface is the highlight colour at that opacity; without one, it is
    // the opaque window colour. The outline is the highlight colour at cardStroke opacity in both
    // cases.
    QColor flaeche = m_fill ? ton : palette().color(QPalette::Window);
    if (m_fill)
        flaeche.setAlphaF(float(*m_fill));
    maler.fillPath(pfad, flaeche);
    QColor linie = ton;
    linie.setAlphaF(float(Design::cardStroke));
    maler.setPen(QPen(linie, 1));
    maler.drawPath(pfad);
    // The frame's own painting comes last, on top of the card.
    QFrame::paintEvent(event);
}

} // namespace pq

namespace pq::Design {

namespace {

class DesignTooltipStil : public QProxyStyle
{
public:
    explicit DesignTooltipStil(QStyle* basis)
        : QProxyStyle(basis)
    {
    }

    int verzoegerung = 700;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* antwort) const override
    {
        // Only the tool tip wake-up delay is replaced; every other hint comes from the wrapped
        // style.
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return verzoegerung;
        return QProxyStyle::styleHint(hint, option, widget, antwort);
    }
};

} // namespace

void setzeTooltipVerzoegerung(int millisekunden)
{
    // When the proxy is already installed, only its delay changes, so repeated calls do not stack
    // proxies.
    if (auto* stil = dynamic_cast<DesignTooltipStil*>(QApplication::style())) {
        stil->verzoegerung = std::max(0, millisekunden);
        return;
    }
    const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    // Otherwise a new instance of the current style, found by name (Fusion when the name is
    // empty), is wrapped and installed; negative delays become 0.
    QStyle* basis = QStyleFactory::create(name.isEmpty() ? QStringLiteral("Fusion") : name);
    auto* stil = new DesignTooltipStil(basis);
    stil->verzoegerung = std::max(0, millisekunden);
    QApplication::setStyle(stil);
}

} // namespace pq::Design

#include "moc_Design.cpp"

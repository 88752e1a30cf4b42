#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPalette>
#include <QString>

#include <optional>

class QProgressBar;
class QWidget;

namespace pq {

struct Anzeigefarbe;

// The few visual constants the windows share: corner radii, the house accent colour, the
// opacities of card surfaces, the type sizes of titles, callouts and captions, and the
// conversion between a colour and the six hexadecimal digits in which the user's accent colour
// is stored ("accentColorHex").
namespace Design {

namespace Radius {
inline constexpr qreal chip = 6;
inline constexpr qreal control = 10;
inline constexpr qreal card = 12;
inline constexpr qreal panel = 16;
} // namespace Radius

// Type sizes relative to the widget's own font.
namespace Schrift {
// The title of a small sheet or card (a template's name, the payee book).
inline constexpr double blattTitel = 1.25;
// The title of a full sheet or page (the import sheets, the categories, a message sheet).
inline constexpr double seitenTitel = 1.4;
// The title of a window (the order windows, the statements page).
inline constexpr double fensterTitel = 1.5;
// Callouts: notes, status lines and hints beside a form.
inline constexpr double hinweis = 0.92;
// Captions: the small print under a value (an IBAN under a name, a date under an amount).
inline constexpr double beschriftung = 0.85;
} // namespace Schrift

// `basis` scaled by `faktor`.
QFont skaliert(QFont basis, double faktor);
// `basis` scaled by `faktor`, in `gewicht`.
QFont skaliert(QFont basis, double faktor, QFont::Weight gewicht);
// `basis` as a title: scaled by `faktor` and semibold.
QFont titelschrift(QFont basis, double faktor = Schrift::blattTitel);
// Gives `widget` the title font at `faktor`.
void alsTitel(QWidget& widget, double faktor = Schrift::blattTitel);
// Gives `widget` the callout font (or the font at `faktor`).
void alsHinweis(QWidget& widget, double faktor = Schrift::hinweis);
// Gives `widget` the caption font.
void alsBeschriftung(QWidget& widget);
// The thin sunken line between a form and its button row, or between a window's sections.
QFrame* trennlinie(QWidget* eltern);
// The indeterminate bar that says the program is working: no text, `name` for screen readers.
QProgressBar* beschaeftigt(QWidget* eltern, const QString& name = {});

inline const QString defaultAccentHex = QStringLiteral("004170");
inline constexpr double cardFill = 0.06;
inline constexpr double headerFill = 0.12;
inline constexpr double cardStroke = 0.18;

// The house colour for the light (004170) or the dark appearance (6AA8E0).
QColor accent(bool dunkel);
// The house colour for the appearance of `palette`: dark when its window colour is dark.
QColor accent(const QPalette& palette);
// The colour of `hex` when it converts, else the house colour of the appearance.
QColor accent(const QString& hex, const QPalette& palette);
// The tint of a window's header band: the house colour of the appearance at `headerFill`.
QColor kopfband(const QPalette& palette);

// A display colour of the model (of a category, an account symbol, a folder) as a colour to draw.
QColor anzeigefarbe(const Anzeigefarbe& farbe);

// Six hexadecimal digits after trimming blanks and tabs at both ends and dropping every "#";
// absent otherwise. Line breaks are not trimmed.
std::optional<QColor> farbe(const QString& hex);
// Six upper-case hexadecimal digits, absent for an invalid colour.
std::optional<QString> hexWert(const QColor& farbe);

// `palette` with the accent as highlight and link colour, and selected text in black or white,
// whichever reads better on the accent (a light accent in the dark appearance, or a user's
// yellow, would leave white selected text unreadable).
QPalette getoent(QPalette palette, const QColor& akzent);
// Sets the accent colour (highlight and link) of the application's palette, which cards,
// selections and links use in every window, parentless ones included.
void toeneAnwendung(const QColor& akzent);
// How long the pointer rests before a tool tip shows, in milliseconds, for every widget of the
// application (a proxy over the application's style answers SH_ToolTip_WakeUpDelay).
void setzeTooltipVerzoegerung(int millisekunden);

// The WCAG contrast ratio of two colours (1 to 21), from their relative luminance.
double kontrast(const QColor& a, const QColor& b);
// Secondary text (hints, captions) and warnings for `widget`'s palette: derived from the palette
// and darkened or lightened until they reach a contrast of at least 4.5:1 both against the window
// colour and against a card drawn on it, in light and dark palettes alike.
QColor sekundaerText(const QWidget& widget);
QColor warnText(const QWidget& widget);
// Green for a passed check and orange for a caution, readable in the same way.
QColor erfolgText(const QWidget& widget);
QColor achtungText(const QWidget& widget);
// Gives `widget` the secondary, warning, success or caution text colour, and keeps it when the
// palette changes.
void alsSekundaertext(QWidget& widget);
void alsWarntext(QWidget& widget);
void alsErfolgstext(QWidget& widget);
void alsAchtungstext(QWidget& widget);

// The plain line in the text colour between the sections of an order window or sheet.
QFrame* schlichteLinie(QWidget* eltern);
// The system's fixed-pitch font, for IBANs, BICs and references; at the point size of
// `groesse` when given.
QFont festschrift(const QWidget* groesse = nullptr);

} // namespace Design

// The card surface most panels and sheets are drawn on: a rounded rectangle filled with the
// accent at a low opacity (or the window background when `fill` is absent) and outlined
// 1 pixel wide in the accent at `Design::cardStroke`. It adds no inner spacing of its own.
class Karte : public QFrame
{
    Q_OBJECT

public:
    explicit Karte(
        qreal radius = Design::Radius::card, std::optional<double> fill = Design::cardFill, QWidget* parent = nullptr);

    qreal radius() const { return m_radius; }
    std::optional<double> fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    std::optional<double> m_fill;
};

} // namespace pq

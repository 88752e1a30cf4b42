#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>

namespace pq {

// Draws the symbols named in the data and the windows (accounts and groups keep the symbol
// names of the original platform) from the program's own images, never from a desktop icon
// theme, which a bare X server or a plain desktop lacks; unknown names get a neutral image. Symbols fill their boxes
// differently, so each is scaled by a factor measured once per name from its drawn pixels, to look equally large side
// by side.
namespace Symbolbild {

// The resource path of the own image for `name`, or empty.
QString eigenesBild(const QString& name);
// The resource path of the neutral image.
QString fallback();
// The symbol at `groesse` × its factor in pixels, tinted with `farbe`.
QPixmap pixmap(const QString& name, qreal groesse, const QColor& farbe);

} // namespace Symbolbild

namespace Symbolmass {

inline constexpr qreal messgroesse = 64;
inline constexpr qreal zielRahmen = 1.15;
inline constexpr qreal zielKante = 1.03;

// The factor for a drawn ink box of width × height pixels (1 when the box is empty).
qreal faktor(std::optional<QSize> tinte);
// The ink box of an image: pixels with alpha 14 or more count.
std::optional<QSize> tinte(const QImage& bild);
// The cached factor of a symbol name, measured at 64 pixels on first use.
qreal ausgleich(const QString& name);

} // namespace Symbolmass
} // namespace pq

#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextLayout;

// What the two report printers share: the A4 page in points, its margins and column edges,
// the fixed fonts and colours, and the drawing of texts and rules in the page's own
// coordinates (points from the lower-left corner, y growing upward).
namespace pq::Berichtsseite {

inline constexpr double seitenbreite = 595.28;
inline constexpr double seitenhoehe = 841.89;
inline constexpr double randOben = 48;
inline constexpr double randUnten = 48;
inline constexpr double randLinks = 36;
inline constexpr double breite = 523;
inline constexpr double spalteVergleich = 336;
inline constexpr double spalteSaldo = 426;
inline constexpr double spalteVeraenderung = 559;

// The colours of a printed page: fixed light values, never the desktop's theme, so that a
// page looks the same on every machine and in every theme.
enum class Farbe {
    text,
    textZweitrangig,
    textDrittrangig,
    textViertrangig,
    trennlinie,
    rot,
};
QColor farbe(Farbe f);

// DejaVu Sans in the size in points; "semibold" is its Bold. Its digits are all equally wide,
// so amounts line up in their columns.
QFont schrift(double punkte, bool fett = false);

// A text wrapped within a width, laid out once in points of the page: its height is known
// before anything is drawn, and drawing reuses the same lines. Shared, so that copies of a
// planned page stay cheap.
struct Absatz
{
    std::shared_ptr<const QTextLayout> layout;
    double hoehe = 0; // the lines' height with the font's leading, rounded up to whole points
    double grundlinie = 0; // from the top down to the base line of the first line
    Farbe farbe = Farbe::text;
};
Absatz absatz(const QString& text, const QFont& font, double breite, Farbe f);

// Draws on a painter whose units are points of the page (the PDF writer at 72 dpi, or a
// printer's painter scaled to that); y is measured up from the bottom edge of the device.
class Maler
{
public:
    explicit Maler(QPainter& painter);

    // The text with the lower-left corner of its line box at (x, y).
    void text(double x, double y, const QString& text, const QFont& font, Farbe f);
    // The same with the right end of the text at x.
    void rechts(double x, double y, const QString& text, const QFont& font, Farbe f);
    // The text with its base line at y, so that it stands on one line with a paragraph's.
    void textAufLinie(double x, double grundlinie, const QString& text, const QFont& font, Farbe f);
    void rechtsAufLinie(double x, double grundlinie, const QString& text, const QFont& font, Farbe f);
    // A rule across the text area (36 to 559) at y, 0.5 points wide.
    void linie(double y, Farbe f);
    // A rule from x1 to x2 at y, 0.5 points wide, in the colour at the given opacity.
    void linie(double x1, double x2, double y, Farbe f, double deckkraft = 1);
    // The paragraph with its top left corner at (x, oben).
    void absatz(double x, double oben, const Absatz& a);
    double textbreite(const QString& text, const QFont& font);

private:
    // Qt turns points into pixels with the device's resolution and the painter's transform
    // then scales once more; the size is taken so that one painter unit stays one point on
    // any device (PDF writer, printer, image).
    QFont geraetetreu(const QFont& font) const;

    struct Schrift
    {
        double punkte = 0;
        bool fett = false;
        QFont font;
        double unterlaenge = 0;
    };
    // The device's font of that size and weight: a page uses only a handful, and making a
    // font with its metrics anew for every text costs as much as drawing the text.
    const Schrift& schrift(const QFont& font);
    void zeichne(double x, double grundlinie, const QString& text, const Schrift& schrift, Farbe f);

    QPainter& m_painter;
    double m_hoehe;
    std::vector<Schrift> m_schriften;
};

// Draws the pages `von` to `bis` (from 1) one by one onto a paged device that is already set
// up (PDF writer, printer, print preview), each on a painter scaled from the device's
// resolution to points. False when the device cannot be painted on.
bool drucke(QPagedPaintDevice& geraet, int von, int bis, const std::function<void(QPainter&, int seite)>& zeichneSeite);

// The pages drawn one by one onto a PDF writer of the report page size at 72 dpi without
// margins; absent when the writer cannot be painted on.
std::optional<QByteArray> pdf(int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite);
// The same on pages of the given size in points.
std::optional<QByteArray> pdf(
    QSizeF seitengroesse, int seitenzahl, const std::function<void(QPainter&, int seite)>& zeichneSeite);

} // namespace pq::Berichtsseite

#pragma once

#include "model/KontoDruck.h"
#include "reports/Berichtsseite.h"
#include "reports/Druckplan.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QPainter;

// The account statement as printed pages: a header with the account's data and the column
// heads, one block per posting (under account headings when grouped), the sums per currency at
// the end and a footer, on pages of 595 × 842 points.
namespace pq::KontoDruck {

inline constexpr double seitenbreite = 595;
inline constexpr double seitenhoehe = 842;
// The bottom margin of the body: no block reaches below it, so nothing runs into the footer
// rule at 42 and its page label.
inline constexpr double randUnten = 48;
inline constexpr double hoechstensPlatz = 680;
inline constexpr double textbreite = 206;

// The user-default keys of the seven print options, in the order they are written.
QStringList optionsschluessel();

// One slice of the body, planned by its height and drawn with its top at the given y (points
// from the bottom of the page).
struct Block
{
    double hoehe = 0;
    std::function<void(Berichtsseite::Maler&, double oben)> zeichnen;
};

// The statement laid out once: its blocks and their pages, then drawn page by page onto the
// PDF writer, the preview or a printer.
struct Satz
{
    Auszug auszug;
    QList<Block> bloecke;
    QList<Druckplan::Seite> seiten;

    // At least 1: a statement without postings still has its page.
    int seitenzahl() const { return seiten.isEmpty() ? 1 : int(seiten.size()); }
};

// The y at which the body starts below the header: 749, less 12 for each of the bank line,
// the IBAN/BIC line and the owner line that is present.
double koerperOben(const Auszug& auszug);
// The room for blocks on every page: 680 points, or less where the header is tall, so that
// the body ends no lower than the bottom margin.
double platz(const Auszug& auszug);

// The currencies of the statement's sums: the statement's own first, then the others of its
// rows in ascending order.
QStringList waehrungen(const Auszug& auszug);

// The texts of a posting's "Buchungsinformation" column in printing order.
QStringList textzeilen(const Zeile& zeile, const Optionen& optionen);

Satz satz(const Auszug& auszug);

// Draws page `seite` (from 1) in points of the page onto the painter.
void zeichneSeite(QPainter& painter, const Satz& satz, int seite);

// The PDF document of all pages with the options in `auszug.optionen`; absent when it cannot
// be made.
std::optional<QByteArray> pdf(const Auszug& auszug);

} // namespace pq::KontoDruck

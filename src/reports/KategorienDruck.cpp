/*
 * Prints the category report. satz gives every category row the same height and has Druckplan
 * split the rows into pages, using a room that already leaves space for the totals. zeichneSeite
 * then draws the header, the page's rows from the top down and, on the last page only, one total
 * line per currency. Coordinates are points from the bottom edge, so y shrinks as the page fills.
 * The Satz holds its own copy of the report, which the pdf callback draws from.
 */
#include "reports/KategorienDruck.h"

#include "reports/Berichtsseite.h"

#include <QPainter>

namespace pq::KategorienDruck {
namespace {

using namespace Berichtsseite;

// A period head on two lines ending at x: in DejaVu Sans a whole period is wider than the
// 90 points between two columns and would run into its neighbour.
void zeichneZeitraum(Maler& m, double x, double c, const QDate& von, const QDate& bis, const QFont& font)
{
    // The start date stands 9 points above the end date, with an en dash after it.
    m.rechts(x, c + 9, Kontenbericht::datumText(von) + QStringLiteral(" \u2013"), font, Farbe::textZweitrangig);
    m.rechts(x, c, Kontenbericht::datumText(bis), font, Farbe::textZweitrangig);
}

double zeichneKopf(Maler& m, const Kategorienbericht::Bericht& b, int seite, int seitenzahl)
{
    // Positions are fixed distances below the top of the page. When the creation date is shown,
    // the column heads move 13 points lower, from 744.89 to 731.89.
    const QFont klein = schrift(7.5);
    m.text(randLinks, 777.89, b.titel, schrift(15, true), Farbe::text);
    m.rechts(spalteVeraenderung, 780.89, QStringLiteral("Seite %1 von %2").arg(seite).arg(seitenzahl), klein,
        Farbe::textZweitrangig);
    m.text(randLinks, 764.89, b.zeitraumText(), klein, Farbe::textZweitrangig);
    double c = 744.89;
    if (b.zeigeDatum) {
        m.text(randLinks, 752.89, QStringLiteral("Erstellt am ") + Kontenbericht::zeitpunktText(b.erstelltAm), klein,
            Farbe::textZweitrangig);
        c = 731.89;
    }
    const QFont kopf = schrift(8, true);
    m.text(randLinks, c, QStringLiteral("Kategorie"), kopf, Farbe::textZweitrangig);
    if (b.hatVergleich()) {
        zeichneZeitraum(m, spalteVergleich, c, *b.vergleichVon, *b.vergleichBis, kopf);
        zeichneZeitraum(m, spalteSaldo, c, b.von, b.bis, kopf);
        m.rechts(spalteVeraenderung, c, QStringLiteral("Veränderung"), kopf, Farbe::textZweitrangig);
    } else {
        m.rechts(spalteVeraenderung, c, QStringLiteral("Summe"), kopf, Farbe::textZweitrangig);
    }
    // The rule sits 6 points under the column heads, and rows begin 4 points below it, at the
    // value returned.
    m.linie(c - 6, Farbe::trennlinie);
    return c - 10;
}

// The amounts of one line: comparison, sum and change with a comparison, else the sum alone.
void zeichneBetraege(Maler& m, bool vergleich, double t, const std::optional<Decimal>& vergleichswert,
    const Decimal& summe, const QString& waehrung, const QFont& font)
{
    if (!vergleich) {
        m.rechts(spalteVeraenderung, t, Kontenbericht::geld(summe, waehrung), font, Farbe::text);
        return;
    }
    // A missing comparison value is printed as zero.
    m.rechts(spalteVergleich, t, Kontenbericht::geld(vergleichswert.value_or(Decimal()), waehrung), font, Farbe::text);
    m.rechts(spalteSaldo, t, Kontenbericht::geld(summe, waehrung), font, Farbe::text);
}

void zeichneVeraenderung(
    Maler& m, double t, const Kontenbericht::Veraenderung& v, const QString& waehrung, const QFont& font)
{
    // A negative change is printed in red.
    m.rechts(spalteVeraenderung, t, Kontenbericht::veraenderungsText(v, waehrung), font,
        v.absolut.isNegative() ? Farbe::rot : Farbe::text);
}

void zeichneGesamtsummen(Maler& m, const Kategorienbericht::Bericht& b, double y)
{
    m.linie(y - 2, Farbe::trennlinie);
    const QFont fett = schrift(9, true);
    const QStringList waehrungen = b.waehrungen();
    // The total lines start 16 points under the rule and are 12 points apart; the label names the
    // currency only when there is more than one.
    double t = y - 16;
    for (const QString& code : waehrungen) {
        const QString label
            = waehrungen.size() == 1 ? QStringLiteral("Gesamtsumme") : QStringLiteral("Gesamtsumme ") + code;
        m.text(randLinks, t, label, fett, Farbe::text);
        const auto vergleichswert = b.vergleichsgesamtsumme(code);
        const Decimal summe = b.gesamtsumme(code);
        zeichneBetraege(m, b.hatVergleich(), t, vergleichswert, summe, code, fett);
        if (b.hatVergleich())
            zeichneVeraenderung(
                m, t, Kontenbericht::veraenderung(vergleichswert.value_or(Decimal()), summe), code, fett);
        t -= 12;
    }
}

} // namespace

double platz(const Kategorienbericht::Bericht& bericht)
{
    // Example with the date shown and two currencies: 669.89 − (30 + 12) = 627.89 points, which
    // holds 39 rows of 16 points. The same room applies to every page, although only the last one
    // carries the totals.
    double platz = bericht.zeigeDatum ? 669.89 : 683.89;
    if (bericht.zeigeGesamtsumme)
        platz -= 30 + 12.0 * (bericht.waehrungen().size() - 1);
    return platz;
}

Satz satz(const Kategorienbericht::Bericht& bericht)
{
    Satz s;
    s.bericht = bericht;
    // Every row has the same height and none is a heading, so pages break on space alone.
    const QList<Druckplan::Zeile> zeilen(bericht.zeilen.size(), Druckplan::Zeile { zeilenhoehe });
    s.seiten = Druckplan::seiten(zeilen, platz(bericht));
    return s;
}

void zeichneSeite(QPainter& painter, const Satz& s, int seite)
{
    Maler m(painter);
    const Kategorienbericht::Bericht& b = s.bericht;
    // The header is drawn on every page, including the single page of an empty report.
    double y = zeichneKopf(m, b, seite, s.seitenzahl());
    // Without rows there are no pages; seitenzahl is then 1, and that page shows only a note.
    if (s.seiten.isEmpty()) {
        m.text(randLinks, y - 14, QStringLiteral("Zu diesem Zeitraum liegt nichts vor."), schrift(9),
            Farbe::textZweitrangig);
        return;
    }
    const QFont normal = schrift(9);
    // value() gives an empty list for a page number outside the plan, so such a page shows only
    // its header.
    for (int position : s.seiten.value(seite - 1)) {
        const Kategorienbericht::Zeile& z = b.zeilen[position];
        const QString waehrung = b.waehrungVon(z);
        // The text stands 11 points under the row's top; the next row starts zeilenhoehe, 16
        // points, lower.
        const double t = y - 11;
        m.text(randLinks, t, z.name, normal, Farbe::text);
        zeichneBetraege(m, b.hatVergleich(), t, z.vergleichssumme, z.summe, waehrung, normal);
        if (b.hatVergleich()) {
            // A row whose change cannot be computed leaves the change column empty.
            if (const auto v = z.veraenderung())
                zeichneVeraenderung(m, t, *v, waehrung, normal);
        }
        y -= zeilenhoehe;
    }
    // The totals come only on the last page; platz kept room for them on every page, so they fit
    // below its last row.
    if (seite == s.seitenzahl() && b.zeigeGesamtsumme)
        zeichneGesamtsummen(m, b, y);
}

std::optional<QByteArray> pdf(const Kategorienbericht::Bericht& bericht)
{
    const Satz s = satz(bericht);
    // The lambda borrows s by reference, and s lives through the whole call, which draws every
    // page before it returns.
    return Berichtsseite::pdf(s.seitenzahl(), [&](QPainter& p, int seite) { zeichneSeite(p, s, seite); });
}

} // namespace pq::KategorienDruck

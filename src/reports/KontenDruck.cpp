/*
 * Prints the accounts report. satz turns each account into a block made of its name line plus
 * optional bank and holder lines, records each block's height, appends one more planned row for
 * the per-currency sums, and lets Druckplan split everything into pages. zeichneSeite draws the
 * header and then the page's positions from the top down; each block returns the y where the next
 * one begins, and a position past the last block draws the sums. A report without accounts gets no
 * plan and prints one page with a note.
 */
#include "reports/KontenDruck.h"

#include "model/IBAN.h"
#include "reports/Berichtsseite.h"

#include <QPainter>

namespace pq::KontenDruck {
namespace {

using namespace Berichtsseite;

bool vorhanden(const std::optional<QString>& text)
{
    // An absent text and an empty one both count as missing.
    return text && !text->isEmpty();
}

QStringList zusatzzeilen(const Kontenbericht::Zeile& z, const Kontenbericht::Bericht& b)
{
    // Builds up to three lines: the bank, then IBAN and BIC joined on one line, then the holder;
    // each line is left out when its data is missing or the report hides it.
    QStringList zeilen;
    if (b.zeigeBankverbindung) {
        if (vorhanden(z.bank))
            zeilen << *z.bank;
        QStringList teile;
        if (vorhanden(z.iban))
            teile << QStringLiteral("IBAN: ") + IBAN::formatted(*z.iban);
        if (vorhanden(z.bic))
            teile << QStringLiteral("BIC: ") + *z.bic;
        if (!teile.isEmpty())
            zeilen << teile.join(QStringLiteral(", "));
    }
    if (b.zeigeInhaber && vorhanden(z.inhaber))
        zeilen << QStringLiteral("Kontoinhaber: ") + *z.inhaber;
    return zeilen;
}

double summenhoehe(int waehrungen)
{
    // Example: two currencies take 14 + 24 = 38 points, matching the 14-point lead and the 12
    // points per line in zeichneSummen.
    return 14 + 12.0 * waehrungen;
}

// Draws the header and returns the y at which the rows start.
double zeichneKopf(Maler& m, const Kontenbericht::Bericht& b, int seite, int seitenzahl)
{
    m.text(randLinks, 777.89, b.titel, schrift(15, true), Farbe::text);
    m.rechts(spalteVeraenderung, 780.89, QStringLiteral("Seite %1 von %2").arg(seite).arg(seitenzahl), schrift(7.5),
        Farbe::textZweitrangig);
    // When the creation date is shown, the column heads drop 14 points, to 739.89.
    double c = 753.89;
    if (b.zeigeDatum) {
        m.text(randLinks, 763.89, QStringLiteral("Erstellt am ") + Kontenbericht::zeitpunktText(b.erstelltAm),
            schrift(7.5), Farbe::textZweitrangig);
        c = 739.89;
    }
    const QFont kopf = schrift(8, true);
    m.text(randLinks, c, QStringLiteral("Konto"), kopf, Farbe::textZweitrangig);
    if (b.vergleichstag) {
        m.rechts(spalteVergleich, c + 9, QStringLiteral("Kontostand am"), kopf, Farbe::textZweitrangig);
        m.rechts(spalteVergleich, c, Kontenbericht::datumText(*b.vergleichstag), kopf, Farbe::textZweitrangig);
    }
    m.rechts(spalteSaldo, c + 9, QStringLiteral("Kontostand am"), kopf, Farbe::textZweitrangig);
    // Without a Stichtag the balance column is headed with the creation date.
    m.rechts(spalteSaldo, c,
        b.stichtag ? Kontenbericht::datumText(*b.stichtag) : Kontenbericht::datumText(b.erstelltAm), kopf,
        Farbe::textZweitrangig);
    if (b.vergleichstag)
        m.rechts(spalteVeraenderung, c, QStringLiteral("Veränderung"), kopf, Farbe::textZweitrangig);
    m.linie(c - 6, Farbe::trennlinie);
    return c - 10;
}

double zeichneBlock(Maler& m, const Block& block, const Kontenbericht::Bericht& b, double y)
{
    const Kontenbericht::Zeile& z = block.zeile;
    const double t = y - 11;
    const QFont normal = schrift(9);
    m.text(randLinks, t, z.name, schrift(9, true), Farbe::text);
    // The comparison column gets the amount when there is one, the not-available mark only when
    // the report has a comparison date, and otherwise stays empty.
    if (z.vergleichssaldo)
        m.rechts(spalteVergleich, t, Kontenbericht::geld(*z.vergleichssaldo, z.waehrung), normal, Farbe::text);
    else if (b.vergleichstag)
        m.rechts(spalteVergleich, t, Kontenbericht::nichtVerfuegbar(), normal, Farbe::textDrittrangig);
    // The balance column always shows something: the amount or the not-available mark.
    if (z.saldo)
        m.rechts(spalteSaldo, t, Kontenbericht::geld(*z.saldo, z.waehrung), normal, Farbe::text);
    else
        m.rechts(spalteSaldo, t, Kontenbericht::nichtVerfuegbar(), normal, Farbe::textDrittrangig);
    if (b.vergleichstag) {
        if (const auto v = z.veraenderung())
            m.rechts(spalteVeraenderung, t, Kontenbericht::veraenderungsText(*v, z.waehrung), normal,
                v->absolut.isNegative() ? Farbe::rot : Farbe::text);
        else
            m.rechts(spalteVeraenderung, t, Kontenbericht::nichtVerfuegbar(), normal, Farbe::textDrittrangig);
    }
    for (int k = 1; k <= block.zusatz.size(); ++k)
        m.text(randLinks, t - 10 * k, block.zusatz[k - 1], schrift(7.5), Farbe::textZweitrangig);
    const double ende = t - 10 * block.zusatz.size() - 7;
    // The faint rule closing the block runs 2 points above the returned end.
    m.linie(ende + 2, Farbe::textViertrangig);
    return ende;
}

void zeichneSummen(Maler& m, const QMap<QString, Decimal>& summen, double y)
{
    // The first sum line sits 14 points under the last block, and its rule 10 points above that
    // line.
    y -= 14;
    m.linie(y + 10, Farbe::trennlinie);
    const QFont fett = schrift(9, true);
    // QMap iterates in key order, so the currencies are listed sorted by their code.
    for (auto it = summen.cbegin(); it != summen.cend(); ++it) {
        const QString label = summen.size() == 1 ? QStringLiteral("Summe") : QStringLiteral("Summe ") + it.key();
        m.text(randLinks, y, label, fett, Farbe::text);
        m.rechts(spalteSaldo, y, Kontenbericht::geld(it.value(), it.key()), fett, Farbe::text);
        y -= 12;
    }
}

} // namespace

Satz satz(const Kontenbericht::Bericht& bericht)
{
    Satz s;
    s.bericht = bericht;
    QList<Druckplan::Zeile> plan;
    for (const Kontenbericht::Zeile& z : bericht.zeilen) {
        Block block { z, zusatzzeilen(z, bericht), 0 };
        // 20 points for the name line plus 10 per extra line, e.g. 40 for a block with a bank line
        // and an IBAN/BIC line.
        block.hoehe = 20 + 10.0 * block.zusatz.size();
        plan.append(Druckplan::Zeile { block.hoehe });
        s.bloecke.append(block);
    }
    // The sums are planned as one row at position bloecke.size(), which zeichneSeite recognises by
    // its being past the last block.
    const auto summen = bericht.summen();
    if (!summen.isEmpty())
        plan.append(Druckplan::Zeile { summenhoehe(int(summen.size())) });
    // With the header ending at 729.89 or 743.89, planned rows end no lower than y = 60.
    const double platz = bericht.zeigeDatum ? 669.89 : 683.89;
    // With no accounts, seiten stays empty even if there are sums, which gives the single page
    // with a note.
    if (!bericht.zeilen.isEmpty())
        s.seiten = Druckplan::seiten(plan, platz);
    return s;
}

void zeichneSeite(QPainter& painter, const Satz& s, int seite)
{
    Maler m(painter);
    double y = zeichneKopf(m, s.bericht, seite, s.seitenzahl());
    if (s.seiten.isEmpty()) {
        m.text(randLinks, y - 14, QStringLiteral("Es ist kein Konto ausgewählt."), schrift(9), Farbe::textZweitrangig);
        return;
    }
    for (int position : s.seiten.value(seite - 1)) {
        // Positions below the block count are blocks; the one position after them is the sums row.
        if (position < s.bloecke.size())
            y = zeichneBlock(m, s.bloecke[position], s.bericht, y);
        else
            zeichneSummen(m, s.bericht.summen(), y);
    }
}

std::optional<QByteArray> pdf(const Kontenbericht::Bericht& bericht)
{
    const Satz s = satz(bericht);
    return Berichtsseite::pdf(s.seitenzahl(), [&](QPainter& p, int seite) { zeichneSeite(p, s, seite); });
}

} // namespace pq::KontenDruck

/*
 * Turns a raw list of chart slices into what a share chart draws. aufteilung first settles on one
 * currency and drops slices that are in another currency or whose value is zero or below. It
 * orders the rest largest first, working on indices into the input, and above the limit sums the
 * tail into one grey rest slice. The shown slices then pass through eingefaerbt, which hands out
 * free palette colours, and eindeutig, which suffixes repeated ids. The rest slice is appended
 * after colouring, so it keeps grey and takes no palette colour.
 */
#include "model/Anteil.h"

#include <QSet>
#include <algorithm>
#include <compare>
#include <vector>

namespace pq {
namespace {

const QString grau = QStringLiteral("grau");

bool hatEigeneFarbe(const Anteil& a)
{
    // A slice named "grau" counts as uncoloured and can be repainted from the palette; only
    // present, non-grey names are reserved.
    return a.farbname && *a.farbname != grau;
}

double alsZahl(const Decimal& d)
{
    // Only for the share's percentage label, never for an amount shown.
    return d.toString().toDouble();
}

} // namespace

Anteil Anteil::neu(const std::optional<QString>& id, const QString& name, const Decimal& wert,
    const std::optional<QString>& farbname, const std::optional<QString>& waehrung)
{
    // Without an id the name becomes the id, so two slices of one name share an id until eindeutig
    // suffixes the later one.
    return Anteil { id.value_or(name), name, wert, farbname, waehrung };
}

const QStringList& Anteil::palette()
{
    static const QStringList farben = {
        QStringLiteral("blau"),
        QStringLiteral("gruen"),
        QStringLiteral("orange"),
        QStringLiteral("lila"),
        QStringLiteral("tuerkis"),
        QStringLiteral("rot"),
        QStringLiteral("gelb"),
        QStringLiteral("pink"),
        QStringLiteral("braun"),
    };
    return farben;
}

Decimal Anteil::Aufteilung::summe() const
{
    Decimal s;
    for (const Anteil& a : stuecke)
        s += a.wert;
    return s;
}

double Anteil::Aufteilung::anteil(const Anteil& stueck) const
{
    const double gesamt = alsZahl(summe());
    // Example: slices of 30 and 10 give a sum of 40, so the slice of 30 gets 0.75; a sum of zero
    // or below gives 0 instead of dividing.
    return gesamt > 0 ? alsZahl(stueck.wert) / gesamt : 0.0;
}

Anteil::Aufteilung Anteil::aufteilung(const QList<Anteil>& roh, int grenze, const std::optional<QString>& waehrung)
{
    Aufteilung ergebnis;
    ergebnis.waehrung = waehrung;
    if (!ergebnis.waehrung) {
        // Without a given currency the first slice carrying one decides; slices without any
        // currency are never counted as foreign in the loop below.
        const auto erste = std::find_if(roh.begin(), roh.end(), [](const Anteil& a) { return a.waehrung.has_value(); });
        if (erste != roh.end())
            ergebnis.waehrung = erste->waehrung;
    }

    // The slices kept, by place in `roh`: thousands of accounts are ordered as places, not
    // as slices with their texts.
    std::vector<qsizetype> behalten;
    behalten.reserve(std::size_t(roh.size()));
    for (qsizetype i = 0; i < roh.size(); ++i) {
        const Anteil& a = roh[i];
        if (a.waehrung && ergebnis.waehrung && *a.waehrung != *ergebnis.waehrung)
            ++ergebnis.andereWaehrung;
        else if (a.wert.signum() > 0)
            behalten.push_back(i);
        else
            ++ergebnis.ausgelassen;
    }
    // Largest first, equal values in their order in `roh`.
    const auto vorher = [&roh](qsizetype a, qsizetype b) {
        const std::strong_ordering c = roh[a].wert <=> roh[b].wert;
        // The index tie-break makes the order strict, so equal values keep their input order even
        // though partial_sort and sort are not stable themselves.
        return c > 0 || (c == 0 && a < b);
    };
    const auto stuecke = [&roh](auto von, auto bis) {
        QList<Anteil> liste;
        liste.reserve(bis - von);
        for (auto i = von; i != bis; ++i)
            liste.append(roh[*i]);
        return liste;
    };

    // Example: with grenze 8 and 11 slices kept, the 7 largest are drawn and the other 4 are
    // summed into "Übrige (4)", giving 8 slices. A grenze below 2, or no more slices than grenze,
    // keeps all of them.
    if (grenze >= 2 && qsizetype(behalten.size()) > grenze) {
        // Only the largest are drawn on their own: the rest is summed in any order.
        const auto gezeigtBis = behalten.begin() + (grenze - 1);
        std::partial_sort(behalten.begin(), gezeigtBis, behalten.end(), vorher);
        // Colouring happens before the rest slice is appended, so every palette colour goes to a
        // real slice.
        QList<Anteil> gezeigt = eingefaerbt(stuecke(behalten.begin(), gezeigtBis));
        Decimal rest;
        for (auto i = gezeigtBis; i != behalten.end(); ++i)
            rest += roh[*i].wert;
        const qsizetype gefaltet = qsizetype(behalten.end() - gezeigtBis);
        gezeigt.append(Anteil {
            uebrigeID, QStringLiteral("Übrige (") + QString::number(gefaltet) + u')', rest, grau, ergebnis.waehrung });
        ergebnis.stuecke = eindeutig(gezeigt);
    } else {
        std::sort(behalten.begin(), behalten.end(), vorher);
        ergebnis.stuecke = eindeutig(eingefaerbt(stuecke(behalten.begin(), behalten.end())));
    }
    return ergebnis;
}

QList<Anteil> Anteil::eingefaerbt(const QList<Anteil>& stuecke)
{
    QSet<QString> vergeben;
    for (const Anteil& a : stuecke) {
        if (hatEigeneFarbe(a))
            vergeben.insert(*a.farbname);
    }
    QStringList frei;
    for (const QString& farbe : palette()) {
        if (!vergeben.contains(farbe))
            frei.append(farbe);
    }
    QList<Anteil> ergebnis = stuecke;
    for (Anteil& a : ergebnis) {
        if (hatEigeneFarbe(a))
            continue;
        // Once the palette colours not already taken are used up, further uncoloured slices fall
        // back to grey.
        a.farbname = frei.isEmpty() ? grau : frei.takeFirst();
    }
    return ergebnis;
}

QList<Anteil> Anteil::eindeutig(const QList<Anteil>& stuecke)
{
    QSet<QString> vergeben;
    QList<Anteil> ergebnis = stuecke;
    for (Anteil& a : ergebnis) {
        QString kandidat = a.id;
        // Example: ids a, a, a become a, a#2, a#3; a candidate already in use, even an input id
        // written as a#2, is skipped by counting on.
        for (int zaehler = 2; vergeben.contains(kandidat); ++zaehler)
            kandidat = a.id + u'#' + QString::number(zaehler);
        a.id = kandidat;
        vergeben.insert(kandidat);
    }
    return ergebnis;
}

} // namespace pq

#include "model/Anteil.h"

#include <QSet>
#include <algorithm>

namespace pq {
namespace {

const QString grau = QStringLiteral("grau");

bool hatEigeneFarbe(const Anteil& a)
{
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
    return gesamt > 0 ? alsZahl(stueck.wert) / gesamt : 0.0;
}

Anteil::Aufteilung Anteil::aufteilung(const QList<Anteil>& roh, int grenze, const std::optional<QString>& waehrung)
{
    Aufteilung ergebnis;
    ergebnis.waehrung = waehrung;
    if (!ergebnis.waehrung) {
        const auto erste = std::find_if(roh.begin(), roh.end(), [](const Anteil& a) { return a.waehrung.has_value(); });
        if (erste != roh.end())
            ergebnis.waehrung = erste->waehrung;
    }

    QList<Anteil> behalten;
    for (const Anteil& a : roh) {
        if (a.waehrung && ergebnis.waehrung && *a.waehrung != *ergebnis.waehrung)
            ++ergebnis.andereWaehrung;
        else if (a.wert.signum() > 0)
            behalten.append(a);
        else
            ++ergebnis.ausgelassen;
    }
    std::stable_sort(
        behalten.begin(), behalten.end(), [](const Anteil& a, const Anteil& b) { return a.wert > b.wert; });

    if (grenze >= 2 && behalten.size() > grenze) {
        QList<Anteil> gezeigt = eingefaerbt(behalten.mid(0, grenze - 1));
        Decimal rest;
        for (qsizetype i = grenze - 1; i < behalten.size(); ++i)
            rest += behalten[i].wert;
        const qsizetype gefaltet = behalten.size() - (grenze - 1);
        gezeigt.append(Anteil {
            uebrigeID, QStringLiteral("Übrige (") + QString::number(gefaltet) + u')', rest, grau, ergebnis.waehrung });
        ergebnis.stuecke = eindeutig(gezeigt);
    } else {
        ergebnis.stuecke = eindeutig(eingefaerbt(behalten));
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
        for (int zaehler = 2; vergeben.contains(kandidat); ++zaehler)
            kandidat = a.id + u'#' + QString::number(zaehler);
        a.id = kandidat;
        vergeben.insert(kandidat);
    }
    return ergebnis;
}

} // namespace pq

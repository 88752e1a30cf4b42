/*
 * Serves the compiled-in manual. It builds the chapter list once on first use, hands out chapters
 * by fixed position, and filters chapters and sections by a search term matched against their
 * joined text. The chapters come from alleKapitel, and each named accessor relies on the order in
 * which that function returns them.
 */
#include "app/Handbuch.h"

#include "model/Suchtext.h"

namespace pq::Handbuch {

QList<Kapitel> alleKapitel(); // the text, in HandbuchText.cpp

QString Abschnitt::wortlaut() const
{
    QStringList teile { ueberschrift };
    for (const Absatz& a : absaetze)
        teile.append(a.wortlaut());
    return teile.join(u' ');
}

QString Kapitel::wortlaut() const
{
    QStringList teile { titel, einleitung };
    for (const Abschnitt& a : abschnitte)
        teile.append(a.wortlaut());
    return teile.join(u' ');
}

const QList<Kapitel>& kapitel()
{
    // A function-local static, built on the first call with thread-safe initialisation by the
    // language rule and shared unchanged after that.
    static const QList<Kapitel> alle = alleKapitel();
    return alle;
}

const Kapitel& erste()
{
    // Positions 0 to 9 follow the order in alleKapitel; reordering that list changes which chapter
    // each accessor returns.
    return kapitel().at(0);
}
const Kapitel& konten()
{
    return kapitel().at(1);
}
const Kapitel& umsaetze()
{
    return kapitel().at(2);
}
const Kapitel& kategorien()
{
    return kapitel().at(3);
}
const Kapitel& auftraege()
{
    return kapitel().at(4);
}
const Kapitel& rechnungen()
{
    return kapitel().at(5);
}
const Kapitel& austausch()
{
    return kapitel().at(6);
}
const Kapitel& berichte()
{
    return kapitel().at(7);
}
const Kapitel& datenbank()
{
    return kapitel().at(8);
}
const Kapitel& sonstiges()
{
    return kapitel().at(9);
}

QList<Kapitel> treffer(const QString& zu, const QList<Kapitel>& in)
{
    const QString begriff = zu.trimmed();
    if (begriff.isEmpty())
        return in;
    QList<Kapitel> ergebnis;
    for (const Kapitel& k : in)
        if (Suchtext::enthaelt(k.wortlaut(), begriff))
            ergebnis.append(k);
    return ergebnis;
}

QList<Abschnitt> abschnitte(const QString& zu, const Kapitel& in)
{
    const QString begriff = zu.trimmed();
    if (begriff.isEmpty())
        return in.abschnitte;
    QList<Abschnitt> ergebnis;
    for (const Abschnitt& a : in.abschnitte)
        if (Suchtext::enthaelt(a.wortlaut(), begriff))
            ergebnis.append(a);
    // If the chapter matched only by its title or introduction, no section matches, and all
    // sections come back rather than none.
    return ergebnis.isEmpty() ? in.abschnitte : ergebnis;
}

} // namespace pq::Handbuch

/*
 * Holds the column mapping for a table import. The constructor derives the offered column titles
 * once from the header. erscheint replaces the mapping with a guess, and waehle edits it one field
 * at a time, emitting geaendert only on a real change. zelle and vorschau read the mapped cells of
 * a sample row for the preview, while bereit and status report missing mandatory fields. weiter
 * and abbrechen hand over to the callbacks given at construction.
 */
#include "ui/exchange/SpaltenzuordnungModell.h"

#include "model/Graphem.h"

#include <QLocale>

namespace pq {

namespace {

// A tab or any Unicode space separator counts as blank; line breaks are neither, so they stay
// inside a cell.
bool spaltenHorizontal(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString spaltenOhneRand(const QString& text)
{
    qsizetype anfang = 0;
    qsizetype ende = text.size();
    while (anfang < ende && spaltenHorizontal(text.at(anfang)))
        ++anfang;
    // The bound ende > anfang stops at the first scan's end, so an all-blank cell gives an empty
    // string.
    while (ende > anfang && spaltenHorizontal(text.at(ende - 1)))
        --ende;
    return text.mid(anfang, ende - anfang);
}

} // namespace

// m_spalten is built from m_kopf, which the class declares earlier, so the moved header is already
// in place when spalten reads it.
SpaltenzuordnungModell::SpaltenzuordnungModell(QStringList kopf, CSV::Zeilen proben,
    std::function<void(const Zuordnung&)> uebernehmen, std::function<void()> close, QObject* parent)
    : QObject(parent)
    , m_kopf(std::move(kopf))
    , m_proben(std::move(proben))
    , m_uebernehmen(std::move(uebernehmen))
    , m_close(std::move(close))
    , m_spalten(spalten(m_kopf))
{
}

QList<SpaltenzuordnungModell::Spalte> SpaltenzuordnungModell::spalten(const QStringList& kopf)
{
    QList<Spalte> liste;
    // Header cells past hoechsteSpalten are not offered at all, so a header of 1000 cells gives
    // 200 entries; spaltenHinweis reports the rest.
    for (int i = 0; i < kopf.size() && i < hoechsteSpalten; ++i) {
        // When what Graphem::erste keeps of the first hoechsteTitellaenge is shorter than the
        // heading, one less is kept, trimmed again and "…" appended.
        QString t = kopf.at(i).trimmed();
        // A picker entry stays one readable line, however long the heading.
        if (Graphem::erste(t, hoechsteTitellaenge).size() < t.size())
            t = Graphem::erste(t, hoechsteTitellaenge - 1).trimmed().toString() + u'…';
        // An empty title falls back to a number counted from 1, so the cell at index 4 becomes
        // "Spalte 5"; the id keeps the 0-based index that waehle and zelle use.
        liste.append({ i, t.isEmpty() ? QStringLiteral("Spalte ") + QString::number(i + 1) : t });
    }
    return liste;
}

QString SpaltenzuordnungModell::spaltenHinweis() const
{
    // Compares the full header size, not the offered count, so a header of exactly 200 cells gives
    // no message.
    if (m_kopf.size() <= hoechsteSpalten)
        return {};
    // The German locale groups thousands, so 1000000 columns read "1.000.000", while the 200 is
    // printed plain.
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    return QStringLiteral("Die Datei hat ") + deutsch.toString(qlonglong(m_kopf.size()))
        + QStringLiteral(" Spalten – zur Wahl stehen die ersten ") + QString::number(hoechsteSpalten) + u'.';
}

QString SpaltenzuordnungModell::feldTitel(Feld feld)
{
    // A field that Spaltenzuordnung::pflicht marks mandatory gets " *" appended to its title.
    return Spaltenzuordnung::titel(feld) + (Spaltenzuordnung::pflicht(feld) ? QStringLiteral(" *") : QString());
}

QList<SpaltenzuordnungModell::Probe> SpaltenzuordnungModell::proben() const
{
    QList<Probe> liste;
    // At most three samples, with ids 0 to 2; the view builds one preview row for each.
    for (int i = 0; i < m_proben.size() && i < 3; ++i)
        liste.append({ i, m_proben.at(i) });
    return liste;
}

int SpaltenzuordnungModell::spalteVon(Feld feld) const
{
    // An unmapped field has no key, so value falls back to -1, the same data the view's "– nicht
    // vorhanden –" entry carries.
    return m_zuordnung.value(feld, -1);
}

void SpaltenzuordnungModell::waehle(Feld feld, int spalte)
{
    // Works on a copy so the result can be compared with the old mapping and geaendert is emitted
    // only for a real change.
    Zuordnung neu = m_zuordnung;
    neu.remove(feld);
    // A negative column only removes the field. Otherwise any other field holding that column
    // loses it first: with datum at 2, choosing 2 for betrag leaves only betrag at 2.
    if (spalte >= 0) {
        for (auto it = neu.begin(); it != neu.end();) {
            if (it.value() == spalte)
                it = neu.erase(it);
            else
                ++it;
        }
        neu.insert(feld, spalte);
    }
    // Choosing the entry already in effect, such as activating the same picker item again, emits
    // nothing.
    if (neu == m_zuordnung)
        return;
    m_zuordnung = std::move(neu);
    Q_EMIT geaendert();
}

void SpaltenzuordnungModell::erscheint()
{
    // Overwrites earlier choices each time the sheet shows. The guess sees only the offered header
    // cells, so it never maps a column the pickers cannot show.
    m_zuordnung = Spaltenzuordnung::erraten(m_kopf.mid(0, hoechsteSpalten));
    // Emits even when the guess equals the old mapping, so the view is refilled on every show.
    Q_EMIT geaendert();
}

QString SpaltenzuordnungModell::zelle(const QStringList& zeile, Feld feld) const
{
    const int spalte = spalteVon(feld);
    // A row shorter than the mapped column reads as an empty cell instead of failing.
    if (spalte < 0 || spalte >= zeile.size())
        return {};
    return spaltenOhneRand(zeile.at(spalte));
}

SpaltenzuordnungModell::Vorschau SpaltenzuordnungModell::vorschau(const QStringList& zeile) const
{
    Vorschau v;
    const QString datum = zelle(zeile, Feld::datum);
    // A cell that Spaltenzuordnung::datum cannot read is shown quoted, or as "kein Datum" when
    // empty, and flagged so the view colours it.
    if (const auto tag = Spaltenzuordnung::datum(datum)) {
        v.datum = CSV::dateString(*tag);
    } else {
        v.datumFehlt = true;
        v.datum = datum.isEmpty() ? QStringLiteral("kein Datum") : u'„' + datum + QStringLiteral("“ ist kein Datum");
    }
    const QString betrag = zelle(zeile, Feld::betrag);
    if (const auto wert = Spaltenzuordnung::betrag(betrag)) {
        const QString waehrung = zelle(zeile, Feld::waehrung);
        // Without a mapped or filled currency cell, the amount is shown with EUR.
        v.betrag = CSV::decimalString(*wert) + u' ' + (waehrung.isEmpty() ? QStringLiteral("EUR") : waehrung);
    } else {
        v.betragFehlt = true;
        v.betrag
            = betrag.isEmpty() ? QStringLiteral("kein Betrag") : u'„' + betrag + QStringLiteral("“ ist keine Zahl");
    }
    v.name = zelle(zeile, Feld::name);
    v.zweck = zelle(zeile, Feld::zweck);
    return v;
}

bool SpaltenzuordnungModell::bereit() const
{
    // Only the fields listed by Spaltenzuordnung::fehlende decide readiness; the others may stay
    // unmapped.
    return Spaltenzuordnung::fehlende(m_zuordnung).isEmpty();
}

QString SpaltenzuordnungModell::status() const
{
    const QList<Feld> fehlend = Spaltenzuordnung::fehlende(m_zuordnung);
    if (fehlend.isEmpty())
        return QStringLiteral("Bereit");
    // Lists the missing fields by their plain titles, without the " *" marker used in the pickers.
    QStringList namen;
    for (Feld f : fehlend)
        namen.append(Spaltenzuordnung::titel(f));
    return QStringLiteral("Es fehlt noch: ") + namen.join(QStringLiteral(", "));
}

void SpaltenzuordnungModell::weiter()
{
    // Guards the callback on its own terms, so a call while a mandatory field is missing does
    // nothing.
    if (!bereit())
        return;
    Zuordnung z;
    // Copies only non-negative columns, so no negative entry of the held mapping reaches
    // uebernehmen.
    for (auto it = m_zuordnung.cbegin(); it != m_zuordnung.cend(); ++it) {
        if (it.value() >= 0)
            z.insert(it.key(), it.value());
    }
    // Empty callbacks are allowed; then the call does nothing.
    if (m_uebernehmen)
        m_uebernehmen(z);
}

void SpaltenzuordnungModell::abbrechen()
{
    // An empty close callback leaves abbrechen without effect.
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_SpaltenzuordnungModell.cpp"

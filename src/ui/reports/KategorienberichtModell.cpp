/*
 * Holds the category report settings and turns them into a `Kategorienbericht::Bericht`. The
 * single-field setters pass through the base class's `setze`. The bulk actions and the year
 * presets change fields directly and emit `geaendert` themselves. The constructor sets the report
 * period to the current year and the comparison period to the previous year, using the base's
 * clock through `jetzt`. `bericht` filters the categories by the selection in list order, narrows
 * the accounts by the filter and passes comparison dates only when comparison is on. `ausloesen`
 * hands the result and the output to `sichern`.
 */
#include "ui/reports/KategorienberichtModell.h"

#include <algorithm>

namespace pq {

KategorienberichtModell::KategorienberichtModell(QList<Category> kategorien, QList<BankAccount> konten, Sichern sichern,
    std::function<void()> close, Uhr uhr, QObject* parent)
    : Berichtsmodell(std::move(close), std::move(uhr), QStringLiteral("Kategorien"), parent)
    , m_kategorien(std::move(kategorien))
    , m_konten(std::move(konten))
    , m_sichern(std::move(sichern))
{
    // Offset 0 gives the current year from the clock's date, and offset -1 gives the year before
    // it for the comparison period.
    const QDate heute = jetzt().date();
    m_von = Kategorienbericht::jahresanfang(0, heute);
    m_bis = Kategorienbericht::jahresende(0, heute);
    m_vergleichVon = Kategorienbericht::jahresanfang(-1, heute);
    m_vergleichBis = Kategorienbericht::jahresende(-1, heute);
}

void KategorienberichtModell::erscheint()
{
    // Every known category id is chosen. The uncategorised flag is left as it is.
    QSet<QString> alle;
    for (const Category& k : m_kategorien)
        alle.insert(k.id);
    setze(m_gewaehlt, alle);
}

void KategorienberichtModell::setzeKategorie(const QString& id, bool an)
{
    // The method works on a copy and hands the whole set to `setze`. Inserting an id that is
    // already chosen, or removing one that is absent, leaves the set equal.
    QSet<QString> neu = m_gewaehlt;
    if (an)
        neu.insert(id);
    else
        neu.remove(id);
    setze(m_gewaehlt, neu);
}

void KategorienberichtModell::setzeGewaehlt(const QSet<QString>& ids) { setze(m_gewaehlt, ids); }
void KategorienberichtModell::setzeMitUnkategorisiert(bool wert) { setze(m_mitUnkategorisiert, wert); }
void KategorienberichtModell::setzeVon(const QDate& tag) { setze(m_von, tag); }
void KategorienberichtModell::setzeBis(const QDate& tag) { setze(m_bis, tag); }
void KategorienberichtModell::setzeMitVergleich(bool wert) { setze(m_mitVergleich, wert); }
void KategorienberichtModell::setzeVergleichVon(const QDate& tag) { setze(m_vergleichVon, tag); }
void KategorienberichtModell::setzeVergleichBis(const QDate& tag) { setze(m_vergleichBis, tag); }
void KategorienberichtModell::setzeKontoFilter(const std::optional<QString>& id) { setze(m_kontoFilter, id); }
void KategorienberichtModell::setzeOhneNull(bool wert) { setze(m_ohneNull, wert); }
void KategorienberichtModell::setzeZeigeGesamtsumme(bool wert)
{
    setze(m_zeigeGesamtsumme, wert);
}

void KategorienberichtModell::alleAuswaehlen()
{
    // Signals are blocked while `erscheint` runs, so whatever it emits is swallowed. Observers get
    // one `geaendert` after both the selection and the uncategorised flag are set.
    QSignalBlocker still(this);
    erscheint();
    m_mitUnkategorisiert = true;
    still.unblock();
    Q_EMIT geaendert();
}

void KategorienberichtModell::keineAuswaehlen()
{
    m_gewaehlt.clear();
    m_mitUnkategorisiert = false;
    Q_EMIT geaendert();
}

// Only the report period changes; the comparison period stays as it is. `geaendert` is emitted
// even when the dates are the same.
void KategorienberichtModell::jahr(int versatz)
{
    const QDate heute = jetzt().date();
    m_von = Kategorienbericht::jahresanfang(versatz, heute);
    m_bis = Kategorienbericht::jahresende(versatz, heute);
    Q_EMIT geaendert();
}

QList<BankAccount> KategorienberichtModell::gewaehlteKonten() const
{
    // No filter means all accounts. A filter id that matches no account gives an empty list.
    if (!m_kontoFilter)
        return m_konten;
    QList<BankAccount> eins;
    for (const BankAccount& k : m_konten)
        if (k.id == *m_kontoFilter)
            eins.append(k);
    return eins;
}

QString KategorienberichtModell::anzahlText(qsizetype anzahl)
{
    // `anzahl` counts the uncategorised row too. For example, two categories plus that row give "3
    // Kategorien ausgewählt."
    if (anzahl == 1)
        return QStringLiteral("Eine Kategorie ausgewählt.");
    return QString::number(anzahl) + QStringLiteral(" Kategorien ausgewählt.");
}

QString KategorienberichtModell::warnung() const
{
    return endeVorAnfang() ? QStringLiteral("Das Ende liegt vor dem Anfang.") : QString();
}

QString KategorienberichtModell::berichtstitel(const QString& titel)
{
    return Berichtsmodell::berichtstitel(titel, QStringLiteral("Kategorien"));
}

Kategorienbericht::Bericht KategorienberichtModell::bericht() const
{
    QList<Category> gewaehlte;
    // The result keeps the order of `m_kategorien`, not that of the set. Chosen ids with no
    // matching category are ignored.
    for (const Category& k : m_kategorien)
        if (m_gewaehlt.contains(k.id))
            gewaehlte.append(k);
    const QList<BankAccount> konten = gewaehlteKonten();
    Kategorienbericht::Bericht b;
    b.titel = berichtstitel(titel());
    b.erstelltAm = jetzt();
    b.von = m_von;
    b.bis = m_bis;
    // Without comparison, the comparison dates stay as `Bericht` leaves them, and that is what
    // `zeilen` receives.
    if (m_mitVergleich) {
        b.vergleichVon = m_vergleichVon;
        b.vergleichBis = m_vergleichBis;
    }
    b.zeilen = Kategorienbericht::zeilen(
        konten, gewaehlte, m_von, m_bis, b.vergleichVon, b.vergleichBis, m_ohneNull, m_mitUnkategorisiert);
    // The currency comes from the first account in use. With no account, for example when the
    // filter matches none, it falls back to "EUR".
    b.waehrung = konten.isEmpty() ? QStringLiteral("EUR") : konten.first().currencyCode;
    b.zeigeGesamtsumme = m_zeigeGesamtsumme;
    b.zeigeDatum = zeigeDatum();
    return b;
}

void KategorienberichtModell::ausloesen()
{
    // Nothing happens when no category or uncategorised row is chosen, when the end lies before
    // the start, or when there is no callback.
    if (!ausgebenAktiv() || !m_sichern)
        return;
    m_sichern(bericht(), ausgabe());
}

} // namespace pq

#include "moc_KategorienberichtModell.cpp"

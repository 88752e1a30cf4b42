/*
 * Builds the category report. jederUmsatz selects the booked postings of a period, and gruppiere
 * sums their amount and count per category and per currency, keeping uncategorised postings apart.
 * zeilen runs this for the main period and, when both comparison dates are given, for the
 * comparison period. It then turns each category's currency sums into rows: uncategorised first,
 * then categories in the given order, with currencies sorted within each. Bericht totals the rows
 * per currency, and csv writes the header, one line per row and optionally one total line per
 * currency.
 */
#include "model/Kategorienbericht.h"

#include "model/CSV.h"

#include <QHash>
#include <QMap>

namespace pq::Kategorienbericht {
namespace {

// Starts at a zero amount and zero count, which is also what QMap::value returns for a currency
// that is missing.
struct Summe
{
    Decimal betrag;
    int anzahl = 0;
};

// Sums per currency of one category (or of the uncategorised postings).
using Waehrungssummen = QMap<QString, Summe>;

struct Gruppen
{
    Waehrungssummen ohneKategorie;
    QHash<QString, Waehrungssummen> jeKategorie;
};

// A posting without its own currency code is in its account's.
QString waehrungVon(const Posting& p, const BankAccount& konto)
{
    return p.currencyCode.isEmpty() ? konto.currencyCode : p.currencyCode;
}

// Both ends are inclusive, from the start of the first day to the end of the last day in the given
// zone. Pending postings are skipped.
template <class F>
void jederUmsatz(const QList<BankAccount>& konten, const QDate& von, const QDate& bis, const QTimeZone& zone, F f)
{
    // Compared as instants: a comparison with a date-time in a zone would work out the zone's
    // offset again for every posting.
    const qint64 anfang = tagesbeginn(von, zone).toMSecsSinceEpoch();
    const qint64 ende = Kontenbericht::tagesende(bis, zone).toMSecsSinceEpoch();
    for (const BankAccount& konto : konten) {
        for (const Posting& p : konto.postings) {
            const qint64 t = p.bookingDate.toMSecsSinceEpoch();
            if (!p.isPending && t >= anfang && t <= ende)
                f(p, konto);
        }
    }
}

Gruppen gruppiere(const QList<BankAccount>& konten, const QDate& von, const QDate& bis, const QTimeZone& zone)
{
    Gruppen g;
    jederUmsatz(konten, von, bis, zone, [&](const Posting& p, const BankAccount& konto) {
        // operator[] creates the category and currency entries on first use. A posting whose
        // category is not in the list later passed to zeilen is summed here but shows up in no
        // row.
        Summe& s = (p.categoryID ? g.jeKategorie[*p.categoryID] : g.ohneKategorie)[waehrungVon(p, konto)];
        s.betrag += p.amount;
        ++s.anzahl;
    });
    return g;
}

} // namespace

// Absent when the row has no comparison sum, so the CSV writes empty change fields for it.
std::optional<Kontenbericht::Veraenderung> Zeile::veraenderung() const
{
    if (!vergleichssumme)
        return std::nullopt;
    return Kontenbericht::veraenderung(*vergleichssumme, summe);
}

QString Bericht::waehrungVon(const Zeile& zeile) const
{
    // A row with no currency code of its own is in the report's currency.
    return zeile.waehrung.isEmpty() ? waehrung : zeile.waehrung;
}

QStringList Bericht::waehrungen() const
{
    QStringList codes;
    for (const Zeile& z : zeilen) {
        const QString code = waehrungVon(z);
        if (!codes.contains(code))
            codes.append(code);
    }
    // A report without rows still lists its own currency, so csv writes one total line of zero.
    if (codes.isEmpty())
        codes.append(waehrung);
    codes.sort();
    return codes;
}

Decimal Bericht::gesamtsumme(const QString& code) const
{
    Decimal summe;
    for (const Zeile& z : zeilen) {
        if (waehrungVon(z) == code)
            summe += z.summe;
    }
    return summe;
}

std::optional<Decimal> Bericht::vergleichsgesamtsumme(const QString& code) const
{
    if (!hatVergleich())
        return std::nullopt;
    Decimal summe;
    for (const Zeile& z : zeilen) {
        if (waehrungVon(z) == code)
            summe += z.vergleichssumme.value_or(Decimal());
    }
    return summe;
}

QString Bericht::zeitraumText() const
{
    return QStringLiteral("Zeitraum ") + Kontenbericht::datumText(von) + QStringLiteral(" bis ")
        + Kontenbericht::datumText(bis);
}

QList<Zeile> zeilen(const QList<BankAccount>& konten, const QList<Category>& kategorien, const QDate& von,
    const QDate& bis, const std::optional<QDate>& vergleichVon, const std::optional<QDate>& vergleichBis, bool ohneNull,
    bool mitUnkategorisiert, const QTimeZone& zone)
{
    // A comparison needs both dates; when only one is given it is ignored.
    const bool vergleich = vergleichVon && vergleichBis;
    const Gruppen bericht = gruppiere(konten, von, bis, zone);
    const Gruppen vergleichsgruppen = vergleich ? gruppiere(konten, *vergleichVon, *vergleichBis, zone) : Gruppen {};
    // The currency for a category with no postings in either period: the first account's currency,
    // or "EUR" when there are no accounts.
    const QString hauptwaehrung = konten.isEmpty() ? QStringLiteral("EUR") : konten.first().currencyCode;

    QList<Zeile> ergebnis;
    auto fuegeHinzu = [&](const Zeile& vorlage, const Waehrungssummen& p, const Waehrungssummen& v) {
        // Takes the union of both periods' currencies. A category with EUR in the period and USD
        // only in the comparison gets two rows, and the USD row has a sum and count of zero.
        QStringList codes = p.keys();
        for (const QString& code : v.keys()) {
            if (!codes.contains(code))
                codes.append(code);
        }
        // A category with no postings in either period still gets one zero row in the main
        // currency, unless ohneNull drops it.
        if (codes.isEmpty())
            codes.append(hauptwaehrung);
        codes.sort();
        for (const QString& code : codes) {
            Zeile z = vorlage;
            z.waehrung = code;
            const Summe s = p.value(code);
            z.summe = s.betrag;
            z.anzahl = s.anzahl;
            if (vergleich)
                z.vergleichssumme = v.value(code).betrag;
            // Drops rows that are zero in both periods. This includes rows whose postings cancel
            // out to zero, even though their anzahl is above zero.
            if (ohneNull && z.summe.isZero() && z.vergleichssumme.value_or(Decimal()).isZero())
                continue;
            ergebnis.append(z);
        }
    };

    if (mitUnkategorisiert) {
        Zeile z;
        z.name = unkategorisiert();
        fuegeHinzu(z, bericht.ohneKategorie, vergleichsgruppen.ohneKategorie);
    }
    for (const Category& k : kategorien) {
        Zeile z;
        z.kategorieID = k.id;
        z.name = k.name;
        z.farbe = k.colorName;
        fuegeHinzu(z, bericht.jeKategorie.value(k.id), vergleichsgruppen.jeKategorie.value(k.id));
    }
    return ergebnis;
}

QList<Posting> umsaetze(const QList<BankAccount>& konten, const QDate& von, const QDate& bis, const QTimeZone& zone)
{
    QList<Posting> ergebnis;
    jederUmsatz(konten, von, bis, zone, [&](const Posting& p, const BankAccount&) { ergebnis.append(p); });
    return ergebnis;
}

QDateTime tagesbeginn(const QDate& tag, const QTimeZone& zone)
{
    return tag.startOfDay(zone);
}

QDate jahresanfang(int versatz, const QDate& heute)
{
    // versatz counts years from heute's year, so -1 gives 1 January of the year before heute's.
    return QDate(heute.year() + versatz, 1, 1);
}

QDate jahresende(int versatz, const QDate& heute)
{
    return QDate(heute.year() + versatz, 12, 31);
}

QString csv(const Bericht& bericht)
{
    const bool vergleich = bericht.hatVergleich();
    auto zeitraum = [](const QDate& a, const QDate& b) -> QString {
        return Kontenbericht::datumText(a) + QChar(0x2013) + Kontenbericht::datumText(b);
    };
    auto leerOderGeld = [](const std::optional<Decimal>& wert) { return wert ? CSV::geldString(*wert) : QString(); };

    // Column order is Kategorie, comparison period, period, change, change in percent, currency.
    // The field order in zeile below must match it.
    QStringList kopf { QStringLiteral("Kategorie") };
    if (vergleich)
        kopf << zeitraum(*bericht.vergleichVon, *bericht.vergleichBis);
    kopf << zeitraum(bericht.von, bericht.bis);
    if (vergleich)
        kopf << QStringLiteral("Veränderung") << QStringLiteral("Veränderung in Prozent");
    kopf << QStringLiteral("Währung");
    QString text = CSV::line(kopf) + u'\n';

    auto zeile = [&](const QString& name, const std::optional<Decimal>& vergleichswert, const Decimal& summe,
                     const std::optional<Kontenbericht::Veraenderung>& v, const QString& waehrung) {
        QStringList felder { name };
        if (vergleich)
            felder << leerOderGeld(vergleichswert);
        felder << CSV::geldString(summe);
        if (vergleich)
            felder << leerOderGeld(v ? std::optional(v->absolut) : std::nullopt)
                   << leerOderGeld(v ? v->prozent : std::nullopt);
        felder << waehrung;
        text += CSV::line(felder) + u'\n';
    };

    for (const Zeile& z : bericht.zeilen)
        zeile(z.name, z.vergleichssumme, z.summe, z.veraenderung(), bericht.waehrungVon(z));
    if (bericht.zeigeGesamtsumme) {
        for (const QString& code : bericht.waehrungen()) {
            const auto vergleichswert = bericht.vergleichsgesamtsumme(code);
            const Decimal summe = bericht.gesamtsumme(code);
            // The total's change is worked out from the two totals, not added up from the rows'
            // changes. A missing comparison total counts as zero.
            const auto v = vergleich
                ? std::optional(Kontenbericht::veraenderung(vergleichswert.value_or(Decimal()), summe))
                : std::nullopt;
            zeile(QStringLiteral("Gesamtsumme"), vergleichswert, summe, v, code);
        }
    }
    return text;
}

} // namespace pq::Kategorienbericht

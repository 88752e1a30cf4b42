/*
 * Builds the accounts report from stored accounts and formats its money, change and date texts.
 * `zeilen` fills one row per open account, taking each balance from `saldo`. `saldo` works back
 * from the stored balance through `zurueckgerechnet`, which uses `tagesende` for day boundaries in
 * the given zone. `csv` lays the rows out, with the change columns derived through
 * `Zeile::veraenderung` and `veraenderung`. Every text is produced in German notation.
 */
#include "model/Kontenbericht.h"

#include "model/CSV.h"
#include "model/Lokalisierung.h"

#include <algorithm>

namespace pq::Kontenbericht {
namespace {

// The reports are German documents whatever the desktop's language.
const QString deutsch = QStringLiteral("de_DE");

// A missing value becomes "n.v." rather than an empty cell, so an undeterminable balance stays
// visible in the CSV.
QString geldOderNv(const std::optional<Decimal>& wert)
{
    return wert ? CSV::geldString(*wert) : nichtVerfuegbar();
}

} // namespace

std::optional<Veraenderung> Zeile::veraenderung() const
{
    if (!vergleichssaldo || !saldo)
        return std::nullopt;
    return Kontenbericht::veraenderung(*vergleichssaldo, *saldo);
}

QMap<QString, Decimal> Bericht::summen() const
{
    QMap<QString, Decimal> ergebnis;
    // Rows without a balance are left out; the QMap keeps the currency codes in ascending order.
    for (const Zeile& z : zeilen) {
        if (z.saldo)
            ergebnis[z.waehrung] += *z.saldo;
    }
    return ergebnis;
}

QList<Zeile> zeilen(const QList<BankAccount>& konten, const std::optional<QDate>& stichtag,
    const std::optional<QDate>& vergleichstag, const QTimeZone& zone)
{
    QList<Zeile> ergebnis;
    for (const BankAccount& konto : konten) {
        // Closed accounts get no row at all.
        if (konto.istAufgeloest())
            continue;
        Zeile z;
        z.name = konto.displayName;
        z.bank = konto.productName;
        z.iban = konto.iban;
        z.bic = konto.bic;
        z.inhaber = konto.owner;
        z.waehrung = konto.currencyCode;
        if (vergleichstag)
            z.vergleichssaldo = saldo(konto, *vergleichstag, zone);
        // Without a key day the stored balance is taken as it is, so `saldo` is only absent when a
        // key day was given and the postings do not reach back that far.
        z.saldo = stichtag ? saldo(konto, *stichtag, zone) : std::optional<Decimal>(konto.balance);
        ergebnis.append(z);
    }
    return ergebnis;
}

std::optional<Decimal> saldo(const BankAccount& konto, const QDate& am, const QTimeZone& zone)
{
    // No `bis` and no currency filter: every booked posting after the day is taken back out of the
    // current balance.
    const Rueckrechnung r = zurueckgerechnet(konto.postings, konto.balance, am, std::nullopt, std::nullopt, zone);
    if (!r.reichtZurueck)
        return std::nullopt;
    return r.saldo;
}

Rueckrechnung zurueckgerechnet(const QList<Posting>& postings, const Decimal& stand, const QDate& am,
    const std::optional<QDate>& bis, const std::optional<QString>& waehrung, const QTimeZone& zone)
{
    // A posting stamped exactly at the day's last second still counts as on the day.
    const QDateTime ende = tagesende(am, zone);
    const std::optional<QDateTime> grenze = bis ? std::optional(tagesende(*bis, zone)) : std::nullopt;
    Rueckrechnung r;
    Decimal spaeter;
    for (const Posting& p : postings) {
        if (p.isPending || (waehrung && p.currencyCode != *waehrung))
            continue;
        // Postings on or before the day only prove that the history reaches back. Later ones up to
        // `grenze` are summed: with stand 100 and later postings +30 and −10, spaeter is 20 and
        // saldo is 80.
        if (!(p.bookingDate > ende))
            r.reichtZurueck = true;
        else if (!grenze || !(p.bookingDate > *grenze))
            spaeter += p.amount;
    }
    // The sum is filled even when `reichtZurueck` stays false; `saldo` turns that case into
    // absent.
    r.saldo = stand - spaeter;
    return r;
}

QDateTime tagesende(const QDate& tag, const QTimeZone& zone)
{
    return tag.addDays(1).startOfDay(zone).addSecs(-1);
}

QDateTime tagesende(const QDateTime& zeitpunkt, const QTimeZone& zone)
{
    return tagesende(zeitpunkt.toTimeZone(zone).date(), zone);
}

Veraenderung veraenderung(const Decimal& von, const Decimal& nach)
{
    const Decimal absolut = nach - von;
    // A zero base has no ratio, so the percentage is +100, −100 or 0 by the sign of the change; 0
    // to 50 gives 100.
    if (von.isZero())
        return { absolut, Decimal(100 * absolut.signum()) };
    // Dividing by the magnitude keeps the sign of the change: −200 to −150 gives absolut 50 and
    // (50·100)/200 = 25.00.
    return { absolut, (absolut * 100).geteilt(von.abs(), 2, Decimal::Rundung::halbWeg) };
}

QString geld(const Decimal& betrag, const QString& waehrung)
{
    return Lokalisierung::geldMitStellen(betrag, waehrung, 2, deutsch);
}

QString prozentText(const Decimal& wert)
{
    return Lokalisierung::zahl(wert, 2, 2, deutsch);
}

QString vorzeichen(const Decimal& wert)
{
    if (wert.signum() > 0)
        return QStringLiteral("+");
    // An en dash, not a hyphen, to match the German notation.
    if (wert.signum() < 0)
        return QStringLiteral("\u2013");
    return {};
}

QString veraenderungsText(const Veraenderung& v, const QString& waehrung)
{
    QString text = vorzeichen(v.absolut) + geld(v.absolut.abs(), waehrung);
    if (v.prozent)
        text += QStringLiteral(" / ") + vorzeichen(*v.prozent) + prozentText(v.prozent->abs()) + QStringLiteral(" %");
    return text;
}

QString datumText(const QDate& tag)
{
    return CSV::dateString(tag);
}

QString datumText(const QDateTime& zeitpunkt)
{
    return datumText(zeitpunkt.toLocalTime().date());
}

QString zeitpunktText(const QDateTime& zeitpunkt)
{
    const QDateTime lokal = zeitpunkt.toLocalTime();
    return datumText(lokal.date()) + QStringLiteral(", ") + lokal.time().toString(QStringLiteral("HH:mm"));
}

QString csv(const Bericht& bericht)
{
    // The comparison columns surround the key balance column, and the header and each row add them
    // under the same condition, so the fields stay aligned.
    const bool vergleich = bericht.vergleichstag.has_value();
    QStringList kopf { QStringLiteral("Konto"), QStringLiteral("Bank"), QStringLiteral("IBAN"), QStringLiteral("BIC"),
        QStringLiteral("Kontoinhaber") };
    if (vergleich)
        kopf << QStringLiteral("Kontostand am ") + datumText(*bericht.vergleichstag);
    kopf << QStringLiteral("Kontostand am ")
            + (bericht.stichtag ? datumText(*bericht.stichtag) : datumText(bericht.erstelltAm));
    if (vergleich)
        kopf << QStringLiteral("Veränderung") << QStringLiteral("Veränderung in Prozent");
    kopf << QStringLiteral("Währung");

    QString text = CSV::line(kopf) + u'\n';
    for (const Zeile& z : bericht.zeilen) {
        QStringList felder { z.name, z.bank.value_or(QString()), z.iban.value_or(QString()), z.bic.value_or(QString()),
            z.inhaber.value_or(QString()) };
        if (vergleich)
            felder << geldOderNv(z.vergleichssaldo);
        felder << geldOderNv(z.saldo);
        if (vergleich) {
            const auto v = z.veraenderung();
            // When either balance is missing, both change cells read "n.v.".
            felder << geldOderNv(v ? std::optional(v->absolut) : std::nullopt)
                   << geldOderNv(v ? v->prozent : std::nullopt);
        }
        felder << z.waehrung;
        text += CSV::line(felder) + u'\n';
    }
    return text;
}

} // namespace pq::Kontenbericht

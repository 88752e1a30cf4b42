/*
 * Keeps bank access records as JSON items in the keyring, each under its account name within one
 * service. It also keeps standing-order limits per bank code as text settings. `kodiere` and
 * `dekodiere` convert a record to and from JSON. `sichere` turns keyring errors into a user-facing
 * `Fehler`, while reading, listing and deleting hide those errors and report absence or do
 * nothing. The two `merke` overloads for access records read the stored record, write it back only
 * when the value differs, and swallow write failures. Standing-order limits are stored as four
 * comma lists joined by semicolons.
 */
#include "fints/dialog/BankZugangSpeicher.h"

#include "model/Json.h"

#include <QStringList>

namespace pq {

FinTS::Zugang Bankzugang::alsZugang() const
{
    FinTS::Zugang zugang = FinTS::Zugang::neu(benutzerkennung, kundenID);
    zugang.kundensystemID = kundensystemID;
    // Without a TAN method the field keeps whatever `Zugang::neu` set.
    if (tanVerfahren)
        zugang.sicherheitsfunktion = *tanVerfahren;
    zugang.tanMedium = tanMedium;
    return zugang;
}

namespace BankZugangSpeicher {

Fehler::Fehler(qint32 status)
    : UserErrorBase(QStringLiteral("Die Zugangsdaten ließen sich nicht im Schlüsselbund ablegen (Fehler ")
        + QString::number(status) + QStringLiteral(")."))
    , m_status(status)
{
}

QByteArray kodiere(const Bankzugang& zugang)
{
    json::Writer w;
    w.startObject();
    w.field(u"bankleitzahl", zugang.bankleitzahl);
    w.field(u"adresse", zugang.adresse);
    w.field(u"benutzerkennung", zugang.benutzerkennung);
    w.optionalField(u"kundenID", zugang.kundenID);
    w.field(u"kundensystemID", zugang.kundensystemID);
    w.optionalField(u"tanVerfahren", zugang.tanVerfahren);
    w.optionalField(u"tanFassung", zugang.tanFassung);
    w.optionalField(u"tanMedium", zugang.tanMedium);
    w.optionalField(u"pin", zugang.pin);
    w.optionalField(u"institut", zugang.institut);
    w.endObject();
    return w.result();
}

std::optional<Bankzugang> dekodiere(const QByteArray& json)
{
    try {
        // Items larger than 65536 bytes are limited by the parse settings.
        const json::Dokument wert = json::parse(json, json::Limits { .maxBytes = 64 * 1024 });
        const json::ObjectReader r(wert, u"Bankzugang");
        Bankzugang zugang;
        zugang.bankleitzahl = r.required<QString>(u"bankleitzahl");
        zugang.adresse = r.required<QString>(u"adresse");
        zugang.benutzerkennung = r.required<QString>(u"benutzerkennung");
        zugang.kundenID = r.optional<QString>(u"kundenID");
        zugang.kundensystemID = r.required<QString>(u"kundensystemID");
        zugang.tanVerfahren = r.optional<QString>(u"tanVerfahren");
        zugang.tanFassung = r.optional<int>(u"tanFassung");
        zugang.tanMedium = r.optional<QString>(u"tanMedium");
        zugang.pin = r.optional<QString>(u"pin");
        zugang.institut = r.optional<QString>(u"institut");
        return zugang;
    } catch (const JsonFehler&) {
        return std::nullopt;
    }
}

void sichere(const Bankzugang& zugang, Schluesselbund& in)
{
    // `lege` replaces in place: deleting first would lose the stored access (and PIN)
    // whenever the keyring then refuses the new item.
    try {
        in.lege(dienst(), zugang.kennung(), bezeichnung(), kodiere(zugang));
    } catch (const SchluesselbundFehler& e) {
        throw Fehler(e.status());
    }
}

std::optional<Bankzugang> lies(const QString& kennung, Schluesselbund& in)
{
    try {
        const auto wert = in.lies(dienst(), kennung);
        return wert ? dekodiere(*wert) : std::nullopt;
    } catch (const SchluesselbundFehler&) {
        // A keyring failure on reading is also reported as absent.
        return std::nullopt;
    }
}

namespace {

QStringList kennungen(Schluesselbund& in)
{
    try {
        QStringList konten = in.konten(dienst());
        // Sorting gives `alle` and `fuer` a fixed order, so `fuer` picks the same record each time
        // a bank has several.
        konten.sort();
        return konten;
    } catch (const SchluesselbundFehler&) {
        return {};
    }
}

void ersetze(const Bankzugang& zugang, Schluesselbund& in)
{
    try {
        sichere(zugang, in);
    } catch (const Fehler&) {
        // The old record stays; the next logon tries again.
    }
}

} // namespace

QList<Bankzugang> alle(Schluesselbund& in)
{
    QList<Bankzugang> ergebnis;
    for (const QString& kennung : kennungen(in)) {
        if (auto zugang = lies(kennung, in))
            ergebnis.append(std::move(*zugang));
    }
    return ergebnis;
}

std::optional<Bankzugang> fuer(const QString& bankleitzahl, Schluesselbund& in)
{
    // The colon stops one bank code from matching the start of a longer one: prefix "12345678:"
    // matches "12345678:anna" but not "123456789:anna".
    const QString praefix = bankleitzahl + u':';
    for (const QString& kennung : kennungen(in)) {
        if (!kennung.startsWith(praefix))
            continue;
        // An unreadable item is skipped and the next matching account is tried.
        if (auto zugang = lies(kennung, in))
            return zugang;
    }
    return std::nullopt;
}

void merke(const QString& kundensystemID, const QString& zu, Schluesselbund& in)
{
    // A customer system id of "0" is never written to the keyring.
    if (kundensystemID == QStringLiteral("0"))
        return;
    auto zugang = lies(zu, in);
    // Writing only on a real change spares a keyring write on every logon.
    if (!zugang || zugang->kundensystemID == kundensystemID)
        return;
    zugang->kundensystemID = kundensystemID;
    ersetze(*zugang, in);
}

void merke(std::optional<int> tanFassung, const QString& zu, Schluesselbund& in)
{
    // An absent TAN version leaves the stored one untouched; it never clears it.
    if (!tanFassung)
        return;
    auto zugang = lies(zu, in);
    if (!zugang || zugang->tanFassung == tanFassung)
        return;
    zugang->tanFassung = tanFassung;
    ersetze(*zugang, in);
}

void loesche(const QString& kennung, Schluesselbund& in)
{
    try {
        in.loesche(dienst(), kennung);
    } catch (const SchluesselbundFehler&) {
        // Nothing to report: the item is found again by its account name.
    }
}

} // namespace BankZugangSpeicher

namespace Dauerauftragsspeicher {
namespace {

QString schluessel(const QString& blz)
{
    return QStringLiteral("dauerauftrag.") + blz;
}

QString liste(const QList<int>& zahlen)
{
    QStringList teile;
    teile.reserve(zahlen.size());
    for (int z : zahlen)
        teile.append(QString::number(z));
    // For example, [1, 3, 6] becomes "1,3,6", and an empty list becomes an empty string.
    return teile.join(u',');
}

// Decimal integers only; anything else in the stored text is skipped.
QList<int> zahlen(const QString& teil)
{
    QList<int> ergebnis;
    for (const QString& stueck : teil.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int z = stueck.toInt(&ok, 10);
        // For example, "1,x, 3,12" yields [1, 12]: "x" is not a number and " 3" contains a blank.
        if (ok && !stueck.contains(u' '))
            ergebnis.append(z);
    }
    return ergebnis;
}

} // namespace

void merke(const std::optional<FinTS::Dauerauftragsparameter>& parameter, const QString& fuer, Einstellungen& in)
{
    // With no parameters or no bank code, nothing is stored, and an earlier value stays.
    if (!parameter || fuer.isEmpty())
        return;
    // Order is months, execution days, weeks, weekdays; [1,3], [1,15] and two empty lists give
    // "1,3;1,15;;". Joining four parts always yields three semicolons.
    const QStringList teile { liste(parameter->turnusMonate), liste(parameter->ausfuehrungstage),
        liste(parameter->turnusWochen), liste(parameter->wochentage) };
    in.setzen(schluessel(fuer), teile.join(u';'));
}

std::optional<FinTS::Dauerauftragsparameter> fuer(const QString& bankleitzahl, Einstellungen& in)
{
    const QString key = schluessel(bankleitzahl);
    if (!in.hatWert(key))
        return std::nullopt;
    const QStringList teile = in.text(key).split(u';');
    // Splitting keeps empty parts, so any correctly written value gives four; any other count is
    // treated as no stored value.
    if (teile.size() != 4)
        return std::nullopt;
    FinTS::Dauerauftragsparameter p;
    p.turnusMonate = zahlen(teile[0]);
    p.ausfuehrungstage = zahlen(teile[1]);
    p.turnusWochen = zahlen(teile[2]);
    p.wochentage = zahlen(teile[3]);
    // Parameters with only weekly lists are treated as absent, because neither monthly list has an
    // entry.
    if (p.turnusMonate.isEmpty() && p.ausfuehrungstage.isEmpty())
        return std::nullopt;
    return p;
}

} // namespace Dauerauftragsspeicher
} // namespace pq

/*
 * Turns a set of PayPal credentials into JSON and back, and keeps it as a keychain item under the
 * account id. Storing turns a keychain failure into a ZugangsFehler that carries the keychain's
 * status. Reading and deleting swallow keychain failures, so a caller sees only nullopt or
 * nothing.
 */
#include "store/PayPalZugang.h"

#include "model/Json.h"

namespace pq::PayPalZugang {

ZugangsFehler::ZugangsFehler(qint32 status)
    : UserErrorBase(QStringLiteral("Die Zugangsdaten ließen sich nicht im Schlüsselbund ablegen (Fehler ")
        + QString::number(status) + QStringLiteral(")."))
    , m_status(status)
{
}

QByteArray kodiere(const PayPal::Zugang& zugang)
{
    json::Writer w;
    w.startObject();
    w.field(u"art", rawValue(zugang.art));
    w.field(u"benutzer", zugang.benutzer);
    w.field(u"passwort", zugang.passwort);
    w.field(u"signatur", zugang.signatur);
    w.field(u"clientID", zugang.clientID);
    w.field(u"geheimnis", zugang.geheimnis);
    w.field(u"sandbox", zugang.sandbox);
    w.endObject();
    return w.result();
}

std::optional<PayPal::Zugang> dekodiere(const QByteArray& json)
{
    try {
        // The parse is limited to 1024 × 1024 bytes of input; only a JsonFehler is turned into
        // nullopt here.
        const json::Dokument wert = json::parse(json, json::Limits { .maxBytes = 1024 * 1024 });
        const json::ObjectReader r(wert, u"PayPal-Zugang");
        PayPal::Zugang zugang;
        const auto art = r.optional<QString>(u"art");
        // A kind text that fromRaw does not recognise falls back to signatur, just as a missing
        // one does.
        zugang.art = art ? fromRaw<PayPal::Zugangsart>(*art).value_or(PayPal::Zugangsart::signatur)
                         : PayPal::Zugangsart::signatur;
        zugang.benutzer = r.optional<QString>(u"benutzer").value_or(QString());
        zugang.passwort = r.optional<QString>(u"passwort").value_or(QString());
        zugang.signatur = r.optional<QString>(u"signatur").value_or(QString());
        zugang.clientID = r.optional<QString>(u"clientID").value_or(QString());
        zugang.geheimnis = r.optional<QString>(u"geheimnis").value_or(QString());
        zugang.sandbox = r.optional<bool>(u"sandbox").value_or(false);
        return zugang;
    } catch (const JsonFehler&) {
        return std::nullopt;
    }
}

void sichere(const PayPal::Zugang& zugang, const QString& konto, Schluesselbund& in)
{
    try {
        // Service and label are the same for every account, so the items differ only by konto.
        in.lege(dienst(), konto, bezeichnung(), kodiere(zugang));
    } catch (const SchluesselbundFehler& e) {
        throw ZugangsFehler(e.status());
    }
}

std::optional<PayPal::Zugang> lies(const QString& konto, Schluesselbund& in)
{
    try {
        const auto wert = in.lies(dienst(), konto);
        // A missing item and an item that cannot be decoded both give nullopt.
        return wert ? dekodiere(*wert) : std::nullopt;
    } catch (const SchluesselbundFehler&) {
        return std::nullopt;
    }
}

void loesche(const QString& konto, Schluesselbund& in)
{
    try {
        in.loesche(dienst(), konto);
    } catch (const SchluesselbundFehler&) {
        // Nothing to report: an item that cannot be removed is found again by the account id.
    }
}

} // namespace pq::PayPalZugang

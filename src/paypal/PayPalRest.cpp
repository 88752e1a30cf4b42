/*
 * Fetches transactions over PayPal's REST interface. tokenHolen trades client id and secret for a
 * bearer token, and seiteAbrufen requests one page of /v1/reporting/transactions for a window.
 * antwort parses the JSON page under size and depth limits into Antwort and Eintrag records, and
 * umsatz turns each entry into a Posting. umsaetzeRest walks every window and pages from 1 until
 * naechsteSeite says stop; pruefeRest only fetches a token and one page for the last day.
 */
#include "paypal/PayPal.h"

#include "model/CSV.h"
#include "model/Eingabetext.h"
#include "model/Json.h"
#include "model/Suchtext.h"
#include "paypal/PayPalSitzung.h"
#include "platform/Abgebrochen.h"

#include <QTimeZone>
#include <QUrlQuery>

namespace pq::PayPal {

namespace {

// Size caps for the token reply (64 KiB) and for one transaction page (16 MiB); each is used both
// for sende and for the parse limits.
constexpr qsizetype tokenHoechstens = 64 * 1024;
constexpr qsizetype seiteHoechstens = 16 * 1024 * 1024;

// The one byte count also caps string bytes and value count; nesting depth is fixed at 16.
json::Limits grenzen(qsizetype bytes)
{
    json::Limits limits;
    limits.maxBytes = bytes;
    limits.maxDepth = 16;
    limits.maxStringBytes = bytes;
    limits.maxValues = bytes;
    return limits;
}

// Field readers: an absent key or null is an absent field, another type makes the reply unreadable.
const json::Value* feld(const json::Value& objekt, const char* name)
{
    const json::Value* wert = objekt.find(QString::fromLatin1(name));
    return (wert && !wert->isNull()) ? wert : nullptr;
}

std::optional<QString> text(const json::Value& objekt, const char* name)
{
    const json::Value* wert = feld(objekt, name);
    if (!wert)
        return std::nullopt;
    return wert->asString();
}

// Reads the number's own text. "2.5" passes neither toLongLong nor the whole-number check and so
// throws antwortUnlesbar, as does a non-numeric value.
std::optional<qint64> ganzzahl(const json::Value& objekt, const char* name)
{
    const json::Value* wert = feld(objekt, name);
    if (!wert)
        return std::nullopt;
    const QByteArrayView text = wert->asNumberText();
    bool ok = false;
    qint64 zahl = text.toLongLong(&ok);
    if (!ok) {
        // A whole number written with a fraction ("2.0") is still that number.
        const auto dezimal = Decimal::parse(text);
        if (dezimal && dezimal->nachkommastellen() == 0)
            zahl = dezimal->toUtf8().toLongLong(&ok);
    }
    if (!ok)
        throw PayPalFehler::antwortUnlesbar();
    return zahl;
}

// asObject is called only for its type check; the result is discarded, so a non-object value
// throws here.
const json::Value* objekt(const json::Value& in, const char* name)
{
    const json::Value* wert = feld(in, name);
    if (wert)
        wert->asObject();
    return wert;
}

std::optional<Betrag> betrag(const json::Value& in, const char* name)
{
    const json::Value* o = objekt(in, name);
    if (!o)
        return std::nullopt;
    // Currency and value are read separately, and either may be absent.
    return Betrag { text(*o, "currency_code"), text(*o, "value") };
}

// Copies only the fields listed below; any other keys in the entry are ignored. The entry itself
// must be an object.
Eintrag eintrag(const json::Value& e)
{
    e.asObject();
    Eintrag ergebnis;
    if (const json::Value* i = objekt(e, "transaction_info")) {
        Info info;
        info.transaction_id = text(*i, "transaction_id");
        info.transaction_initiation_date = text(*i, "transaction_initiation_date");
        info.transaction_updated_date = text(*i, "transaction_updated_date");
        info.transaction_amount = betrag(*i, "transaction_amount");
        info.fee_amount = betrag(*i, "fee_amount");
        info.transaction_status = text(*i, "transaction_status");
        info.transaction_subject = text(*i, "transaction_subject");
        info.transaction_note = text(*i, "transaction_note");
        info.invoice_id = text(*i, "invoice_id");
        betrag(*i, "ending_balance"); // unused, but its type is checked like the others
        ergebnis.transaction_info = info;
    }
    if (const json::Value* z = objekt(e, "payer_info")) {
        Zahler zahler;
        zahler.email_address = text(*z, "email_address");
        if (const json::Value* n = objekt(*z, "payer_name"))
            zahler.payer_name = Name { text(*n, "given_name"), text(*n, "surname"), text(*n, "alternate_full_name") };
        ergebnis.payer_info = zahler;
    }
    return ergebnis;
}

// A number in PayPal's notation ("." as the separator); nullopt when unreadable.
std::optional<Decimal> zahl(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // A leading '+' is dropped before parsing; a '-' is left for Decimal::parse.
    QStringView t = Suchtext::ohneLeerzeichen(*text);
    if (t.startsWith(u'+'))
        t = t.mid(1);
    return Decimal::parse(t);
}

// Gets a bearer token by client-credentials login. The secret, the "id:secret" string and its
// Base64 form go to geheim before the request is sent. The reply body and the token go to geheim
// after parsing, since they contain the token. A non-200 status throws anmeldungAbgelehnt carrying
// only the status, and a missing or empty access_token throws antwortUnlesbar.
QByteArray tokenHolen(const Zugang& zugang, Sitzung& sitzung)
{
    const QUrl url = adresse(basis(zugang, sitzung.umgebung()) + QStringLiteral("/v1/oauth2/token"));
    const QByteArray zugangsdaten = (zugang.clientID + u':' + zugang.geheimnis).toUtf8();
    const QByteArray basic = zugangsdaten.toBase64();
    sitzung.geheim(zugang.geheimnis);
    sitzung.geheim(zugangsdaten);
    sitzung.geheim(basic);
    Http::Anfrage anfrage;
    anfrage.adresse = url;
    anfrage.methode = Http::Methode::post;
    anfrage.kopfzeilen
        = { { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded") },
              { QByteArrayLiteral("Authorization"), QByteArrayLiteral("Basic ") + basic } };
    anfrage.koerper = QByteArrayLiteral("grant_type=client_credentials");
    Http::Ergebnis ergebnis = sitzung.sende(std::move(anfrage), tokenHoechstens);
    if (ergebnis.status != 200)
        throw PayPalFehler::anmeldungAbgelehnt(ergebnis.status);
    try {
        const json::Dokument wurzel = json::parse(ergebnis.koerper, grenzen(tokenHoechstens));
        wurzel.asObject();
        const auto token = text(wurzel, "access_token");
        if (!token || token->isEmpty())
            throw PayPalFehler::antwortUnlesbar();
        sitzung.geheim(ergebnis.koerper);
        QByteArray bytes = token->toUtf8();
        sitzung.geheim(bytes);
        return bytes;
    } catch (const JsonFehler&) {
        throw PayPalFehler::antwortUnlesbar();
    }
}

// Requests one page of up to 500 entries with transaction and payer info for the window. No method
// is set, so the Anfrage's default applies. A non-200 status throws abrufAbgelehnt with at most
// 400 bytes of the redacted reply.
Antwort seiteAbrufen(const Zugang& zugang, const QByteArray& token, const Fenster& fenster, int seite, Sitzung& sitzung)
{
    QUrl url = adresse(basis(zugang, sitzung.umgebung()) + QStringLiteral("/v1/reporting/transactions"));
    QUrlQuery abfrage;
    abfrage.setQueryItems({ { QStringLiteral("start_date"), zeitpunkt(fenster.von) },
        { QStringLiteral("end_date"), zeitpunkt(fenster.bis) },
        { QStringLiteral("fields"), QStringLiteral("transaction_info,payer_info") },
        { QStringLiteral("page_size"), QStringLiteral("500") }, { QStringLiteral("page"), QString::number(seite) } });
    url.setQuery(abfrage);
    if (!url.isValid())
        throw PayPalFehler::antwortUnlesbar();
    const QByteArray bearer = QByteArrayLiteral("Bearer ") + token;
    sitzung.geheim(bearer);
    Http::Anfrage anfrage;
    anfrage.adresse = url;
    anfrage.kopfzeilen = { { QByteArrayLiteral("Authorization"), bearer },
        { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") } };
    const Http::Ergebnis ergebnis = sitzung.sende(std::move(anfrage), seiteHoechstens);
    if (ergebnis.status != 200) {
        const QByteArray anfang = sitzung.geschwaerzt(ergebnis.koerper).left(400);
        throw PayPalFehler::abrufAbgelehnt(ergebnis.status, QString::fromUtf8(anfang));
    }
    return antwort(ergebnis.koerper);
}

// Falls back to jetzt when a day earlier cannot be represented, which gives an empty window.
QDateTime gestern(const QDateTime& jetzt)
{
    const QDateTime tag = jetzt.addDays(-1);
    return tag.isValid() ? tag : jetzt;
}

} // namespace

// Parses one page. transaction_details stays nullopt when absent or null, and each of its elements
// must be an object. total_items is read only so that its type is checked. Every JsonFehler
// becomes antwortUnlesbar.
Antwort antwort(QByteArrayView json)
{
    try {
        const json::Dokument wurzel = json::parse(json, grenzen(seiteHoechstens));
        wurzel.asObject();
        Antwort ergebnis;
        if (const json::Value* details = feld(wurzel, "transaction_details")) {
            QList<Eintrag> eintraege;
            for (const json::Value& e : details->asArray())
                eintraege.append(eintrag(e));
            ergebnis.transaction_details = std::move(eintraege);
        }
        ergebnis.page = ganzzahl(wurzel, "page");
        ergebnis.total_pages = ganzzahl(wurzel, "total_pages");
        ganzzahl(wurzel, "total_items");
        return ergebnis;
    } catch (const JsonFehler&) {
        throw PayPalFehler::antwortUnlesbar();
    }
}

// Same UTC text as the classic interface, but ending in "-0000" instead of "Z".
QString zeitpunkt(const QDateTime& zeitpunkt)
{
    return utcText(zeitpunkt, "-0000");
}

// A reply without page or total_pages ends paging after this page. Otherwise paging continues
// below both hoechsteSeite and total_pages: page 2 of 5 gives 3, and page 5 of 5 gives nullopt.
std::optional<int> naechsteSeite(const Antwort& antwort, int angefragt)
{
    if (!antwort.page || !antwort.total_pages)
        return std::nullopt;
    // A reply for another page would send the paging round in circles.
    if (*antwort.page != angefragt)
        throw PayPalFehler::antwortUnlesbar();
    if (*antwort.page < hoechsteSeite && *antwort.page < *antwort.total_pages)
        return int(*antwort.page + 1);
    return std::nullopt;
}

// Entries that umsatz cannot turn into a Posting are dropped without notice.
QList<Posting> umsaetze(const Antwort& antwort)
{
    QList<Posting> ergebnis;
    if (!antwort.transaction_details)
        return ergebnis;
    for (const Eintrag& e : *antwort.transaction_details) {
        if (auto p = umsatz(e))
            ergebnis.append(std::move(*p));
    }
    return ergebnis;
}

// Needs transaction_info with an amount whose value parses and an initiation date that datum
// accepts. The posting amount is value plus fee, so "20.00" with fee "-0.70" gives 19.30. An
// unreadable fee counts as zero. valueDate is only assigned when transaction_updated_date is
// present.
std::optional<Posting> umsatz(const Eintrag& eintrag)
{
    if (!eintrag.transaction_info || !eintrag.transaction_info->transaction_amount)
        return std::nullopt;
    const Info& info = *eintrag.transaction_info;
    const auto wert = zahl(info.transaction_amount->value);
    if (!wert || !info.transaction_initiation_date)
        return std::nullopt;
    const auto tag = datum(*info.transaction_initiation_date);
    if (!tag)
        return std::nullopt;
    Decimal gebuehr;
    if (info.fee_amount)
        gebuehr = zahl(info.fee_amount->value).value_or(Decimal());

    Posting p;
    try {
        p.amount = *wert + gebuehr;
    } catch (const std::exception&) {
        return std::nullopt; // beyond what a Decimal holds
    }
    p.bookingDate = *tag;
    if (info.transaction_updated_date)
        p.valueDate = datum(*info.transaction_updated_date);
    p.currencyCode = info.transaction_amount->currency_code.value_or(QStringLiteral("EUR"));
    p.counterpartyName = gegenpartei(eintrag);
    p.purpose = zweck(info, gebuehr);
    p.transactionText = buchungstext(info.transaction_status);
    p.bankReference = info.transaction_id;
    // Only status "P" marks a posting as pending, matching the "Vorgemerkt" text from
    // buchungstext.
    p.isPending = info.transaction_status == QStringLiteral("P");
    p.id = Posting::stableID(p.bookingDate, p.amount, p.counterpartyName, p.purpose, p.bankReference);
    // The id is the digest of the texts as read; what is shown and kept is cleaned.
    Eingabetext::bereinigeTexte(p);
    return p;
}

// Picks the first non-empty choice, each trimmed: alternate_full_name, then given name and surname
// joined by a space (either alone suffices), then the e-mail address, else "PayPal".
QString gegenpartei(const Eintrag& eintrag)
{
    const auto getrimmt
        = [](const std::optional<QString>& t) { return t ? Suchtext::ohneLeerzeichen(*t).toString() : QString(); };
    if (eintrag.payer_info) {
        const Zahler& zahler = *eintrag.payer_info;
        if (zahler.payer_name) {
            const QString voll = getrimmt(zahler.payer_name->alternate_full_name);
            if (!voll.isEmpty())
                return voll;
            QStringList teile;
            for (const QString& teil :
                { getrimmt(zahler.payer_name->given_name), getrimmt(zahler.payer_name->surname) })
                if (!teil.isEmpty())
                    teile.append(teil);
            if (!teile.isEmpty())
                return teile.join(u' ');
        }
        const QString adresse = getrimmt(zahler.email_address);
        if (!adresse.isEmpty())
            return adresse;
    }
    return QStringLiteral("PayPal");
}

// Joins subject, note, "Rechnung <id>" and a fee note with ", ", each only when non-empty.
QString zweck(const Info& info, const Decimal& gebuehr)
{
    QStringList teile;
    for (const auto& t : { info.transaction_subject, info.transaction_note }) {
        if (t && !t->trimmed().isEmpty())
            teile.append(t->trimmed());
    }
    if (info.invoice_id) {
        const QString rechnung = Suchtext::ohneLeerzeichen(*info.invoice_id).toString();
        if (!rechnung.isEmpty())
            teile.append(QStringLiteral("Rechnung ") + rechnung);
    }
    if (!gebuehr.isZero())
        teile.append(QStringLiteral("PayPal-Gebühr ") + CSV::geldString(gebuehr));
    return teile.join(QStringLiteral(", "));
}

// Maps the one-letter status codes P, V and D to German texts. Any other status, and an absent
// one, gives no text.
std::optional<QString> buchungstext(const std::optional<QString>& status)
{
    if (status == QStringLiteral("P"))
        return QStringLiteral("Vorgemerkt");
    if (status == QStringLiteral("V"))
        return QStringLiteral("Storniert");
    if (status == QStringLiteral("D"))
        return QStringLiteral("Abgelehnt");
    return std::nullopt;
}

// One token serves all windows. The stop token and the progress callback are handled once per
// window, not per page. Postings from all pages of all windows go through ohneDoppelte once at the
// end.
Umsaetze umsaetzeRest(const Zugang& zugang, const QDateTime& start, const QDateTime& bis,
    const Fortschritt& fortschritt, Sitzung& sitzung)
{
    const QByteArray token = tokenHolen(zugang, sitzung);
    const QList<Fenster> alle = fenster(start, bis);
    Umsaetze ergebnis;
    for (qsizetype i = 0; i < alle.size(); ++i) {
        pruefeStopp(sitzung.stopp());
        if (fortschritt)
            fortschritt(int(i + 1), int(alle.size()));
        std::optional<int> seite = 1;
        while (seite) {
            const Antwort a = seiteAbrufen(zugang, token, alle[i], *seite, sitzung);
            ergebnis.umsaetze.append(umsaetze(a));
            seite = naechsteSeite(a, *seite);
        }
    }
    ergebnis.umsaetze = ohneDoppelte(ergebnis.umsaetze);
    return ergebnis;
}

void pruefeRest(const Zugang& zugang, Sitzung& sitzung)
{
    const QByteArray token = tokenHolen(zugang, sitzung);
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The page is discarded; success only means that neither the token nor the page request threw.
    seiteAbrufen(zugang, token, { gestern(jetzt), jetzt }, 1, sitzung);
}

} // namespace pq::PayPal

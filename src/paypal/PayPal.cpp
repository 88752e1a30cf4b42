/*
 * Turns failures into user-facing errors, splits a period into query windows, reads the day of a
 * time stamp and runs one session's requests. A Sitzung collects every encoded form of each secret
 * it is given, blanks them out of any text passed through geschwaerzt, and overwrites them when it
 * is destroyed. Its sende applies the environment's certificates, timeout and size cap to each
 * request and turns every transport outcome except a complete reply into an exception. The two
 * entry points, umsaetze and pruefe, first reject empty credentials and then take either the
 * signature path or the REST path through one Sitzung.
 */
#include "paypal/PayPal.h"

#include "paypal/PayPalSitzung.h"
#include "platform/Abgebrochen.h"

#include <QSet>
#include <QTime>
#include <QUrl>
#include <openssl/crypto.h>

namespace pq::PayPal {

QString restLive()
{
    return QStringLiteral("https://api-m.paypal.com");
}
QString restSandbox()
{
    return QStringLiteral("https://api-m.sandbox.paypal.com");
}
QString nvpLive()
{
    return QStringLiteral("https://api-3t.paypal.com/nvp");
}
QString nvpSandbox()
{
    return QStringLiteral("https://api-3t.sandbox.paypal.com/nvp");
}

// Both bases come from the Umgebung rather than the fixed functions above, so a test environment
// can point them elsewhere.
QString basis(const Zugang& zugang, const Umgebung& umgebung)
{
    return zugang.sandbox ? umgebung.restSandbox : umgebung.restLive;
}

QString klassischeBasis(const Zugang& zugang, const Umgebung& umgebung)
{
    return zugang.sandbox ? umgebung.nvpSandbox : umgebung.nvpLive;
}

PayPalFehler::PayPalFehler(Fall fall, QString text, int status, QString code)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
    , m_status(status)
    , m_code(std::move(code))
{
}

PayPalFehler PayPalFehler::anmeldungAbgelehnt(int status)
{
    return PayPalFehler(Fall::anmeldungAbgelehnt,
        QStringLiteral("PayPal hat die Anmeldung abgelehnt (") + QString::number(status)
            + QStringLiteral("). Stimmen die Zugangsdaten – und passen sie zur gewählten Umgebung?"),
        status);
}

PayPalFehler PayPalFehler::abrufAbgelehnt(int status, const QString& koerper)
{
    // Status 403 gets its own instructions and drops the body; any other status shows its number
    // followed by the reply's start.
    if (status == 403)
        return PayPalFehler(Fall::abrufAbgelehnt,
            QStringLiteral("PayPal verweigert den Zugriff auf die Umsätze. In der App muss unter „Features ▸ "
                           "Add-on services“ der Haken bei „Transaction search“ gesetzt sein; danach die "
                           "Zugangsdaten neu erzeugen."),
            status);
    return PayPalFehler(Fall::abrufAbgelehnt,
        QStringLiteral("PayPal hat den Abruf abgelehnt (") + QString::number(status) + QStringLiteral("). ") + koerper,
        status);
}

PayPalFehler PayPalFehler::klassischAbgelehnt(const QString& code, const QString& text)
{
    // Code 10002 gets its own text; every other code shows the code and PayPal's message. Both
    // keep the code for code() and report status 0.
    if (code == QStringLiteral("10002"))
        return PayPalFehler(Fall::klassischAbgelehnt,
            QStringLiteral("PayPal erkennt die Zugangsdaten nicht (10002). Gehören Benutzername, Passwort und "
                           "Signatur zusammen – und zur gewählten Umgebung?"),
            0, code);
    return PayPalFehler(Fall::klassischAbgelehnt,
        QStringLiteral("PayPal hat die Abfrage abgelehnt (") + code + QStringLiteral("). ") + text, 0, code);
}

PayPalFehler PayPalFehler::keineZugangsdaten()
{
    return PayPalFehler(Fall::keineZugangsdaten,
        QStringLiteral("Für PayPal sind keine Zugangsdaten hinterlegt. Einstellungen ▸ PayPal."));
}

PayPalFehler PayPalFehler::antwortUnlesbar()
{
    return PayPalFehler(Fall::antwortUnlesbar, QStringLiteral("Die Antwort von PayPal ließ sich nicht lesen."));
}

PayPalFehler PayPalFehler::zeitraumZuAlt()
{
    return PayPalFehler(Fall::zeitraumZuAlt, QStringLiteral("PayPal gibt nur die letzten drei Jahre heraus."));
}

PayPalFehler PayPalFehler::zeitUeberschritten(std::chrono::milliseconds frist)
{
    // Whole seconds, rounded down and shown as at least 1, so a 500 ms timeout reads as 1 second
    // rather than 0.
    const auto sekunden = std::chrono::duration_cast<std::chrono::seconds>(frist).count();
    return PayPalFehler(Fall::zeitUeberschritten,
        QStringLiteral("PayPal hat nicht innerhalb von %1 Sekunden geantwortet.").arg(qMax<qint64>(sekunden, 1)));
}

PayPalFehler PayPalFehler::zertifikatUngueltig(const QString& einzelheiten)
{
    return PayPalFehler(Fall::zertifikatUngueltig,
        QStringLiteral("Die Verbindung zu PayPal ist nicht sicher: Das Zertifikat ließ sich nicht prüfen (")
            + einzelheiten + QStringLiteral("). Es wurde nichts gesendet."));
}

PayPalFehler PayPalFehler::verbindungGescheitert(const QString& einzelheiten)
{
    return PayPalFehler(
        Fall::verbindungGescheitert, QStringLiteral("Die Verbindung zu PayPal ist gescheitert: ") + einzelheiten);
}

// Example: von 1 Jan 00:00, bis 1 Mar 00:00 gives 1 Jan–1 Feb 00:00, then 1 Feb 00:00:01 to an end
// of 4 Mar clamped to 1 Mar, and the loop stops. An end beyond bis or an invalid date is clamped
// to bis.
QList<Fenster> fenster(const QDateTime& von, const QDateTime& bis)
{
    QList<Fenster> ergebnis;
    if (!(von < bis))
        return ergebnis;
    QDateTime anfang = von;
    for (;;) {
        QDateTime ende = anfang.addDays(fensterTage);
        if (!ende.isValid() || ende > bis)
            ende = bis;
        ergebnis.append({ anfang, ende });
        if (!(ende < bis))
            break;
        // If the next start would reach bis, the loop stops, so no window of zero length is added.
        const QDateTime naechster = ende.addSecs(1);
        if (!(naechster < bis))
            break;
        anfang = naechster;
    }
    return ergebnis;
}

QDateTime fruehesterTag(const QDateTime& jetzt)
{
    // When subtracting the years gives an invalid date, the earliest day falls back to `jetzt`
    // itself.
    const QDateTime frueher = jetzt.addYears(-hoechstensJahre);
    return frueher.isValid() ? frueher : jetzt;
}

namespace {

// A decimal integer with an optional sign and nothing else.
std::optional<qint64> ganzzahl(QStringView text)
{
    // A sign with no digits leaves an empty view and fails; a second sign fails the digit check.
    const bool negativ = text.startsWith(u'-');
    const QStringView ziffern = (negativ || text.startsWith(u'+')) ? text.mid(1) : text;
    // At most nine digits keeps the value below 10^9, so the sum cannot overflow.
    if (ziffern.isEmpty() || ziffern.size() > 9)
        return std::nullopt;
    qint64 wert = 0;
    for (const QChar c : ziffern) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        wert = wert * 10 + (c.unicode() - u'0');
    }
    return negativ ? -wert : wert;
}

} // namespace

std::optional<QDateTime> datum(QStringView text)
{
    text = text.trimmed();
    if (text.size() < 10)
        return std::nullopt;
    QList<qint64> teile;
    // Only the first ten characters count. Empty parts are dropped, so "2024--5-01" still yields
    // the three numbers 2024, 5 and 1.
    for (const QStringView stueck : text.first(10).split(u'-', Qt::SkipEmptyParts)) {
        const auto zahl = ganzzahl(stueck);
        if (!zahl)
            return std::nullopt;
        teile.append(*zahl);
    }
    if (teile.size() != 3)
        return std::nullopt;
    const qint64 jahr = teile[0], monat = teile[1], tag = teile[2];
    // A year the database cannot store would make every later save fail.
    if (jahr < 1 || jahr > 9999 || monat < 1 || monat > 12 || tag < 1 || tag > 31)
        return std::nullopt;
    // Counted from the 1st, so that 31 April becomes 1 May.
    const QDate tagImMonat = QDate(int(jahr), int(monat), 1).addDays(tag - 1);
    // A carry past 31 December 9999 lands in year 10000 and is rejected here.
    if (!tagImMonat.isValid() || tagImMonat.year() > 9999)
        return std::nullopt;
    // The day is pinned to noon local time; the time in the stamp is not used.
    return QDateTime(tagImMonat, QTime(12, 0));
}

// ---- Sitzung ----

Sitzung::Sitzung(const Umgebung& umgebung, std::stop_token stopp)
    : m_umgebung(umgebung)
    , m_stopp(std::move(stopp))
{
}

// Each stored form is overwritten in place before the list releases its memory.
Sitzung::~Sitzung()
{
    for (QByteArray& geheimnis : m_geheimnisse) {
        if (!geheimnis.isEmpty())
            OPENSSL_cleanse(geheimnis.data(), size_t(geheimnis.size()));
    }
}

// A blank or whitespace-only secret is ignored, so redaction never replaces spaces or empty text.
void Sitzung::geheim(const QByteArray& geheimnis)
{
    if (geheimnis.trimmed().isEmpty())
        return;
    const QString text = QString::fromUtf8(geheimnis);
    // The raw and trimmed bytes, the form encoding of both, percent encoding in both letter cases
    // and Base64 cover the ways a secret can appear in a request or reply.
    const QList<QByteArray> formen = {
        geheimnis,
        geheimnis.trimmed(),
        formKodiert(text).toUtf8(),
        formKodiert(text.trimmed()).toUtf8(),
        QUrl::toPercentEncoding(text),
        QUrl::toPercentEncoding(text).toLower(),
        geheimnis.toBase64(),
    };
    // Empty and repeated forms are skipped, so each form is stored once.
    for (const QByteArray& form : formen) {
        if (!form.isEmpty() && !m_geheimnisse.contains(form))
            m_geheimnisse.append(form);
    }
}

QByteArray Sitzung::geschwaerzt(QByteArray text) const
{
    // Longest first, so that no part of a longer form survives the replacement of a shorter one.
    QList<QByteArray> formen = m_geheimnisse;
    std::sort(
        formen.begin(), formen.end(), [](const QByteArray& a, const QByteArray& b) { return a.size() > b.size(); });
    // Every occurrence of each form becomes an ellipsis; the text is a copy, so the caller's bytes
    // stay unchanged.
    for (const QByteArray& form : formen)
        text.replace(form, QByteArrayLiteral("…"));
    return text;
}

Http::Ergebnis Sitzung::sende(Http::Anfrage anfrage, qsizetype hoechstens)
{
    // The stop is checked before anything is sent.
    pruefeStopp(m_stopp);
    anfrage.zusaetzlicheStammzertifikate = m_umgebung.zusaetzlicheStammzertifikate;
    // A redirect is PayPal's answer, not an address to send credentials to.
    anfrage.umleitungenFolgen = false;
    anfrage.frist = m_umgebung.frist;
    // A reply larger than this ends as zuGross and is reported as an unreadable answer.
    anfrage.hoechstens = hoechstens;
    Http::Ergebnis ergebnis = Http::sende(anfrage, m_stopp);
    // Only fertig and a broken-off reply without a 2xx status reach the return. The caller
    // inspects the status of either.
    switch (ergebnis.ende) {
    case Http::Ende::stopp:
        throw Abgebrochen();
    case Http::Ende::frist:
        throw PayPalFehler::zeitUeberschritten(m_umgebung.frist);
    case Http::Ende::zuGross:
        throw PayPalFehler::antwortUnlesbar();
    case Http::Ende::tlsFehler:
        throw PayPalFehler::zertifikatUngueltig(ergebnis.fehlertext);
    case Http::Ende::verbindungsfehler:
        throw PayPalFehler::verbindungGescheitert(ergebnis.fehlertext);
    case Http::Ende::abgerissen:
        // A success whose body broke off must not be read as complete.
        if (ergebnis.status / 100 == 2)
            throw PayPalFehler::verbindungGescheitert(ergebnis.fehlertext);
        // A broken-off error reply is returned as it is, so its status can still be reported.
        break;
    case Http::Ende::fertig:
        break;
    }
    return ergebnis;
}

// Milliseconds are dropped, and `zone` is appended verbatim after the seconds.
QString utcText(const QDateTime& zeitpunkt, const char* zone)
{
    const QDateTime utc = zeitpunkt.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return QString::asprintf(
               "%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
        + QString::fromLatin1(zone);
}

QUrl adresse(const QString& text)
{
    // Strict parsing, an https scheme and a host are required; anything else counts as an
    // unreadable answer.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty())
        throw PayPalFehler::antwortUnlesbar();
    return url;
}

// The first posting with each id is kept, in the original order.
QList<Posting> ohneDoppelte(const QList<Posting>& umsaetze)
{
    QList<Posting> ergebnis;
    QSet<Umsatzkennung> gesehen;
    for (const Posting& umsatz : umsaetze) {
        if (gesehen.contains(umsatz.id))
            continue;
        gesehen.insert(umsatz.id);
        ergebnis.append(umsatz);
    }
    return ergebnis;
}

QDateTime abrufbeginn(const QDateTime& von, const QDateTime& bis)
{
    // The later of `von` and three years before now. If that is not before `bis`, the whole period
    // is older than PayPal serves and zeitraumZuAlt is thrown.
    const QDateTime start = std::max(von, fruehesterTag(QDateTime::currentDateTime()));
    if (!(start < bis))
        throw PayPalFehler::zeitraumZuAlt();
    return start;
}

Umsaetze umsaetze(const Zugang& zugang, const QDateTime& von, const QDateTime& bis, const Fortschritt& fortschritt,
    std::stop_token stopp, const Umgebung& umgebung)
{
    // Empty credentials fail before any request or session is made.
    if (zugang.istLeer())
        throw PayPalFehler::keineZugangsdaten();
    // The signature kind receives the unclamped `von` and the stop token itself.
    if (zugang.art == Zugangsart::signatur)
        return klassischeUmsaetze(zugang, von, bis, fortschritt, std::move(stopp), umgebung);
    const QDateTime start = abrufbeginn(von, bis);
    // One session serves every request of the fetch.
    Sitzung sitzung(umgebung, std::move(stopp));
    return umsaetzeRest(zugang, start, bis, fortschritt, sitzung);
}

// The same dispatch as the fetch, with no period to clamp.
void pruefe(const Zugang& zugang, std::stop_token stopp, const Umgebung& umgebung)
{
    if (zugang.istLeer())
        throw PayPalFehler::keineZugangsdaten();
    if (zugang.art == Zugangsart::signatur) {
        klassischPruefen(zugang, std::move(stopp), umgebung);
        return;
    }
    Sitzung sitzung(umgebung, std::move(stopp));
    pruefeRest(zugang, sitzung);
}

} // namespace pq::PayPal

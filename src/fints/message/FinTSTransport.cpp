#include "fints/message/FinTSTransport.h"

#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSLeser.h"
#include "platform/HttpAnfrage.h"

#include <QUrl>

namespace pq::FinTSTransport {

namespace {

struct HttpAntwort
{
    int status = 0;
    QByteArray inhalt;
    double dauer = 0;
};

QUrl bankadresse(const QString& adresse)
{
    // Taken exactly as given: no trimming, and the scheme only as "https" in lower case.
    const QUrl url(adresse, QUrl::StrictMode);
    if (!adresse.startsWith(QStringLiteral("https:")) || !url.isValid() || url.scheme() != QStringLiteral("https")
        || url.host().isEmpty() || adresse != adresse.trimmed())
        throw Fehler::keineAdresse(adresse);
    return url;
}

// One POST, blocking this thread until the answer, the deadline or a stop (which ends it
// within one event cycle, whatever the network is doing).
HttpAntwort post(const QUrl& url, const QByteArray& inhalt, const Sitzung& sitzung)
{
    Http::Anfrage anfrage;
    anfrage.adresse = url;
    anfrage.methode = Http::Methode::post;
    anfrage.koerper = inhalt;
    anfrage.kopfzeilen = { { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/octet-stream") } };
    anfrage.zusaetzlicheStammzertifikate = sitzung.zusaetzlicheStammzertifikate;
    // A redirect is the bank's answer, not a new address to send the PIN to.
    anfrage.umleitungenFolgen = false;
    anfrage.frist = sitzung.frist;
    anfrage.hoechstens = sitzung.maxAntwortgroesse;
    const Http::Ergebnis ergebnis = Http::sende(anfrage, sitzung.stopp);

    switch (ergebnis.ende) {
    case Http::Ende::stopp:
        throw Fehler::abgebrochen();
    case Http::Ende::frist:
        throw Fehler::zeitUeberschritten(sitzung.frist);
    case Http::Ende::zuGross:
        throw Fehler::antwortZuGross(sitzung.maxAntwortgroesse);
    case Http::Ende::tlsFehler:
        throw Fehler::zertifikatUngueltig(ergebnis.fehlertext);
    case Http::Ende::verbindungsfehler:
        throw Fehler::verbindungGescheitert(ergebnis.fehlertext);
    case Http::Ende::abgerissen:
        // An error after a 200 status means the body broke off: it must not be read as
        // complete. Any other status is refused by the caller anyway.
        if (ergebnis.status == 200)
            throw Fehler::verbindungGescheitert(ergebnis.fehlertext);
        break;
    case Http::Ende::fertig:
        break;
    }
    return HttpAntwort { ergebnis.status, ergebnis.koerper, ergebnis.sekunden };
}

bool istBase64Zeichen(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
        || c == '=';
}

// Base64 with every character outside the alphabet ignored (line breaks, blanks), but
// otherwise strict: complete groups of four and padding only at the end.
QByteArray entschluessele(const QByteArray& inhalt)
{
    QByteArray alphabet;
    alphabet.reserve(inhalt.size());
    for (const char c : inhalt) {
        if (istBase64Zeichen(c))
            alphabet.append(c);
    }
    if (alphabet.isEmpty() || alphabet.size() % 4 != 0)
        throw Fehler::antwortUnlesbar();
    const QByteArray::FromBase64Result ergebnis
        = QByteArray::fromBase64Encoding(alphabet, QByteArray::AbortOnBase64DecodingErrors);
    if (!ergebnis || ergebnis.decoded.isEmpty())
        throw Fehler::antwortUnlesbar();
    return ergebnis.decoded;
}

} // namespace

Fehler::Fehler(Fall fall, QString text, QString angabe, int status)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
    , m_angabe(std::move(angabe))
    , m_status(status)
{
}

Fehler Fehler::keineAdresse(QString adresse)
{
    return Fehler(
        Fall::keineAdresse, QStringLiteral("Die Adresse der Bank ist unbrauchbar: „") + adresse + u'“', adresse);
}

Fehler Fehler::abgewiesen(int status, QString text)
{
    const QString anfang = QStringLiteral("Die Bank hat die Anfrage abgewiesen (HTTP ") + QString::number(status);
    const QString beschreibung
        = text.isEmpty() ? QString(anfang + QStringLiteral(").")) : QString(anfang + QStringLiteral("): ") + text);
    return Fehler(Fall::abgewiesen, beschreibung, text, status);
}

Fehler Fehler::antwortUnlesbar()
{
    return Fehler(Fall::antwortUnlesbar,
        QStringLiteral("Die Antwort der Bank ließ sich nicht entschlüsseln – sie war nicht base64-kodiert."));
}

Fehler Fehler::leereAntwort()
{
    return Fehler(Fall::leereAntwort, QStringLiteral("Die Bank hat nichts zurückgeschickt."));
}

Fehler Fehler::zeitUeberschritten(std::chrono::milliseconds frist)
{
    const auto sekunden = std::chrono::duration_cast<std::chrono::seconds>(frist).count();
    return Fehler(Fall::zeitUeberschritten,
        QStringLiteral("Die Bank hat nicht innerhalb von %1 Sekunden geantwortet.").arg(qMax<qint64>(sekunden, 1)));
}

Fehler Fehler::abgebrochen()
{
    return Fehler(Fall::abgebrochen, QStringLiteral("Die Verbindung zur Bank wurde abgebrochen."));
}

Fehler Fehler::zertifikatUngueltig(QString einzelheiten)
{
    return Fehler(Fall::zertifikatUngueltig,
        QStringLiteral("Die Verbindung zur Bank ist nicht sicher: Ihr Zertifikat ließ sich nicht prüfen (")
            + einzelheiten + QStringLiteral("). Es wurde nichts gesendet."),
        einzelheiten);
}

Fehler Fehler::verbindungGescheitert(QString einzelheiten)
{
    return Fehler(Fall::verbindungGescheitert,
        QStringLiteral("Die Verbindung zur Bank ist gescheitert: ") + einzelheiten, einzelheiten);
}

Fehler Fehler::antwortZuGross(qsizetype grenze)
{
    return Fehler(Fall::antwortZuGross,
        QStringLiteral("Die Antwort der Bank ist größer als %1 MB und wurde verworfen.").arg(grenze / (1024 * 1024)));
}

Sendeergebnis sende(const FinTS::Nachricht& nachricht, const QString& adresse, const Sitzung& sitzung)
{
    const QUrl url = bankadresse(adresse);
    // Written once: the text goes into the capture, its bytes to the bank.
    const QString text = FinTS::schreibe(nachricht);
    const std::optional<QByteArray> bytes = FinTS::latin1(text);
    if (!bytes)
        throw FinTS::Zeichensatzfehler();

    const HttpAntwort http = post(url, bytes->toBase64(), sitzung);
    if (http.status != 200) {
        throw Fehler::abgewiesen(http.status, QString::fromUtf8(http.inhalt.left(300)));
    }
    if (http.inhalt.isEmpty())
        throw Fehler::leereAntwort();
    // Decoded once for both the reader and the capture; the body is already capped in size.
    const QString antwort = QString::fromLatin1(entschluessele(http.inhalt));
    Sendeergebnis ergebnis { FinTSLeser::lies(antwort), Mitschnitt { text, antwort, http.dauer, 200 } };
    if (sitzung.mitschnittziel)
        sitzung.mitschnittziel(adresse, ergebnis.mitschnitt);
    return ergebnis;
}

Frageergebnis frage(const QString& bankleitzahl, const QString& adresse, const QString& produktbezeichnung,
    const QString& produktversion, const Sitzung& sitzung)
{
    FinTS::Dialogstand stand = FinTS::Dialogstand::neu(bankleitzahl, produktbezeichnung, produktversion);
    const Sendeergebnis erstes = sende(FinTS::anonymeDialoginitialisierung(stand), adresse, sitzung);
    Frageergebnis ergebnis { FinTS::lies(erstes.antwort), { erstes.mitschnitt } };

    const std::optional<QString>& dialogID = ergebnis.antwort.dialogID;
    if (dialogID && !dialogID->isEmpty() && *dialogID != QStringLiteral("0")) {
        stand.dialogID = *dialogID;
        stand.nachrichtennummer = 2;
        try {
            ergebnis.mitschnitte.append(sende(FinTS::anonymeDialogbeendigung(stand), adresse, sitzung).mitschnitt);
        } catch (const UserError&) {
            // The parameter data are already here; a bank that fails to end the dialog
            // properly closes it itself after a while.
        }
    }
    return ergebnis;
}

} // namespace pq::FinTSTransport

namespace pq::FinTS {

bool adresseBrauchbar(const QString& adresse)
{
    const QString text = adresse.trimmed();
    if (text.isEmpty())
        return true;
    if (text.contains(u' '))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QStringLiteral("https"))
        return false;
    const QString host = url.host();
    return !host.isEmpty() && host.contains(u'.') && !host.startsWith(u'.') && !host.endsWith(u'.');
}

} // namespace pq::FinTS

#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <chrono>
#include <stop_token>
#include <utility>

// One HTTPS request that blocks the calling worker thread (never the GUI thread) until the
// answer, the deadline or a stop. The network objects are made, used and destroyed on that
// thread within one call; nothing is shared between calls. What an outcome means to the user
// is left to the caller: this only says how the request ended.
namespace pq::Http {

enum class Methode { get, post };

struct Anfrage
{
    QUrl adresse;
    Methode methode = Methode::get;
    QByteArray koerper; // sent with a POST only
    // Raw header lines, e.g. {"User-Agent", "Pennyquill"}.
    QList<std::pair<QByteArray, QByteArray>> kopfzeilen;
    // Trusted in addition to the system store (tests only); the peer is always verified.
    QList<QSslCertificate> zusaetzlicheStammzertifikate;
    // When false a redirect is not followed but returned as its 3xx status; when true Qt's
    // default applies (followed unless it leads from https to http).
    bool umleitungenFolgen = false;
    // For the whole request, from sending until the last byte of the body.
    std::chrono::milliseconds frist { std::chrono::seconds(30) };
    // The largest body accepted; nothing from the server is trusted, not even its size. It must
    // be set: `sende` refuses a request without a positive cap rather than silently treating
    // every body as too large.
    qsizetype hoechstens = 0;
};

enum class Ende {
    // A status arrived and the body is complete; any status, an error status too.
    fertig,
    frist,
    // The stop token was triggered, before or during the request.
    stopp,
    // The body was longer than `hoechstens`; it is dropped.
    zuGross,
    // The TLS handshake failed; nothing was sent.
    tlsFehler,
    // No HTTP status arrived: refused, unreachable, closed early.
    verbindungsfehler,
    // A success status (2xx) arrived, then the connection failed: the body is not whole.
    abgerissen,
};

struct Ergebnis
{
    Ende ende = Ende::fertig;
    // The HTTP status for `fertig` and `abgerissen`, otherwise 0.
    int status = 0;
    // The body for `fertig` and the part that arrived for `abgerissen`, otherwise empty.
    QByteArray koerper;
    // For `tlsFehler` the texts of the certificate errors joined with "; " (Qt's error text
    // when there were none); for `verbindungsfehler` and `abgerissen` Qt's error text.
    QString fehlertext;
    // From just before sending until the request had ended.
    double sekunden = 0;
};

// Sends the request and waits for it on this thread. A stop (from any thread) ends a pending
// request within one event cycle, whatever the network is doing; a stop requested already
// sends nothing. Never throws for network trouble: every end is an `Ergebnis`. Throws
// std::invalid_argument, before anything is sent, when `hoechstens` is not positive.
Ergebnis sende(const Anfrage& anfrage, std::stop_token stopp = {});

} // namespace pq::Http

#include "platform/HttpAnfrage.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>
#include <QTimer>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pq::Http {

namespace {

QSslConfiguration tlsKonfiguration(const QList<QSslCertificate>& zusaetzlicheStammzertifikate)
{
    QSslConfiguration konfiguration = QSslConfiguration::defaultConfiguration();
    konfiguration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!zusaetzlicheStammzertifikate.isEmpty())
        konfiguration.addCaCertificates(zusaetzlicheStammzertifikate);
    return konfiguration;
}

QString sslFehlertexte(const QList<QSslError>& fehler)
{
    QStringList texte;
    for (const QSslError& f : fehler)
        texte.append(f.errorString());
    return texte.join(QStringLiteral("; "));
}

} // namespace

Ergebnis sende(const Anfrage& anfrage, std::stop_token stopp)
{
    if (anfrage.hoechstens <= 0)
        throw std::invalid_argument("Http::sende needs a positive cap for the body");
    if (stopp.stop_requested())
        return Ergebnis { Ende::stopp };

    QEventLoop schleife;
    QNetworkAccessManager netz;
    QNetworkRequest anforderung(anfrage.adresse);
    for (const auto& [name, wert] : anfrage.kopfzeilen)
        anforderung.setRawHeader(name, wert);
    // Every answer comes from the server itself: a stale copy of a bank list or of a bank's
    // reply would be worse than none.
    anforderung.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    anforderung.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (!anfrage.umleitungenFolgen) {
        netz.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        anforderung.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    anforderung.setSslConfiguration(tlsKonfiguration(anfrage.zusaetzlicheStammzertifikate));

    QElapsedTimer uhr;
    uhr.start();
    const std::unique_ptr<QNetworkReply> antwort(
        anfrage.methode == Methode::post ? netz.post(anforderung, anfrage.koerper) : netz.get(anforderung));
    std::optional<Ende> vorzeitig;
    QByteArray empfangen;
    QList<QSslError> sslFehler;

    // Takes at most one byte beyond the cap: enough to know the body is too large, without
    // copying a huge chunk the network has already buffered. Never more than is there, so a
    // generous cap costs no allocation of its size.
    const qsizetype bisHinterDieGrenze
        = anfrage.hoechstens < std::numeric_limits<qsizetype>::max() ? anfrage.hoechstens + 1 : anfrage.hoechstens;
    const auto lies = [&] {
        const qint64 menge = qMin<qint64>(antwort->bytesAvailable(), bisHinterDieGrenze - empfangen.size());
        if (menge > 0)
            empfangen += antwort->read(menge);
        return empfangen.size() <= anfrage.hoechstens;
    };
    // The first reason wins: aborting makes the reply finish, which must not overwrite it.
    const auto beende = [&](Ende grund) {
        if (!vorzeitig)
            vorzeitig = grund;
        antwort->abort();
    };
    const auto ergebnis = [&](Ende ende, int status = 0, QByteArray koerper = {}, QString fehlertext = {}) {
        return Ergebnis { ende, status, std::move(koerper), std::move(fehlertext), double(uhr.nsecsElapsed()) / 1e9 };
    };

    QObject::connect(antwort.get(), &QNetworkReply::readyRead, antwort.get(), [&] {
        if (!lies())
            beende(Ende::zuGross);
    });
    QObject::connect(antwort.get(), &QNetworkReply::sslErrors, antwort.get(),
        [&](const QList<QSslError>& fehler) { sslFehler += fehler; });
    QObject::connect(antwort.get(), &QNetworkReply::finished, &schleife, &QEventLoop::quit);

    QTimer frist;
    frist.setSingleShot(true);
    frist.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frist, &QTimer::timeout, &schleife, [&] { beende(Ende::frist); });
    frist.start(anfrage.frist);
    {
        // Runs on the stopping thread: it only posts; the abort itself happens in this loop,
        // on the thread that owns the reply. Leaving the scope waits for a callback that is
        // running, so nothing is posted once the loop is gone.
        const std::stop_callback beiStopp(stopp, [&schleife, &beende] {
            QMetaObject::invokeMethod(
                &schleife, [&beende] { beende(Ende::stopp); }, Qt::QueuedConnection);
        });
        if (!antwort->isFinished())
            schleife.exec();
    }
    frist.stop();

    if (vorzeitig)
        return ergebnis(*vorzeitig);
    if (!lies())
        return ergebnis(Ende::zuGross);

    const QVariant status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (antwort->error() == QNetworkReply::SslHandshakeFailedError)
            return ergebnis(
                Ende::tlsFehler, 0, {}, sslFehler.isEmpty() ? antwort->errorString() : sslFehlertexte(sslFehler));
        return ergebnis(Ende::verbindungsfehler, 0, {}, antwort->errorString());
    }
    const int code = status.toInt();
    // Qt reports every 4xx and 5xx status as an error too; only after a success status does an
    // error mean that the body broke off.
    if (code >= 200 && code <= 299 && antwort->error() != QNetworkReply::NoError)
        return ergebnis(Ende::abgerissen, code, std::move(empfangen), antwort->errorString());
    return ergebnis(Ende::fertig, code, std::move(empfangen));
}

} // namespace pq::Http

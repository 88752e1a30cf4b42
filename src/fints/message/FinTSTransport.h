#pragma once

#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSNachricht.h"
#include "platform/UserError.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <functional>
#include <stop_token>

// Carries one FinTS message to a bank and brings back its reply: one HTTPS POST per message,
// bodies in base64. It blocks the calling worker thread (never the GUI thread), keeps no state
// and owns its network objects for the length of one call, on the calling thread.
namespace pq::FinTSTransport {

// The capture of one successful exchange, for the log.
struct Mitschnitt
{
    // The request as wire text before base64, PIN and TAN included: whoever writes it
    // anywhere must pass it through the log writer's masking, which works on wire text.
    QString gesendet;
    // The decoded reply bytes read as ISO 8859-1.
    QString empfangen;
    // Seconds from just before sending until the reply had arrived.
    double dauer = 0;
    // The HTTP status; always 200, since only successful exchanges are captured.
    int status = 0;

    bool operator==(const Mitschnitt&) const = default;
};

class Fehler : public UserErrorBase<Fehler>
{
public:
    enum class Fall {
        keineAdresse,
        abgewiesen,
        antwortUnlesbar,
        leereAntwort,
        // What the platform's URL loading reports in other programs, as errors of our own.
        zeitUeberschritten,
        abgebrochen,
        zertifikatUngueltig,
        verbindungGescheitert,
        antwortZuGross,
    };

    static Fehler keineAdresse(QString adresse);
    // `status` 0 when the answer was not an HTTP response; `text` the start of its body.
    static Fehler abgewiesen(int status, QString text);
    static Fehler antwortUnlesbar();
    static Fehler leereAntwort();
    static Fehler zeitUeberschritten(std::chrono::milliseconds frist);
    static Fehler abgebrochen();
    static Fehler zertifikatUngueltig(QString einzelheiten);
    static Fehler verbindungGescheitert(QString einzelheiten);
    static Fehler antwortZuGross(qsizetype grenze);

    Fall fall() const noexcept { return m_fall; }
    // The address of keineAdresse, the body start of abgewiesen, the details of network errors.
    const QString& angabe() const noexcept { return m_angabe; }
    int status() const noexcept { return m_status; }

    bool operator==(const Fehler& other) const
    {
        return m_fall == other.m_fall && m_angabe == other.m_angabe && m_status == other.m_status;
    }

private:
    Fehler(Fall fall, QString text, QString angabe = {}, int status = 0);

    Fall m_fall;
    QString m_angabe;
    int m_status;
};

// Where captures go: the log writer implements this until it takes them itself. It receives
// the bank address and each capture of a successful exchange, in the order sent.
using Mitschnittziel = std::function<void(const QString& adresse, const Mitschnitt& mitschnitt)>;

// How requests are made: the job's stop token (a stop ends a pending request at once with
// `abgebrochen`), the deadline of one request, extra trusted root certificates (tests only;
// the system store is always trusted), the capture sink and the largest body accepted.
struct Sitzung
{
    std::stop_token stopp;
    std::chrono::milliseconds frist { std::chrono::seconds(30) };
    QList<QSslCertificate> zusaetzlicheStammzertifikate;
    Mitschnittziel mitschnittziel;
    qsizetype maxAntwortgroesse = 90 * 1024 * 1024; // base64 of the largest message the reader takes
};

struct Sendeergebnis
{
    FinTS::Nachricht antwort; // envelope still in place
    Mitschnitt mitschnitt;
};

// Sends one complete message. Throws Fehler, Zeichensatzfehler (nothing sent) or the
// reader's FinTSLeser::Fehler.
Sendeergebnis sende(const FinTS::Nachricht& nachricht, const QString& adresse, const Sitzung& sitzung = {});

struct Frageergebnis
{
    FinTS::Antwort antwort; // the reply to the dialog initialisation, with the bank parameter data
    QList<Mitschnitt> mitschnitte; // one or two, in the order sent
};

// The anonymous dialog that fetches a bank's parameter data without a login. An error while
// ending the dialog is dropped.
Frageergebnis frage(const QString& bankleitzahl, const QString& adresse, const QString& produktbezeichnung,
    const QString& produktversion, const Sitzung& sitzung = {});

} // namespace pq::FinTSTransport

namespace pq::FinTS {

// Whether an address the user types could be a FinTS address: empty (not known yet) or https
// with a host that has an inner dot. More lenient about case and blanks at the ends than sende.
bool adresseBrauchbar(const QString& adresse);

} // namespace pq::FinTS

#pragma once

#include "fints/message/FinTSNachricht.h"
#include "fints/message/FinTSTransport.h"
#include "support/FinTSTestdaten.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

// A bank that follows a script, for tests of the FinTS dialog: it stands behind the dialog's
// sender, opens each PIN/TAN message, checks what a real bank would refuse (echoed dialog id,
// message numbers, PIN and TAN in the signature closing, no TAN where none belongs) and what
// the script expects, records every request, and answers from the script.
namespace pq::test {

// Segments from wire text, e.g. "HIRMG:2:2+0010::Nachricht entgegengenommen.'HITAN:3:6:3+4++REF'".
QList<FinTS::Segment> segmente(const QString& draht);

// One request as the bank received it.
struct BankAnfrage
{
    FinTS::Nachricht nachricht; // read back from the wire bytes
    QString dialogID;
    int nachrichtennummer = 0;
    QString sicherheitsfunktion;
    QList<FinTS::Segment> segmente; // between the signature head and closing
    QString pin;
    std::optional<QString> tan;

    QStringList kennungen() const;
    // The first of the segments with that id, or nullptr.
    const FinTS::Segment* segment(const QString& kennung) const;
};

// One step of the script: what the bank expects of the next request and how it answers.
struct BankSchritt
{
    QString name; // names the step in failure messages
    // Compared segment by segment (ids, numbers, versions, elements); the product registration
    // and version in HKVVB are ignored, and a text equal to `SkriptBank::platzhalterDialogID`
    // stands for the id of the current dialog. Unset: not compared.
    std::optional<QList<FinTS::Segment>> erwartet;
    // Segments of `erwartet` with these ids are compared by id and position only: documents
    // the client writes itself (a pain.001 with its own message id and time stamp).
    QStringList nurKennung;
    // The segment ids the request must hold, in order. Unset: not checked.
    std::optional<QStringList> kennungen;
    std::optional<QString> sicherheitsfunktion;
    // The TAN the signature closing must carry; unset: it must carry none.
    std::optional<QString> tan;

    // The answer: these segments in an envelope with the dialog's id and message number …
    QList<FinTS::Segment> antwort;
    // … or a whole message as a bank sent it (its dialog id becomes the dialog's).
    std::optional<QByteArray> vollstaendig;
    // Instead of answering, the bank keeps silent until the job is stopped, and the request
    // ends as the transport ends it then.
    bool schweigen = false;
    // Instead of answering, the request fails with this.
    std::optional<FinTSTransport::Fehler> fehler;
    // Runs after the request has been recorded, before the answer (to request a stop, say).
    std::function<void()> danach;
};

// The steps of a transcript, one per request and its reply, in order (step n is the n-th
// request). Expected segments are the request's inner segments; full requests also give the
// security function and the TAN of their signature.
QList<BankSchritt> schritteAus(const QList<Aufzeichnung>& transkript);

class SkriptBank
{
public:
    using Versand = std::function<FinTSTransport::Sendeergebnis(
        const FinTS::Nachricht& nachricht, const QString& adresse, std::stop_token stopp)>;

    SkriptBank(QString pin, QList<BankSchritt> schritte);

    // The sender to give the dialog; the bank must outlive it.
    Versand versand();

    // Stands for the current dialog's id in expected segments.
    QString platzhalterDialogID = QStringLiteral("FAKEDIALOGIDabcdefghijklmnopqr");
    // The seconds each exchange took, as the capture reports them.
    double dauer = 0.25;

    QList<BankAnfrage> anfragen() const;
    // True when every step of the script has been used.
    bool fertig() const;

private:
    FinTSTransport::Sendeergebnis beantworte(
        const FinTS::Nachricht& nachricht, const QString& adresse, const std::stop_token& stopp);
    void pruefe(const BankSchritt& schritt, const BankAnfrage& anfrage, const QString& wo);

    mutable std::mutex m_mutex;
    QString m_pin;
    QList<BankSchritt> m_schritte;
    QList<BankAnfrage> m_anfragen;
    QString m_dialogID; // empty while no dialog is open
    int m_nachrichtennummer = 0;
    int m_dialoge = 0;
};

} // namespace pq::test

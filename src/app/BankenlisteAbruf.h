#pragma once

#include "model/Bankenliste.h"
#include "platform/Programmordner.h"
#include "platform/UserError.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <stop_token>
#include <variant>

namespace pq {

class UIState;

// Fetches the current bank list and its signature from the maker's web server on the
// user's request, checks them, stores an accepted list and makes the bank directory use it
// at once. The requests run on a worker thread; the outcome reaches the GUI thread.
namespace BankenlisteAbruf {

// https://pennyquill.de/wp-content/pennyquill/banken.json
QUrl quelle();
// `quelle` with ".sig" appended.
QUrl signaturquelle();

// A request that failed: transport errors and HTTP statuses other than 2xx and 404.
class Fehler : public UserErrorBase<Fehler>
{
public:
    // The HTTP status, 0 for a transport error.
    Fehler(QString text, int status = 0);
    int status() const noexcept { return m_status; }

private:
    int m_status;
};

// The outcomes of a download.
struct Aktualisiert
{
    Bankenliste::Kopf vorher;
    Bankenliste::Kopf nachher;
    bool operator==(const Aktualisiert&) const = default;
};
struct SchonAktuell
{
    Bankenliste::Kopf kopf; // the header of the list in use
    bool operator==(const SchonAktuell&) const = default;
};
struct NichtErreichbar
{
    QString meldung;
    bool operator==(const NichtErreichbar&) const = default;
};
struct Abgelehnt
{
    Bankenliste::Befund befund;
    bool operator==(const Abgelehnt&) const = default;
};
struct NichtGespeichert
{
    QString meldung;
    bool operator==(const NichtGespeichert&) const = default;
};
struct NichtsBereitgestellt
{
    bool operator==(const NichtsBereitgestellt&) const = default;
};
using Ergebnis
    = std::variant<Aktualisiert, SchonAktuell, NichtErreichbar, Abgelehnt, NichtGespeichert, NichtsBereitgestellt>;

// Where and how a download runs. The defaults are the program's; tests set their own server,
// key, folder, trusted test CA and a short time limit.
struct Umgebung
{
    QUrl von = quelle();
    QUrl signatur = signaturquelle();
    QString schluessel = Bankenliste::pruefschluessel();
    QString ordner = Programmordner::basis();
    std::chrono::milliseconds frist { std::chrono::seconds(20) }; // per request
    QList<QSslCertificate> zusaetzlicheStammzertifikate; // tests only; the system store is always trusted
};

// Fetches both files, checks and stores them, and reloads the bank directory. Blocks the
// calling thread (never call it on the GUI thread); a stop ends a pending request at once.
// Never throws: every failure is an outcome. Writes its steps to the log ("Bankliste").
Ergebnis aktualisieren(const Bankenliste::Kopf& vorhanden, const Umgebung& umgebung = {}, std::stop_token stopp = {});

// Shows an outcome to the user; the windows pass one that opens an alert with `titel`,
// `text` and the warning style when `istWarnung` holds.
using Melder = std::function<void(const Ergebnis&)>;

// On the GUI thread: starts a download unless one runs already (then it does nothing).
// While it runs, `melden`'s progress note reads "Hole die Bankdaten …"; at the end the note
// is cleared and `melde` receives the outcome, both on the GUI thread. The header in use is
// read from the shared bank directory on the worker.
void aktualisierungStarten(UIState* melden, Melder melde = {}, Umgebung umgebung = {});

// True while a download started by `aktualisierungStarten` runs (GUI thread).
bool laeuft();

QString titel(const Ergebnis& ergebnis);
QString text(const Ergebnis& ergebnis);
// True only for a refusal because of a forged signature or an unreadable list.
bool istWarnung(const Ergebnis& ergebnis);
// Why a list was refused; empty for the verdicts that are no refusal.
QString erklaerung(const Bankenliste::Befund& befund);
// "2026-11-17" becomes "17.11.2026"; any other text stays as it is.
QString lesbar(const QString& datum);

} // namespace BankenlisteAbruf
} // namespace pq

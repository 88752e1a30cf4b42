#pragma once

#include "fints/dialog/BankZugangSpeicher.h"
#include "fints/dialog/FinTSFreigabe.h"
#include "fints/dialog/FinTSSitzung.h"
#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"
#include "platform/Programmordner.h"
#include "platform/UserError.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSslCertificate>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace pq {

class Einstellungen;
class Protokoll;
class Schluesselbund;
class Uhr;

// The banking service between the windows and the FinTS dialog: every operation opens its
// own dialog for one job and drops it. All operations block the calling job thread (never the
// GUI thread) and end at once with Abgebrochen when the job's token is stopped: no request
// goes out and no question is asked after a stop.
namespace FinTSDienst {

class Fehler : public UserErrorBase<Fehler>
{
public:
    enum class Fall {
        keinZugang,
        keinePIN,
        nichtErteilbar,
        unvollstaendig,
        nichtImBestand,
        nichtEindeutig,
        nichtAenderbar,
        fremdesSchema,
        // The order cannot go as it is, which is known without the bank (the text says why).
        abgelehnt,
        // The order (or its TAN or approval) went out and no reply came: whether the bank
        // carries it out is unknown, so it must not be reported as failed.
        ausgangUnklar,
    };

    static Fehler keinZugang(QString name) { return { Fall::keinZugang, std::move(name) }; }
    static Fehler keinePIN(QString institut) { return { Fall::keinePIN, std::move(institut) }; }
    static Fehler nichtErteilbar(QString was) { return { Fall::nichtErteilbar, std::move(was) }; }
    static Fehler unvollstaendig(QString was) { return { Fall::unvollstaendig, std::move(was) }; }
    static Fehler nichtImBestand(QString empfaenger) { return { Fall::nichtImBestand, std::move(empfaenger) }; }
    static Fehler nichtEindeutig(QString empfaenger) { return { Fall::nichtEindeutig, std::move(empfaenger) }; }
    static Fehler nichtAenderbar(QString was) { return { Fall::nichtAenderbar, std::move(was) }; }
    static Fehler fremdesSchema(QString fassung) { return { Fall::fremdesSchema, std::move(fassung) }; }
    static Fehler abgelehnt(QString warum) { return { Fall::abgelehnt, std::move(warum) }; }
    static Fehler ausgangUnklar() { return { Fall::ausgangUnklar, {} }; }

    Fall fall() const noexcept { return m_fall; }
    // The name that went into the text; empty for ausgangUnklar.
    const QString& angabe() const noexcept { return m_angabe; }

private:
    // The text follows from the case and the name that goes into it.
    Fehler(Fall fall, QString angabe);

    Fall m_fall;
    QString m_angabe;
};

// What a dialog announces of the program (HKVVB): the FinTS product registration and the
// program version. The application passes its configuration.
struct Produkt
{
    QString bezeichnung;
    QString version = QStringLiteral("0");
};

// Where and how a job runs. Every null or empty member means the program's own; tests set
// their server's test CA, a short deadline, a clock that does not sleep, a keyring and
// settings of their own.
struct Umgebung
{
    // Trusted besides the system store (tests only).
    QList<QSslCertificate> zusaetzlicheStammzertifikate;
    // Of one request to the bank.
    std::chrono::milliseconds frist { std::chrono::seconds(30) };
    // Null: Uhr::system().
    Uhr* uhr = nullptr;
    // Null: Schluesselbund::system().
    Schluesselbund* schluesselbund = nullptr;
    // Null: Einstellungen::shared(). The parameter caches and each account's access.
    Einstellungen* einstellungen = nullptr;
    // Null: Protokoll::geteilt().
    Protokoll* buch = nullptr;
    // The program folder under which statements are filed; empty: Programmordner::basis().
    QString ordner;
    // "Now" for the start of postings, statement file names and the day of a dated order;
    // empty: the current time.
    std::function<QDateTime()> jetzt;
    // Empty: HTTPS through FinTSTransport::sende with the settings above. Tests may replace
    // the sender to watch or script the bytes.
    FinTSSitzung::Versand versand;
};

// Receives progress texts ("Hole Umsätze – Giro …"); called on the job thread.
using Fortschritt = std::function<void(const QString& text)>;
// Receives the id of the account whose work starts, and nothing after the last one.
using BeimKonto = std::function<void(const std::optional<QString>& kontoID)>;

// The outcome of a fetch of one bank's accounts.
struct Abruf
{
    // Changed copies of the accounts for which postings, holdings or a balance came, in call
    // order, each with `bankVorfaelle` set.
    QList<BankAccount> konten;
    // The orders held at the bank for the accounts in `auftraegeFuer`.
    QList<Zahlungsauftrag> auftraege;
    // Accounts whose held orders were read completely, also when the bank holds none.
    QSet<QString> auftraegeFuer;
    // Accounts whose posting list came incomplete (cut short, carried out only in part, with
    // documents or entries that could not be read): the postings it carries are new or known
    // ones, and a stored posting missing from it must stay (Kontenabgleich::Umfang::teilweise).
    QSet<QString> unvollstaendig;
    // Those of them whose list lacks pages or documents (a continuation page refused, lost or
    // left unfetched, a statement document unreadable). A list the bank carried out only in
    // part (3997) is not among them.
    QSet<QString> lueckenhaft;
    // Accounts whose own request failed while the dialogue went on (the bank refused it, or
    // what it sent could not be read), with the reason; what did come for them (a balance) is
    // in `konten`.
    QMap<QString, QString> fehlgeschlagen;
    // The error that ended the call before its end (no reply, a refused message or logon, a
    // cancellation) after some account was done: the result holds what came before it, and
    // `offen` the accounts it left unfinished, among them the one it hit (whose postings, when
    // a continuation page was lost, are in `konten`).
    std::exception_ptr abbruch;
    QSet<QString> offen;
    // Statements filed as new during this call.
    int neueAuszuege = 0;
    // Accounts whose statements were fetched and filed without error.
    int auszuegeGefragt = 0;

    bool operator==(const Abruf&) const = default;
};

// The bank's answer to an order.
struct Erteilt
{
    // Every return code of the bank's final reply.
    QList<FinTS::Rueckmeldung> meldungen;
    // The bank's id of a new, changed or deleted standing order; none for transfers.
    std::optional<QString> bankauftrag;

    // True when the bank answered "0010" or "0020".
    bool istAngenommen() const;
    bool operator==(const Erteilt&) const = default;
};

// A dialog for a bank that is not stored yet (the setup wizard drives it itself). Sends nothing.
std::shared_ptr<FinTSSitzung> neueSitzung(const QString& bankleitzahl, const QString& adresse,
    const QString& benutzerkennung, const QString& pin, std::shared_ptr<FinTSFreigabe> freigabe, const Produkt& produkt,
    const Umgebung& umgebung = {});

// Stores the finished access of the wizard: no customer id when it equals the user id, the
// PIN only with `pinSpeichern`. Throws BankZugangSpeicher::Fehler.
Bankzugang sichere(const QString& bankleitzahl, const QString& adresse, const std::optional<QString>& institut,
    const QString& benutzerkennung, const std::optional<QString>& kundenID, const QString& kundensystemID,
    const FinTS::TanVerfahren& verfahren, const std::optional<QString>& medium, const std::optional<QString>& pin,
    bool pinSpeichern, const Umgebung& umgebung = {});

// The settings key under which an account remembers the access (`Bankzugang::kennung`) it is
// fetched with.
QString zugangsschluessel(const QString& kontoID);
// The stored access of an account: the login it remembers under `zugangsschluessel`, whatever
// bank code the account carries; only an account that remembers none gets the first login of
// its bank code.
std::optional<Bankzugang> zugangFuer(const BankAccount& konto, const Umgebung& umgebung = {});

// Refreshes the accounts: postings (also those of an incomplete list, see
// `Abruf::unvollstaendig`), else holdings, the balance where nothing else brought a current one,
// PDF statements where asked for, and the orders held at the bank. One dialog per stored access
// (`zugangFuer`), so accounts of one login under several bank codes share it; an account given
// twice is fetched once. Files the statements and acknowledges exactly those now in the folder;
// remembers each account's login; stores nothing else.
// A request the bank refuses on its own segment, or whose data cannot be read, fails only itself
// (`Abruf::fehlgeschlagen`); any other error ends the call (`Abruf::abbruch`). It is thrown
// instead when nothing came before it: the logon's errors, FinTSFehler, transport errors and
// Abgebrochen.
Abruf abrufen(const QList<BankAccount>& konten, int seit, const Produkt& produkt,
    std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, const BeimKonto& beimKonto,
    std::stop_token stopp, const Umgebung& umgebung = {});

// Sends a transfer, a transfer between own accounts or a new standing order. Refuses
// foreign-currency transfers, direct debits, dated transfers and whatever
// Auftragspruefung::fehler finds (Fehler::abgelehnt) before the PIN is asked.
// Throws Fehler::ausgangUnklar when the order went out and its reply did not come.
// With `ende`, a request of the order that has gone out is broken off only by `ende`: a stop of
// `stopp` alone then lets its reply be read (an acceptance is returned, not lost) and ends the
// call before anything further goes out. Without it, `stopp` breaks such a request off too.
// The same holds for deleting and changing below.
Erteilt erteile(const Zahlungsauftrag& auftrag, const BankAccount& von, const Produkt& produkt,
    std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt, std::stop_token stopp,
    const Umgebung& umgebung = {}, std::optional<std::stop_token> ende = std::nullopt);
// Deletes a standing order held at the bank from `ab` on (none: at once).
Erteilt loesche(const Zahlungsauftrag& auftrag, const BankAccount& von, const std::optional<QDate>& ab,
    const Produkt& produkt, std::shared_ptr<FinTSFreigabe> freigabe, const Fortschritt& fortschritt,
    std::stop_token stopp, const Umgebung& umgebung = {}, std::optional<std::stop_token> ende = std::nullopt);
// Changes the standing order `bisher` into `neu` from `ab` on (none: at once).
Erteilt aendere(const Zahlungsauftrag& neu, const Zahlungsauftrag& bisher, const BankAccount& von,
    const std::optional<QDate>& ab, const Produkt& produkt, std::shared_ptr<FinTSFreigabe> freigabe,
    const Fortschritt& fortschritt, std::stop_token stopp, const Umgebung& umgebung = {},
    std::optional<std::stop_token> ende = std::nullopt);

// The order operations end their dialog in a job of its own that nobody waits for. At quit:
// stops those still running and waits at most `hoechstens` for them.
void beendeAbmeldungen(std::chrono::milliseconds hoechstens = std::chrono::seconds(2));
// Waits until no such logoff runs any more (tests).
void warteAufAbmeldungen();

} // namespace FinTSDienst
} // namespace pq

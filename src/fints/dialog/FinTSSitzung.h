#pragma once

#include "fints/dialog/FinTSFreigabe.h"
#include "fints/message/FinTSAntwort.h"
#include "fints/message/FinTSBankparameter.h"
#include "fints/message/FinTSBenutzerparameter.h"
#include "fints/message/FinTSBestaende.h"
#include "fints/message/FinTSDauerauftraege.h"
#include "fints/message/FinTSDialog.h"
#include "fints/message/FinTSFehler.h"
#include "fints/message/FinTSKontoauszuege.h"
#include "fints/message/FinTSKontobezug.h"
#include "fints/message/FinTSNamensabgleich.h"
#include "fints/message/FinTSSaldo.h"
#include "fints/message/FinTSTan.h"
#include "fints/message/FinTSTransport.h"
#include "fints/message/FinTSUmsaetze.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

namespace pq {

class Protokoll;
class Uhr;

// One FinTS 3.0 PIN/TAN dialog partner for one bank login: the dialog state between messages,
// logon and logoff, the discovery of TAN methods and media, the synchronisation of the customer
// system id, and the sending of any message with the TAN or app approval the bank asks for.
//
// A plain object driven by one job thread at a time (held by shared_ptr, so that a wizard keeps
// it across its steps and an order's logoff can outlive its job); concurrent use is a
// programming error that debug builds stop at. Every operation that reaches the bank or the
// user takes the job's stop token: a stop ends it with Abgebrochen, and nothing more is sent.
class FinTSSitzung
{
public:
    // Sends one message to the bank address and returns the reply (envelope in place) with
    // the capture for the log. Throws the transport's errors; a stop of the token must end a
    // pending request with FinTSTransport::Fehler::abgebrochen().
    using Versand = std::function<FinTSTransport::Sendeergebnis(
        const FinTS::Nachricht& nachricht, const QString& adresse, std::stop_token stopp)>;

    // What the dialog uses of its surroundings; each default is the program's.
    struct Umgebung
    {
        // Empty: FinTSTransport::sende with the job's token and the transport's 30 s deadline.
        Versand versand;
        // Null: Protokoll::geteilt().
        Protokoll* buch = nullptr;
        // Null: Uhr::system().
        Uhr* uhr = nullptr;
        // The security reference and signing time of each message; empty: random and now.
        std::function<int()> sicherheitsreferenz;
        std::function<QDateTime()> zeitpunkt;
    };

    // What a step on the first reply of `sende` wants sent before the approval goes on.
    struct Zwischenschritt
    {
        // Sent as a message of its own, without TAN; its reply decides how the approval goes on.
        QList<FinTS::Segment> eigeneNachricht;
        // Sent with the approval: after the HKTAN process 2 with the TAN. On the path of an
        // approval in the app they go in a message of their own before the polling.
        QList<FinTS::Segment> beiDerFreigabe;
        // A later reply the step obtained itself; its HITAN decides the approval.
        std::optional<FinTS::Antwort> antwort;
        // When not empty: sent as a new first message, these segments, then the HKTAN process 4
        // built for the same segment id, then `nachDemTanSegment`; its reply decides.
        QList<FinTS::Segment> neueErsteNachricht;
        QList<FinTS::Segment> nachDemTanSegment;
    };

    struct Sendeweise
    {
        // The id of the business segment that may need a TAN.
        std::optional<QString> segmentkennung;
        // A TAN medium name to send instead of the chosen one.
        std::optional<QString> tanMediumErsatz;
        // The message is a personal dialog initialisation: the HKTAN goes along regardless
        // of the bank parameter data, and a blocked access in the reply is refused.
        bool istAnmeldung = false;
        // Class-9 return codes throw FinTSFehler::abgewiesen.
        bool pruefeFehler = true;
        // Segments placed after the HKTAN of the first message.
        QList<FinTS::Segment> nachDemTanSegment;
        // Runs on the first reply before the approval; its errors pass through.
        std::function<Zwischenschritt(const FinTS::Antwort& antwort, std::stop_token stopp)> vorDerFreigabe;
    };

    // How the last request of this dialog ended, for telling "not sent" from "outcome unknown".
    enum class Versandstand {
        // Nothing went out (refused before sending, or stopped first).
        nichtGesendet,
        // The request went out and no reply was read: the bank may have acted on it.
        ohneAntwort,
        // A reply was read.
        beantwortet,
    };

    // The orders the bank holds for an account.
    struct Bestandsliste
    {
        QList<FinTS::Bestandsauftrag> auftraege;
        // False when a list was cut short (page limit, repeated continuation point), one of
        // the lists failed, or no list was asked for at all: orders missing here may still
        // exist at the bank.
        bool vollstaendig = true;
    };

    // The outcome of a standing-order order: every return code of the final reply, and the
    // bank's order id when it gave one.
    struct Dauerauftragsergebnis
    {
        QList<FinTS::Rueckmeldung> meldungen;
        std::optional<QString> kennung;
    };

    struct TanVerfahrenErgebnis
    {
        QList<FinTS::TanVerfahren> verfahren;
        QList<FinTS::Rueckmeldung> meldungen;
    };

    FinTSSitzung(const QString& bankleitzahl, QString adresse, const QString& produktbezeichnung,
        const QString& produktversion, FinTS::Zugang zugang, QString pin,
        std::shared_ptr<FinTSFreigabe> freigabe = nullptr);
    FinTSSitzung(const QString& bankleitzahl, QString adresse, const QString& produktbezeichnung,
        const QString& produktversion, FinTS::Zugang zugang, QString pin, std::shared_ptr<FinTSFreigabe> freigabe,
        Umgebung umgebung);

    // Wipes the PIN and the TANs typed in this dialog.
    ~FinTSSitzung();

    FinTSSitzung(const FinTSSitzung&) = delete;
    FinTSSitzung& operator=(const FinTSSitzung&) = delete;

    const QString& adresse() const { return m_adresse; }
    const FinTS::Dialogstand& stand() const { return m_stand; }
    const FinTS::Zugang& zugang() const { return m_zugang; }
    const FinTS::Bankparameter& bankparameter() const { return m_bankparameter; }
    const FinTS::Benutzerparameter& benutzer() const { return m_benutzer; }
    bool angemeldet() const { return m_angemeldet; }
    const std::optional<FinTS::TanVerfahren>& verfahren() const { return m_verfahren; }
    Versandstand letzterVersand() const { return m_letzterVersand; }
    // While set, a request that has gone out is broken off only by `ende`: a stop of the
    // call's own token lets its reply be read and takes effect before the next request or
    // wait. For an order, whose reply must not be lost to a stop that only means "no further";
    // unset again (nullopt) once the order's requests are done.
    void setzeVersandende(std::optional<std::stop_token> ende) { m_versandende = std::move(ende); }
    // The HKTAN version of the last successful logon; none before one, or for the one-step method.
    std::optional<int> anmeldungTanFassung() const { return m_anmeldungTanFassung; }

    void waehle(const FinTS::TanVerfahren& verfahren, const std::optional<QString>& medium = std::nullopt);
    void waehleRoh(
        const QString& sicherheitsfunktion, const std::optional<QString>& medium, std::optional<int> fassung);
    void setzeKundensystemID(const QString& kundensystemID);
    QString kundensystemID() const { return m_zugang.kundensystemID; }

    // Views of the bank parameter data.
    std::optional<FinTS::Lastschriftfristen> lastschriftfristen() const;
    std::optional<FinTS::Sammellastschriftparameter> sammellastschrift() const;
    std::optional<QString> sepaDescriptor() const;
    std::optional<QString> sepaDescriptorLastschrift() const;
    std::optional<FinTS::Dauerauftragsloeschung> dauerauftragsloeschung() const;
    std::optional<FinTS::Dauerauftragsparameter> dauerauftragsparameter() const;
    std::optional<FinTS::Dauerauftragsaenderung> dauerauftragsaenderung() const;

    // A one-step dialog that learns the TAN methods the bank allows this user.
    TanVerfahrenErgebnis ermittleTanVerfahren(std::stop_token stopp);
    // A dialog that fetches the list of TAN media.
    QList<FinTS::TanMedium> ermittleTanMedien(std::stop_token stopp);
    // A dialog that obtains a new customer system id; "0" when the bank needs none.
    QString synchronisiere(std::stop_token stopp);
    // The personal dialog initialisation with the chosen TAN method.
    void anmelden(bool mitSynchronisierung, std::stop_token stopp);
    // Ends the dialog when one is open; never fails. After a stop nothing is sent.
    void abmelden(std::stop_token stopp = {});

    // Sends business segments with the HKTAN and the approval the bank asks for, and returns
    // the reply of the last message sent.
    FinTS::Antwort sende(const QList<FinTS::Segment>& segmente, const Sendeweise& weise, std::stop_token stopp);

    // ---- business operations of a logged-on dialog ----
    // Each refuses with FinTSFehler::nichtAngemeldet outside a logged-on dialog and with
    // FinTSFehler::nichtAngeboten for what the bank or the account's user parameter data
    // exclude, before anything is sent. A stop ends each with Abgebrochen.

    // The days the bank keeps statements (the larger of camt and MT940); none when unknown.
    std::optional<int> speicherzeitraum() const;
    // The postings of an account, camt when possible, else MT940, across continuation pages.
    // `vollstaendig` of the result is false when the bank had more pages than were fetched.
    FinTS::Umsatzantwort umsaetze(
        const FinTS::Kontobezug& konto, std::optional<QDate> seit, std::optional<QDate> bis, std::stop_token stopp);
    FinTS::Kontosaldo saldo(const FinTS::Kontobezug& konto, std::stop_token stopp);
    // The securities holdings as MT535 text.
    QString depot(const FinTS::Kontobezug& konto, std::stop_token stopp);

    // A SEPA credit transfer (with the payee name check where the bank runs it) and a SEPA
    // direct debit; `fassung` is the descriptor of the pain document, none: the bank's best.
    // Returns every return code of the final reply.
    QList<FinTS::Rueckmeldung> ueberweise(const FinTS::Kontobezug& von, const QByteArray& pain,
        const std::optional<QString>& fassung, std::stop_token stopp);
    QList<FinTS::Rueckmeldung> ziehEin(const FinTS::Kontobezug& von, const QByteArray& pain,
        const std::optional<QString>& fassung, std::stop_token stopp);

    // Standing orders at the bank.
    Dauerauftragsergebnis richteDauerauftragEin(const FinTS::Kontobezug& von, const QByteArray& pain,
        const std::optional<QString>& fassung, const QDate& beginn, FinTS::Zeiteinheit zeiteinheit, int turnus,
        int ausfuehrungstag, const std::optional<QDate>& ende, std::stop_token stopp);
    // The standing orders among the held orders.
    Bestandsliste liegendeDaueraufraege(const FinTS::Kontobezug& konto, std::stop_token stopp);
    QList<FinTS::Rueckmeldung> loescheDauerauftrag(const FinTS::Bestandsauftrag& auftrag, const FinTS::Kontobezug& von,
        const std::optional<QDate>& ab, std::stop_token stopp);
    Dauerauftragsergebnis aendereDauerauftrag(const FinTS::Bestandsauftrag& auftrag, const FinTS::Kontobezug& von,
        const QByteArray& pain, const QDate& beginn, FinTS::Zeiteinheit zeiteinheit, int turnus, int ausfuehrungstag,
        const std::optional<QDate>& ende, const std::optional<QDate>& ab, std::stop_token stopp);

    // The electronic statements (PDF) ready for the account; none acknowledged. The bank hands
    // each out once, so the caller files them first and then acknowledges each with `quittiere`.
    QList<FinTS::Kontoauszug> kontoauszuege(const FinTS::Kontobezug& konto, std::stop_token stopp);
    // Acknowledges one statement's receipt when the bank asks for receipts and the statement
    // carries a code. A failure is only logged; returns true when the bank took the receipt
    // without an error code. A stop still ends it with Abgebrochen.
    bool quittiere(const FinTS::Kontoauszug& auszug, std::stop_token stopp);
    // The standing orders (HKCDB) and scheduled transfers (HKCSB) the bank holds. A failed list
    // is logged and marks the result incomplete; when every offered list fails, the first
    // error is thrown.
    Bestandsliste bestaende(const FinTS::Kontobezug& konto, std::stop_token stopp);

    // The HKTAN version to send.
    int tanVersion() const;
    // The account reference as the bank wants it (with or without the national parts).
    FinTS::Kontobezug angepasst(FinTS::Kontobezug konto) const;

    // True when the error is the bank's refusal of the HKTAN version (9110 naming HKTAN).
    static bool lagAmTanSegment(const FinTSFehler& fehler);

private:
    class Benutzung;

    // The payee name check around one order segment.
    FinTS::Antwort mitNamensabgleich(const FinTS::Segment& auftrag, const QString& kennung, std::stop_token stopp);
    Zwischenschritt namensabgleichFuehren(
        const FinTS::Antwort& antwort, int version, const FinTS::Segment& auftrag, std::stop_token stopp);
    // Polls while the check is pending; the reply of the last poll that carried "3091" goes to
    // `ohneBestaetigung`.
    FinTS::Namensabgleich nachfragen(FinTS::Namensabgleich abgleich, int version, std::optional<QString> aufsetzpunkt,
        std::optional<FinTS::Antwort>& ohneBestaetigung, std::stop_token stopp);
    // Asks the user about a result that is not a full match; throws when it is not confirmed.
    void lassBestaetigen(const FinTS::Namensabgleich& abgleich, std::stop_token stopp);
    FinTS::Antwort sendeAuftrag(const FinTS::Segment& segment, const QString& kennung, std::stop_token stopp);
    void pruefeAngemeldet() const;
    // The newest version the bank parameter data list for a segment id.
    std::optional<int> neuesteVersion(const QString& kennung) const;
    // A list is fetched with the first request and at most this many follow-ups.
    static constexpr int hoechstensFolgeseiten = 19;
    QDate heute() const;

    FinTS::Antwort verschicke(const QList<FinTS::Segment>& segmente, const std::optional<QString>& tan,
        bool pruefeFehler, std::stop_token stopp);
    // The refusal of the last message sent, each code with the segment it refers to.
    FinTSFehler abweisung(const FinTS::Antwort& antwort) const;
    FinTS::Antwort warteAufEntkoppelteFreigabe(
        const FinTS::TanAufforderung& aufforderung, bool pruefeFehler, std::stop_token stopp);
    FinTS::Antwort gibTanEin(const FinTS::TanAufforderung& aufforderung, const QList<FinTS::Segment>& beiDerFreigabe,
        bool pruefeFehler, std::stop_token stopp);
    std::optional<FinTS::Segment> tanSegment(const std::optional<QString>& segmentkennung,
        const std::optional<QString>& mediumErsatz, bool istAnmeldung) const;
    int andereTanFassung(int fassung) const { return fassung == 7 ? 6 : 7; }
    QList<FinTS::Segment> anmeldesegmente(bool mitSynchronisierung) const;
    void neuerDialog();
    void beendeDialog(std::stop_token stopp);
    void uebernimmKundensystemID();

    void uebernimm(const FinTS::Antwort& antwort);
    void notiereKonten(const FinTS::Benutzerparameter& benutzer);
    void notiere(const QString& zeile);
    void schreibe(const FinTSTransport::Mitschnitt& mitschnitt);
    void notiereRueckmeldungen(const FinTS::Antwort& antwort);
    // The PIN and every TAN sent in this dialog, kept out of every log line.
    QStringList geheimnisse() const;
    // Wire text with those replaced, binary blocks searched too.
    QString ohneGeheimnisse(const QString& draht) const;

    QString m_adresse;
    QString m_pin;
    std::shared_ptr<FinTSFreigabe> m_freigabe;
    Umgebung m_umgebung;
    FinTS::Dialogstand m_stand;
    FinTS::Zugang m_zugang;
    FinTS::Bankparameter m_bankparameter;
    FinTS::Benutzerparameter m_benutzer;
    bool m_angemeldet = false;
    std::optional<FinTS::TanVerfahren> m_verfahren;
    std::optional<int> m_tanFassungVorgabe;
    // Set when a logon repeat chose the version: it then wins over the method's version.
    bool m_vorgabeGiltVorVerfahren = false;
    // The HKTAN version of the last first message that carried one.
    std::optional<int> m_gesendeteTanFassung;
    std::optional<int> m_anmeldungTanFassung;
    Versandstand m_letzterVersand = Versandstand::nichtGesendet;
    // The segment ids of the last message sent, by their number in it.
    QMap<int, QString> m_gesendet;
    std::optional<std::stop_token> m_versandende;
    // Every TAN typed in this dialog, kept only to keep them out of the log.
    QStringList m_tans;
    // The debug guard against use from two threads at once.
    std::atomic<std::thread::id> m_benutzendesThread {};
    int m_benutzungstiefe = 0;
};

} // namespace pq

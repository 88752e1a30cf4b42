#pragma once

#include "app/BankEinrichtung.h"
#include "app/Bankaktionen.h"
#include "app/Bankdienst.h"
#include "app/PayPalDienst.h"
#include "model/BankAccount.h"
#include "model/Zahlungsauftrag.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace pq {

class AccountStore;
class Einstellungen;
class Schluesselbund;
class TanCoordinator;

// The main window's bank actions without widgets: the fetch of a list of accounts (PayPal first,
// then the banks one login after another) and sending, deleting and changing orders at the
// bank. Each action runs its service calls on worker threads; progress and results come back
// queued to the GUI thread, tagged with the action's run number, and whatever arrives from an
// ended run is dropped. `abrufHinweis` is the progress text and the busy flag at once.
// The window learns of outcomes through the signals; it shows the notices and the question.
// The program makes one and hands it, as its Bankaktionen, to whatever reaches the bank.
class AbrufSteuerung : public QObject, public Bankaktionen
{
    Q_OBJECT

public:
    struct Dienste
    {
        std::shared_ptr<Bankdienst> bank;
        std::shared_ptr<PayPalDienst> paypal;
        Schluesselbund* schluesselbund = nullptr; // the system's when null
        Einstellungen* einstellungen = nullptr; // the shared settings when null
        std::function<QDateTime()> jetzt; // the current time when empty
    };

    // The counters of one bank run and the summary made of them.
    struct Bankzaehler
    {
        int neueUmsaetze = 0;
        int bestaetigteUmsaetze = 0;
        int wertpapiere = 0;
        int auftraege = 0;
        int neueAuszuege = 0;
        int auszuegeGefragt = 0;
    };
    // The parts of the summary that hold, in their order ("12 neue Umsätze, 3 bestätigt", …).
    static QStringList teile(const Bankzaehler& zaehler);
    // The notice that ends a bank run that was not cancelled: title and text.
    static std::pair<QString, QString> zusammenfassung(
        const Bankzaehler& zaehler, const QStringList& ohneZugang, const QStringList& fehler);
    // The settings key that marks an order whose sending ended without a clear answer.
    static QString unklarSchluessel(const QString& auftragID);

    AccountStore& store() const { return m_store; }
    TanCoordinator& tan() const override { return m_tan; }

    AbrufSteuerung(AccountStore& store, TanCoordinator& tan, Dienste dienste, QObject* parent = nullptr);
    ~AbrufSteuerung() override;

    const std::optional<QString>& abrufHinweis() const { return m_abrufHinweis; }
    bool beschaeftigt() const { return m_abrufHinweis.has_value(); }
    const std::optional<QString>& kontoImAbruf() const { return m_kontoImAbruf; }
    // The accounts whose last fetch in this session brought no new posting, each with the
    // `lastUpdate` that fetch left; a later fetch that brings postings takes the account out.
    const QHash<QString, QDateTime>& ohneNeues() const { return m_ohneNeues; }
    // Counts the runs; a report tagged with an older number is dropped.
    int lauf() const { return m_lauf; }

    // Puts other services in place (tests); only while nothing runs.
    void setzeDienste(Dienste dienste);

    // While a fetch or an order runs: tells the user to wait and returns true.
    bool weigere() override;

    // Fetches the given accounts; does nothing while a fetch or an order runs.
    void aktualisiere(const QList<BankAccount>& konten) override;
    void erteile(const Zahlungsauftrag& auftrag) override;
    void loescheBeiDerBank(const Zahlungsauftrag& auftrag) override;
    void aendereBeiDerBank(const Zahlungsauftrag& auftrag) override;
    // The own fetchable accounts an order touches: the debited one, then a different credited one.
    QList<BankAccount> betroffeneKonten(const Zahlungsauftrag& auftrag, const BankAccount& belastet) const;
    // Stores the wizard's new accounts in their group and fetches them, or says that none is new.
    void uebernehme(const BankEinrichtung& einrichtung) override;

    // An order marked as of unknown outcome that waits for the user's decision to send it again.
    const std::optional<Zahlungsauftrag>& nochmalSenden() const { return m_nochmalSenden; }
    void sendeTrotzdem();
    void sendeNicht();

    // Ends the running action at once (the database is being locked): stops its job, closes the
    // prompt and clears the busy flag; what the job still reports changes nothing. The notice
    // "Beim Sperren abgebrochen" says what was cut short. While the database is locked every
    // action above refuses.
    // An order is the exception: its job is stopped before it sends anything further, but a
    // request already out is read to the bank's answer, and the action stays busy until then.
    // What the order brought is kept while the database is locked and recorded once it is
    // unlocked again, with its notice; a quit before that leaves the order's unclear mark.
    void halteAn();

Q_SIGNALS:
    void abrufHinweisChanged();
    void kontoImAbrufChanged();
    // `warnung`: something went wrong that the user should see to. `hinten`: the notice of an
    // outcome recorded after unlocking, which waits behind the notices on show rather than
    // replacing them.
    void hinweis(const QString& titel, const QString& text, bool warnung, bool hinten = false);
    void ohneNeuesChanged();
    void nachAbrufGesetzt(const QList<BankAccount>& konten);
    void paypalZugangGewuenscht(const BankAccount& konto);
    void nochmalSendenChanged();

private:
    struct PayPalLauf;
    struct Banklauf;
    enum class Vorgang { senden, loeschen, aendern };

    // `paypal` is the notice of a PayPal run just before (empty without one): a notice of this
    // run that ends at once keeps it.
    // `fehler` are the PayPal run's error lines, kept for this run's notice.
    void rufeBankenAb(const QList<BankAccount>& konten, const QStringList& uebersprungen, const QStringList& vermerke,
        const QStringList& fehler = {}, const QString& paypal = {});
    void naechstesPayPalKonto(std::shared_ptr<PayPalLauf> lauf);
    void beendePayPal(std::shared_ptr<PayPalLauf> lauf);
    void naechsteBank(std::shared_ptr<Banklauf> lauf);
    void uebernimmBank(std::shared_ptr<Banklauf> lauf, FinTSDienst::Abruf abruf, int konto);
    // Leaves each account's outcome of the bank just taken over on it, then goes on.
    void vermerkeBank(std::shared_ptr<Banklauf> lauf, const FinTSDienst::Abruf& abruf);
    void beendeBanken(std::shared_ptr<Banklauf> lauf);
    // One fetch error to set: a text, or none to clear, its accounts, and whether their
    // balance came with the failed fetch all the same.
    struct Fehlervermerk
    {
        std::optional<QString> text;
        QStringList fuer;
        bool saldoAktuell = false;
    };
    // Sets the fetch errors one entry after the other, then runs `danach`, all while run
    // `lauf` goes on.
    void setzeAbrufFehler(int lauf, QList<Fehlervermerk> reihe, std::function<void()> danach);
    void sende(const Zahlungsauftrag& auftrag, const BankAccount& konto);
    void starteAuftrag(Vorgang vorgang, const Zahlungsauftrag& auftrag, const std::optional<Zahlungsauftrag>& bisher,
        const BankAccount& konto);
    // How an order's job ended; kept while the database is locked.
    struct Auftragsausgang
    {
        Vorgang vorgang = Vorgang::senden;
        Zahlungsauftrag auftrag;
        BankAccount konto;
        std::optional<FinTSDienst::Erteilt> antwort;
        std::exception_ptr fehler;
        bool abgebrochen = false;
        // A lock came while the job ran (and stopped it where it had not sent the order yet).
        bool beimSperren = false;
    };
    // Records the outcome in the store and tells the user; only while the database is open.
    // `nachgetragen`: recorded after unlocking; its notice waits behind those on show.
    void werteAus(const Auftragsausgang& ausgang, bool nachgetragen);
    // Keeps an outcome while the database is locked, and records those kept once it has been
    // unlocked again.
    void halte(Auftragsausgang ausgang);
    void zeichneGehalteneAuf();
    void entferneMarke(const QString& auftragID);
    int beginne(const QString& text);
    bool gesperrt() const;
    bool aktuell(int lauf) const { return lauf == m_lauf && m_aktiv; }
    void beende();
    void setzeAbrufHinweis(const std::optional<QString>& text);
    void setzeKontoImAbruf(const std::optional<QString>& id);
    void melde(const QString& titel, const QString& text, bool warnung = false)
    {
        Q_EMIT hinweis(titel, text, warnung);
    }
    // Notes what the fetch just taken over brought the account.
    void vermerkeAusgang(const QString& kontoID, int neueUmsaetze);
    std::optional<BankAccount> konto(const QString& id) const;
    std::optional<BankAccount> belastetesKonto(const Zahlungsauftrag& auftrag);
    QString gruppeVon(const QString& kontoID) const;
    QDateTime jetzt() const;
    Einstellungen& einstellungen() const;
    Schluesselbund& schluesselbund() const;
    // Runs `arbeit` on a worker thread that stops with the run; `fertig` gets its outcome queued.
    template <class T, class F, class G> void starte(F arbeit, G fertig);
    // Posts a report from a worker thread; it takes effect only while run `lauf` is running.
    void berichte(int lauf, std::function<void()> wirkung);

    AccountStore& m_store;
    TanCoordinator& m_tan;
    Dienste m_dienste;
    std::optional<QString> m_abrufHinweis;
    std::optional<QString> m_kontoImAbruf;
    QHash<QString, QDateTime> m_ohneNeues;
    std::optional<Zahlungsauftrag> m_nochmalSenden;
    // What a lock cuts short of the running action, for the notice.
    QString m_beimSperren;
    int m_lauf = 0;
    bool m_aktiv = false;
    // Stops the running action's jobs: the prompt's cancel and a lock request it.
    std::stop_source m_stopp;
    // The running action is an order.
    bool m_auftragLaeuft = false;
    // A lock came while the order ran: its job winds down, its progress texts are not shown.
    bool m_auftragUeberSperre = false;
    // Outcomes of orders that came, or whose store change was not yet written, while locked.
    QList<Auftragsausgang> m_gehalten;
    // Last member: the jobs stop and join before anything they report to goes.
    struct Auftrag
    {
        std::shared_ptr<void> halter;
        std::function<bool()> fertig;
    };
    std::vector<Auftrag> m_auftraege;
};

} // namespace pq

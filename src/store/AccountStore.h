#pragma once

#include "model/AccountGroup.h"
#include "model/BankAccount.h"
#include "model/Category.h"
#include "model/Database.h"
#include "model/Empfaenger.h"
#include "model/Kontenabgleich.h"
#include "model/Kontoeinstellungen.h"
#include "model/MoneyMoneyUebernahme.h"
#include "model/Posting.h"
#include "model/Umsatzfilter.h"
#include "model/Vorlage.h"
#include "model/Vorlagenordner.h"
#include "model/Zahlungsauftrag.h"
#include "platform/Einstellungsschluessel.h"
#include "store/Datenbankort.h"
#include "store/EncryptedStore.h"
#include "store/SpeicherSchlange.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace pq {

class Einstellungen;
class Schluesselbund;

// The one owner of the open database: the account tree, categories, orders, payees,
// templates and the data key. Every window reads it and every change goes through it.
// Lives on the GUI thread; its fields notify only on a real change. The tree and the lists
// are read through their getters and change signals; they are no Qt properties, since the
// recursive account tree cannot be a meta type.
//
// Key derivation, decryption and every file step run on the save queue's thread; the
// operations return futures that finish on the GUI thread once the store's fields reflect
// the outcome. Writes are queued in order and each writes the whole file from a snapshot
// taken when the save was asked for.
class AccountStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(std::optional<QString> speicherfehler READ speicherfehler NOTIFY speicherfehlerChanged)
    Q_PROPERTY(bool showingSampleData READ showingSampleData NOTIFY showingSampleDataChanged)
    Q_PROPERTY(bool datenbankOffen READ datenbankOffen NOTIFY keyChanged)
    Q_PROPERTY(QString datenbankDatei READ datenbankDatei NOTIFY storeChanged)

public:
    enum class Phase { starting, needsSetup, locked, unlocking, unlocked };
    Q_ENUM(Phase)

    enum class Speicherart { aenderung, nebenbei };

    // The outcome of starting over.
    struct Neuanfang
    {
        enum class Art { fertig, fehler };
        Art art = Art::fertig;
        std::optional<QString> ordner; // fertig: the folder the old database was put into
        QString text; // fehler

        bool operator==(const Neuanfang&) const = default;
        static Neuanfang fertig(std::optional<QString> ordner) { return { Art::fertig, std::move(ordner), {} }; }
        static Neuanfang fehler(QString text) { return { Art::fehler, std::nullopt, std::move(text) }; }
    };

    // The outcome of resetting the open database.
    struct Ruecksetzung
    {
        enum class Art { fertig, fehler, falschesPasswort };
        Art art = Art::fertig;
        std::optional<QString> sicherung; // fertig: the safety copy
        QString text; // fehler

        bool operator==(const Ruecksetzung&) const = default;
        static Ruecksetzung fertig(std::optional<QString> sicherung)
        {
            return { Art::fertig, std::move(sicherung), {} };
        }
        static Ruecksetzung fehler(QString text) { return { Art::fehler, std::nullopt, std::move(text) }; }
        static Ruecksetzung falschesPasswort() { return { Art::falschesPasswort, std::nullopt, {} }; }
    };

    static QString beispieldatenSchluessel() { return Einstellungsschluessel::beispieldatenZeigen(); }
    // How long quitting waits for queued writes before it gives up on them.
    static constexpr int wartezeitBeimBeenden = 30'000; // milliseconds

    // The database file at its current place, per `einstellungen` (which must outlive the store).
    explicit AccountStore(QObject* parent = nullptr);
    explicit AccountStore(Einstellungen& einstellungen, QObject* parent = nullptr);
    ~AccountStore() override;

    // Observed fields.
    Phase phase() const { return m_phase; }
    const AccountGroup& root() const { return m_root; }
    const QList<Category>& categories() const { return m_categories; }
    const QList<Zahlungsauftrag>& auftraege() const { return m_auftraege; }
    const QList<Empfaenger>& empfaenger() const { return m_empfaenger; }
    const QList<Vorlage>& vorlagen() const { return m_vorlagen; }
    const QList<Vorlagenordner>& vorlagenordner() const { return m_vorlagenordner; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    // The failure of the latest write while it is the latest outcome; cleared by the next
    // successful write. Unlike `errorMessage` it survives unlocking and locking, so the
    // main window can warn that changes have not reached the disk.
    const std::optional<QString>& speicherfehler() const { return m_speicherfehler; }
    bool showingSampleData() const { return m_showingSampleData; }
    bool datenbankOffen() const { return m_key.has_value(); }
    const std::optional<Datenbankort::Sperre>& fremdeSperre() const { return m_fremdeSperre; }
    const QUuid& laufKennung() const { return m_laufKennung; }

    // Derived on every read.
    QList<BankAccount> accounts() const { return m_root.allAccounts(); }
    // The account's postings as the open prepared them for its posting list (ordered, split
    // into days) on the queue's thread, while they are still the account's very list in
    // `zone`; otherwise none, and the caller prepares them itself.
    std::shared_ptr<const Umsatzfilter> vorbereiteteUmsaetze(const BankAccount& konto, const QTimeZone& zone) const;
    // BankAccount::hasNewPostings, answered from the prepared postings where there are any.
    bool hatNeueUmsaetze(const BankAccount& konto) const;
    QList<Zahlungsauftrag> ausgangskorb() const;
    QList<Zahlungsauftrag> daueraufraege() const;
    QString datenbankDatei() const { return m_store.url(); }
    QString datenbankOrdner() const;
    QStringList sicherungen() const;

    // Life cycle. A future finishes on the GUI thread once the outcome is in the fields.
    QFuture<void> start();
    QFuture<void> unlockWithTouchID(bool silentIfMissing);
    QFuture<void> unlockWithPassword(const QString& password);
    QFuture<void> createDatabase(const QString& password, bool useTouchID, bool mitKategorien);
    QFuture<Neuanfang> fangeNeuAn();
    void lock();
    // Absent on success, else the message.
    QFuture<std::optional<QString>> verschiebeDatenbank(const QString& nach);
    QFuture<std::optional<QString>> datenbankZurueckAnStandardort();
    QFuture<std::optional<QString>> hole(const QString& sicherung);
    QFuture<Ruecksetzung> setzeZurueck(const QString& passwort, bool mitKategorien);
    // Waits for the queued writes (at most `wartezeitBeimBeenden`) and removes this run's
    // lock file when the application quits.
    void gibSperreFreiBeimBeenden();

    // Re-wraps the data key under the new password. Fails with the error of the file
    // (a wrong old password: StoreError wrongPassword); the file keeps the old password then.
    QFuture<void> changePassword(const QString& from, const QString& to);
    // Throws StoreError noDatabase without an open database, else the keychain's error.
    void enableTouchID();
    void disableTouchID();
    void beispieldatenPruefen();

    // Saving and the mutations of single accounts and groups. Each future finishes after
    // its own write has ended.
    QFuture<void> save(Speicherart art);
    QFuture<void> updateAccount(const BankAccount& konto);
    QFuture<void> deletePostings(const QString& from);
    QFuture<void> markSeen(const QString& kontoID);
    // Sets the fetch error of the accounts `fuer` (none: clears it); `saldoAktuell`: their
    // balance came with the fetch that failed, so it is not the one of the fetch before.
    QFuture<void> setzeAbrufFehler(
        const std::optional<QString>& text, const QStringList& fuer, bool saldoAktuell = false);
    // A fetch that succeeded but brought nothing for these accounts still fetched them: their
    // `lastUpdate` becomes `am` unless it is already as late. Saves only when one changed.
    QFuture<void> vermerkeAbruf(const QDateTime& am, const QStringList& fuer);
    QFuture<void> updateGroup(const AccountGroup& gruppe);
    // The account editor's fields applied to the account as it is stored now, so a fetch merged
    // while the editor was open keeps what it brought; an account that is gone changes nothing.
    QFuture<void> updateAccountSettings(const QString& kontoID, const Kontoeinstellungen& einstellungen);

    // The keychain that holds the accounts' PayPal credentials (the system's by default);
    // it must outlive the store.
    void verwendeSchluesselbund(Schluesselbund& schluesselbund) { m_schluesselbund = &schluesselbund; }

    // Merging a fetch. Accounts the tree holds are replaced by their merged state wherever
    // they sit; new ones go into the direct sub-group of the root named `gruppenname`, made
    // with an id no other group holds when missing. The accounts in `teilweise` brought an
    // incomplete posting list, those in `lueckenhaft` one with pages missing: their stored
    // postings the list lacks are kept (Kontenabgleich::Umfang::teilweise and ::lueckenhaft).
    QFuture<Kontenabgleich::Bericht> uebernehme(const QList<BankAccount>& abruf, const QString& gruppenname,
        const QSet<QString>& teilweise = {}, const QSet<QString>& lueckenhaft = {});
    // Replaces the orders at the bank of the accounts `fuer`; the number of orders reported.
    QFuture<int> uebernehme(const QList<Zahlungsauftrag>& bankauftraege, const QSet<QString>& fuer);

    // The account tree. Adding one account whose id the tree holds already is refused (a
    // twin would make every later change by id hit both): the result is the message then.
    QFuture<std::optional<QString>> lege(const BankAccount& konto, const QString& in = QStringLiteral("Eigene Konten"));
    // Adds the accounts whose id the tree does not hold yet (each id once); their number.
    QFuture<int> lege(const QList<BankAccount>& konten, const QString& in);
    // Ids are taken by value here: a caller may pass one that lives in the tree being changed.
    QFuture<bool> verschiebe(QString konto, QString nachGruppe);
    // Removes the account with its postings and its PayPal credentials.
    QFuture<void> entferneKonto(QString konto);
    // A group that would sit deeper than the store nests groups is refused: the result is
    // the message then.
    QFuture<std::optional<QString>> legeGruppe(const QString& name, const std::optional<QString>& in);
    // Removes the group with its subtree, its accounts and their PayPal credentials.
    QFuture<void> entferneGruppe(QString gruppe);
    QFuture<void> verschiebeGruppe(QString gruppe, AccountGroup::Richtung richtung);
    QFuture<void> verschiebeKonto(QString konto, AccountGroup::Richtung richtung);

    // Hand-kept postings of offline accounts; accounts fetched from a bank are not touched.
    QFuture<void> erfasse(const Posting& umsatz, const QString& auf);
    QFuture<void> aendere(const Posting& umsatz, const QString& auf);
    QFuture<void> entferneUmsatz(QString umsatz, QString von);

    // The payee book.
    QFuture<void> setze(const Empfaenger& eintrag);
    QFuture<void> loesche(const QSet<QString>& empfaenger);
    // Completes the payee book from every posting; the number of entries added.
    QFuture<int> empfaengerAusUmsaetzen();

    // Categories and their rules.
    std::optional<Category> category(const std::optional<QString>& id) const;
    int postingCount(const QString& categoryID) const;
    QFuture<void> addCategory(const QString& name, const QString& colorName);
    QFuture<void> updateCategory(const Category& kategorie);
    // Removes the category and takes it off every posting that carries it.
    QFuture<void> deleteCategory(QString id);
    QFuture<void> assign(std::optional<QString> categoryID, QString to);
    // Categorises the postings without a category by the rules; the number categorised.
    QFuture<int> applyRules();

    // Imports postings read from a file into the account `into`, or into `neuesKonto` (built
    // by the caller with the postings), which goes into a group of its own; a new account
    // whose id the tree holds already is merged into that account instead. The number of
    // postings taken in.
    QFuture<int> importPostings(const QList<Posting>& umsaetze, const std::optional<QString>& into,
        const std::optional<BankAccount>& neuesKonto, const QList<Category>& neueKategorien,
        const std::optional<Decimal>& kontostand);

    // What a take-over from MoneyMoney brought in.
    struct Uebernommen
    {
        int umsaetze = 0; // postings taken in
        int konten = 0; // accounts made

        bool operator==(const Uebernommen&) const = default;
    };
    // Takes accounts over from MoneyMoney: into the named existing accounts, or as new offline
    // accounts in the groups of their paths. A new account whose id the tree holds already
    // (a second take-over) is merged into that account.
    QFuture<Uebernommen> uebernimmAusMoneyMoney(
        const QList<MoneyMoneyUebernahme>& eintraege, const QList<Category>& neueKategorien);

    // The outbox. An order goes in at the front; one of the same id already in the list is
    // taken out, so that no order can stand (and be sent) twice.
    QFuture<void> legeInAusgangskorb(const Zahlungsauftrag& auftrag);
    // Replaces the order of that id in place, or puts it into the outbox when there is none.
    QFuture<void> aktualisiere(const Zahlungsauftrag& auftrag);
    QFuture<void> entferneAusAusgangskorb(const QSet<QString>& ids);
    // Records the order's payee in the payee book; no save.
    void merkeEmpfaenger(const Zahlungsauftrag& auftrag);

    // Templates and their folders. A template never keeps the bank's id of a standing order it
    // was made from: using it later would change that order at the bank.
    static Vorlage ohneBankauftrag(Vorlage vorlage);
    QFuture<void> lege(const Vorlage& vorlage);
    QFuture<void> aktualisiere(const Vorlage& vorlage);
    QFuture<void> entferneVorlage(const QString& id);
    QFuture<void> verschiebeVorlage(const QString& id, const std::optional<QString>& nach);
    QFuture<void> legeVorlagenordner(const QString& name, const std::optional<QString>& in);
    // Name, colour and symbol; the folder keeps its place.
    QFuture<void> aktualisiere(const Vorlagenordner& ordner);
    QFuture<bool> verschiebeVorlagenordner(const QString& id, const std::optional<QString>& nach);
    // Removes the folder, its sub-folders and every template filed in them.
    QFuture<void> entferneVorlagenordner(const QString& id);

Q_SIGNALS:
    void phaseChanged();
    void rootChanged();
    void categoriesChanged();
    void auftraegeChanged();
    void empfaengerChanged();
    void vorlagenChanged();
    void vorlagenordnerChanged();
    void errorMessageChanged();
    void speicherfehlerChanged();
    void showingSampleDataChanged();
    void keyChanged();
    void storeChanged();
    void fremdeSperreChanged();

private:
    // Where queued writes go, shared with the queue's thread and changed only there, in
    // queue order. A move changes `url`, so a write queued behind it follows the file. A
    // restored backup or a database put aside sets `verworfenAb` to its job's number: the
    // writes queued after it still carry the database that was open before, and they must
    // not undo the restore; they are dropped until the next opening clears the mark.
    struct Schreibziel
    {
        mutable QMutex mutex;
        QString url;
        std::optional<quint64> verworfenAb;
        // The file as the last unlock, creation or save left it; empty when unknown.
        std::optional<EncryptedStore::Bekannt> bekannt;

        QString ort() const;
        void setzeOrt(const QString& neu);
        std::optional<EncryptedStore::Bekannt> bekannterStand() const;
        void setzeBekannt(std::optional<EncryptedStore::Bekannt> neu);
        void verwirfAb(std::optional<quint64> nummer);
        bool verworfen(quint64 nummer) const;
    };

    // Each account's postings prepared for its posting list, by account id.
    using Vorbereitet = QHash<QString, std::shared_ptr<const Umsatzfilter>>;

    struct Entsperrt
    {
        QByteArray key;
        Database database;
        Vorbereitet umsaetze;
    };

    void setzePhase(Phase phase);
    void setzeRoot(const AccountGroup& root);
    // Drops the prepared postings of accounts whose list has changed.
    void vergissVeraltetVorbereitete();
    void setzeCategories(const QList<Category>& categories);
    void setzeAuftraege(const QList<Zahlungsauftrag>& auftraege);
    void setzeEmpfaenger(const QList<Empfaenger>& empfaenger);
    void setzeVorlagen(const QList<Vorlage>& vorlagen);
    void setzeVorlagenordner(const QList<Vorlagenordner>& vorlagenordner);
    void setzeErrorMessage(const std::optional<QString>& text);
    void setzeSpeicherfehler(const std::optional<QString>& text);
    void setzeShowingSampleData(bool zeigen);
    void setzeKey(const std::optional<QByteArray>& key);
    void setzeStore(const EncryptedStore& store);
    void setzeFremdeSperre(const std::optional<Datenbankort::Sperre>& sperre);

    // Changes the tree in place; observers hear of it even when nothing ended up different.
    void aendereRoot(const std::function<void(AccountGroup&)>& aenderung);
    // Shows a loaded or new database: every observed list and the tree take its values.
    void zeigeDatenbank(const Database& database);
    void schreibeEigeneSperre();
    void oeffne(const Entsperrt& entsperrt);
    // True, and the store is busy opening, unless an unlock or creation already runs.
    bool beginneOeffnen();
    // The id of the group reached by the path of group names, made where missing; none for
    // an empty path. Names past the deepest level the store nests groups are left out, so
    // that the accounts of a deeper path go into the group at that level.
    std::optional<QString> gruppeAnlegen(const QStringList& pfad);
    // Operations that add accounts replace the sample tree by an empty root first.
    void beendeBeispieldaten();
    // Deletes the PayPal credentials of the accounts `ids` the tree no longer holds, in a
    // job on the save queue; a save queued afterwards finishes after it.
    void loeschePayPalZugaenge(const QStringList& ids);
    // Applies a Kassenbuch change to the offline account `kontoID`; false when it is no
    // offline account of the tree.
    bool aendereKasse(const QString& kontoID, const std::function<BankAccount(const BankAccount&)>& aenderung);
    QString aktuellerOrdner() const;
    // Every job gets the next number when it is queued.
    quint64 naechsteNummer() { return ++m_jobnummer; }

    Einstellungen& m_einstellungen;

    Phase m_phase = Phase::starting;
    AccountGroup m_root = AccountGroup::leereWurzel();
    Vorbereitet m_vorbereitet;
    QList<Category> m_categories;
    QList<Zahlungsauftrag> m_auftraege;
    QList<Empfaenger> m_empfaenger;
    QList<Vorlage> m_vorlagen;
    QList<Vorlagenordner> m_vorlagenordner;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_speicherfehler;
    bool m_showingSampleData = false;
    std::optional<QByteArray> m_key;
    EncryptedStore m_store;
    const QUuid m_laufKennung = QUuid::createUuid();
    std::optional<Datenbankort::Sperre> m_fremdeSperre;

    bool m_oeffnetGerade = false;
    bool m_beendenVerbunden = false;
    quint64 m_jobnummer = 0;
    std::shared_ptr<Schreibziel> m_ziel;
    Schluesselbund* m_schluesselbund;
    // Last member: destroyed first, so its threads have ended before the fields above go.
    SpeicherSchlange m_schlange;
};

} // namespace pq

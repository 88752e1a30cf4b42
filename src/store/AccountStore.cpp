#include "store/AccountStore.h"

#include "model/Empfaengerbuch.h"
#include "platform/Arbeitsspeicher.h"
#include "platform/Auffaecherung.h"
#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "platform/NebenbeiFreigeben.h"
#include "platform/Programmordner.h"
#include "platform/Protokoll.h"
#include "platform/Schluesselbund.h"
#include "store/DatabaseKey.h"
#include "store/Fehlertext.h"
#include "store/SampleData.h"
#include "store/Sicherungen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QMutexLocker>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace pq {

namespace {

// Milliseconds after an open until its leftovers go back to the system: the first paint of the
// opened database is done by then as a rule.
constexpr int nachDemOeffnen = 100;

template <class T> struct Ausgang
{
    std::optional<T> wert;
    QString fehler;
};

template <class T, class F> Ausgang<T> versuche(F&& f)
{
    try {
        return { f(), {} };
    } catch (...) {
        return { std::nullopt, fehlertext(std::current_exception()) };
    }
}

QString keinSchluesselText()
{
    return QStringLiteral("Auf diesem Rechner ist kein Schlüssel hinterlegt. Bitte das Datenbank-Passwort eingeben.");
}

QString schluesselPasstNichtText()
{
    return QStringLiteral("Der auf diesem Rechner hinterlegte Schlüssel passt nicht mehr zur Datenbank. Bitte das "
                          "Datenbank-Passwort eingeben; Touch ID lässt sich danach in den Einstellungen wieder "
                          "einschalten.");
}

// The lists an opened database lacks, filled in as the store holds them: the starter
// categories for absent ones, and an absent payee book rebuilt from the postings. Runs on
// the queue's thread, since the payee book may go through every posting.
Database ergaenzt(Database db)
{
    if (!db.categories)
        db.categories = Category::starterSet();
    if (!db.empfaenger) {
        QList<Posting> alle;
        for (const BankAccount& konto : db.root.allAccounts())
            alle += konto.postings;
        db.empfaenger = Empfaengerbuch::ausUmsaetzen(alle, {});
    }
    return db;
}

// A save cut short between writing and renaming leaves its temporary file, a complete
// older state of the data, beside the database, its backups and the filed statements.
// Removed at unlock, on the queue, so no write of this run is under way.
void raeumeSchreibresteAuf(const QString& datenbank)
{
    const QDateTime vor = Dateien::laufbeginn();
    const QFileInfo db(datenbank);
    Dateien::entferneSchreibreste(
        db.absolutePath(), [name = db.fileName()](QStringView ziel) { return ziel == name; }, vor);
    Dateien::entferneSchreibreste(
        Sicherungen::ordner(datenbank), [](QStringView ziel) { return ziel.endsWith(u".pqdb"); }, vor);
    const QString auszuege = Programmordner::ordner(Programmordner::Art::kontoauszuege);
    for (const QString& konto : QDir(auszuege).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        Dateien::entferneSchreibreste(
            auszuege + u'/' + konto, [](QStringView ziel) { return ziel.endsWith(u".pdf"); }, vor);
}

// The document of the file read, and the day's backup of the same bytes once they have
// opened. Only when that backup is due must the bytes outlive the decryption; otherwise the
// document is decrypted and decoded where the bytes stand.
Database ladeUndSichere(const EncryptedStore& es, EncryptedStore::Datei& datei, const QByteArray& key)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QStringList vorhandene = QDir(Sicherungen::ordner(es.url())).entryList(QDir::Files | QDir::Hidden);
    if (!Sicherungen::istFaellig(vorhandene, jetzt))
        return EncryptedStore::ladeAnOrt(datei, key);
    Database db = EncryptedStore::load(datei.teile, key);
    Sicherungen::sichereTaeglich(es.url(), datei.bytes, jetzt);
    return db;
}

// Every account's postings prepared for its posting list, on the queue's thread and, for
// several accounts, side by side on more: the GUI thread then shows an account of 100,000
// postings without ordering them first.
QHash<QString, std::shared_ptr<const Umsatzfilter>> bereiteUmsaetzeVor(const AccountGroup& root)
{
    QList<BankAccount> konten = root.allAccounts();
    konten.removeIf([](const BankAccount& k) { return k.postings.isEmpty(); });
    std::vector<std::shared_ptr<const Umsatzfilter>> filter(std::size_t(konten.size()));
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    QHash<QString, std::shared_ptr<const Umsatzfilter>> vorbereitet;
    auffaechern(
        filter.size(),
        [&](std::size_t i, int) {
            // A time zone of its own for each: one QTimeZone is not to be used by two threads
            // at once.
            filter[i] = std::make_shared<const Umsatzfilter>(konten[qsizetype(i)].postings, QTimeZone(zone));
        },
        [&](std::size_t i) { vorbereitet.insert(konten[qsizetype(i)].id, std::move(filter[i])); });
    return vorbereitet;
}

} // namespace

QString AccountStore::Schreibziel::ort() const
{
    QMutexLocker sperre(&mutex);
    return url;
}

void AccountStore::Schreibziel::setzeOrt(const QString& neu)
{
    QMutexLocker sperre(&mutex);
    url = neu;
    bekannt.reset();
}

std::optional<EncryptedStore::Bekannt> AccountStore::Schreibziel::bekannterStand() const
{
    QMutexLocker sperre(&mutex);
    return bekannt;
}

void AccountStore::Schreibziel::setzeBekannt(std::optional<EncryptedStore::Bekannt> neu)
{
    QMutexLocker sperre(&mutex);
    bekannt = std::move(neu);
}

void AccountStore::Schreibziel::verwirfAb(std::optional<quint64> nummer)
{
    QMutexLocker sperre(&mutex);
    verworfenAb = nummer;
}

bool AccountStore::Schreibziel::verworfen(quint64 nummer) const
{
    QMutexLocker sperre(&mutex);
    return verworfenAb && nummer > *verworfenAb;
}

AccountStore::AccountStore(QObject* parent)
    : AccountStore(Einstellungen::shared(), parent)
{
}

AccountStore::AccountStore(Einstellungen& einstellungen, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
    , m_store(Datenbankort::aktuelleDatei(einstellungen))
    , m_ziel(std::make_shared<Schreibziel>())
    , m_schluesselbund(&Schluesselbund::system())
{
    m_ziel->url = m_store.url();
    m_einstellungen.beiAenderung(beispieldatenSchluessel(), this, [this] { beispieldatenPruefen(); });
}

AccountStore::~AccountStore() = default;

// ---- observed fields ----

void AccountStore::setzePhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void AccountStore::setzeRoot(const AccountGroup& root)
{
    if (m_root == root)
        return;
    m_root = root;
    vergissVeraltetVorbereitete();
    Q_EMIT rootChanged();
}

void AccountStore::setzeCategories(const QList<Category>& categories)
{
    if (m_categories == categories)
        return;
    m_categories = categories;
    Q_EMIT categoriesChanged();
}

void AccountStore::setzeAuftraege(const QList<Zahlungsauftrag>& auftraege)
{
    if (m_auftraege == auftraege)
        return;
    m_auftraege = auftraege;
    Q_EMIT auftraegeChanged();
}

void AccountStore::setzeEmpfaenger(const QList<Empfaenger>& empfaenger)
{
    if (m_empfaenger == empfaenger)
        return;
    m_empfaenger = empfaenger;
    Q_EMIT empfaengerChanged();
}

void AccountStore::setzeVorlagen(const QList<Vorlage>& vorlagen)
{
    if (m_vorlagen == vorlagen)
        return;
    m_vorlagen = vorlagen;
    Q_EMIT vorlagenChanged();
}

void AccountStore::setzeVorlagenordner(const QList<Vorlagenordner>& vorlagenordner)
{
    if (m_vorlagenordner == vorlagenordner)
        return;
    m_vorlagenordner = vorlagenordner;
    Q_EMIT vorlagenordnerChanged();
}

void AccountStore::setzeErrorMessage(const std::optional<QString>& text)
{
    if (m_errorMessage == text)
        return;
    m_errorMessage = text;
    Q_EMIT errorMessageChanged();
}

void AccountStore::setzeSpeicherfehler(const std::optional<QString>& text)
{
    if (m_speicherfehler == text)
        return;
    m_speicherfehler = text;
    Q_EMIT speicherfehlerChanged();
}

void AccountStore::setzeShowingSampleData(bool zeigen)
{
    if (m_showingSampleData == zeigen)
        return;
    m_showingSampleData = zeigen;
    Q_EMIT showingSampleDataChanged();
}

void AccountStore::setzeKey(const std::optional<QByteArray>& key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
}

void AccountStore::setzeStore(const EncryptedStore& store)
{
    m_store = store;
    Q_EMIT storeChanged();
}

void AccountStore::setzeFremdeSperre(const std::optional<Datenbankort::Sperre>& sperre)
{
    if (m_fremdeSperre == sperre)
        return;
    m_fremdeSperre = sperre;
    Q_EMIT fremdeSperreChanged();
}

void AccountStore::aendereRoot(const std::function<void(AccountGroup&)>& aenderung)
{
    aenderung(m_root);
    vergissVeraltetVorbereitete();
    Q_EMIT rootChanged();
}

// ---- derived values ----

QList<Zahlungsauftrag> AccountStore::ausgangskorb() const
{
    QList<Zahlungsauftrag> liste;
    for (const Zahlungsauftrag& a : m_auftraege)
        if (a.artOderUeberweisung() != Zahlungsauftrag::Art::dauerauftrag && !a.istBeiDerBank())
            liste.append(a);
    return liste;
}

QList<Zahlungsauftrag> AccountStore::daueraufraege() const
{
    QList<Zahlungsauftrag> liste;
    for (const Zahlungsauftrag& a : m_auftraege)
        if (a.artOderUeberweisung() == Zahlungsauftrag::Art::dauerauftrag || a.istBeiDerBank())
            liste.append(a);
    return liste;
}

QString AccountStore::datenbankOrdner() const
{
    return aktuellerOrdner();
}

QStringList AccountStore::sicherungen() const
{
    return Sicherungen::vorhandene(m_store.url());
}

QString AccountStore::aktuellerOrdner() const
{
    return QFileInfo(m_store.url()).absolutePath();
}

// ---- life cycle ----

QFuture<void> AccountStore::start()
{
    if (m_phase != Phase::starting)
        return QtFuture::makeReadyFuture();
    Programmordner::legeAn(Programmordner::basis());
    Protokoll::geteilt().setzeOrdner(Programmordner::ordner(Programmordner::Art::log));
    setzeFremdeSperre(Datenbankort::fremdeSperre(aktuellerOrdner(), m_laufKennung, QDateTime::currentDateTimeUtc()));
    if (m_store.exists()) {
        setzePhase(Phase::locked);
        return unlockWithTouchID(true);
    }
    setzePhase(Phase::needsSetup);
    return QtFuture::makeReadyFuture();
}

bool AccountStore::beginneOeffnen()
{
    // A second unlock or creation while one runs would race the first for the phase and
    // the key; the screens are busy meanwhile, so the second request is simply not taken.
    if (m_oeffnetGerade)
        return false;
    m_oeffnetGerade = true;
    setzePhase(Phase::unlocking);
    setzeErrorMessage(std::nullopt);
    return true;
}

QFuture<void> AccountStore::unlockWithTouchID(bool silentIfMissing)
{
    if (!beginneOeffnen())
        return QtFuture::makeReadyFuture();

    enum class Art { ok, keinSchluessel, passtNicht, fehler };
    struct Ergebnis
    {
        Art art = Art::ok;
        QString text;
        std::optional<Entsperrt> entsperrt;
    };

    return m_schlange
        .reiheEin([ziel = m_ziel]() -> Ergebnis {
            try {
                const std::optional<QByteArray> key = DatabaseKey::read();
                if (!key)
                    return { Art::keinSchluessel, {}, std::nullopt };
                const EncryptedStore es(ziel->ort());
                EncryptedStore::Datei datei = es.lies();
                Entsperrt entsperrt { *key, ergaenzt(ladeUndSichere(es, datei, *key)), {} };
                entsperrt.umsaetze = bereiteUmsaetzeVor(entsperrt.database.root);
                ziel->verwirfAb(std::nullopt);
                ziel->setzeBekannt(EncryptedStore::bekannt(datei, *key));
                raeumeSchreibresteAuf(es.url());
                return { Art::ok, {}, std::move(entsperrt) };
            } catch (const EncryptedStore::StoreError& f) {
                if (f.fall() == EncryptedStore::StoreError::Fall::cannotDecrypt)
                    return { Art::passtNicht, {}, std::nullopt };
                return { Art::fehler, f.text(), std::nullopt };
            } catch (...) {
                return { Art::fehler, fehlertext(std::current_exception()), std::nullopt };
            }
        })
        .then(this, [this, silentIfMissing](const Ergebnis& e) {
            m_oeffnetGerade = false;
            switch (e.art) {
            case Art::ok:
                oeffne(*e.entsperrt);
                return;
            case Art::keinSchluessel:
                if (!silentIfMissing)
                    setzeErrorMessage(keinSchluesselText());
                break;
            case Art::passtNicht:
                DatabaseKey::remove();
                setzeErrorMessage(schluesselPasstNichtText());
                break;
            case Art::fehler:
                setzeErrorMessage(e.text);
                break;
            }
            setzePhase(Phase::locked);
        });
}

QFuture<void> AccountStore::unlockWithPassword(const QString& password)
{
    if (!beginneOeffnen())
        return QtFuture::makeReadyFuture();
    // Queued like a write: a write still waiting from before the last lock must reach the
    // file before it is read, or its changes would be lost at the next save.
    return m_schlange
        .reiheEin([ziel = m_ziel, password] {
            return versuche<Entsperrt>([&] {
                // One read serves the key, the document and the day's backup.
                const EncryptedStore es(ziel->ort());
                QByteArray key;
                EncryptedStore::Datei datei = es.liesMitSchluessel(password, key);
                Entsperrt entsperrt { key, ergaenzt(ladeUndSichere(es, datei, key)), {} };
                entsperrt.umsaetze = bereiteUmsaetzeVor(entsperrt.database.root);
                ziel->verwirfAb(std::nullopt);
                ziel->setzeBekannt(EncryptedStore::bekannt(datei, key));
                raeumeSchreibresteAuf(es.url());
                return entsperrt;
            });
        })
        .then(this, [this](const Ausgang<Entsperrt>& a) {
            m_oeffnetGerade = false;
            if (a.wert) {
                oeffne(*a.wert);
                return;
            }
            setzeErrorMessage(a.fehler);
            setzePhase(Phase::locked);
        });
}

void AccountStore::oeffne(const Entsperrt& entsperrt)
{
    setzeKey(entsperrt.key);
    // Before the tree, so that the pages it reaches find its postings prepared.
    m_vorbereitet = entsperrt.umsaetze;
    zeigeDatenbank(entsperrt.database);
    schreibeEigeneSperre();
    // The day's backup was made on the queue right after the file had been read.
    setzePhase(Phase::unlocked);
    // What reading the file took and has let go of (its text, the parser's tables) goes back
    // to the system once the open is done; the database itself stays. Not at once: handing
    // pages back stops every thread of the process a moment (and the GUI thread's page faults
    // wait for it), and the window paints the opened database right now.
    QTimer::singleShot(
        nachDemOeffnen, this, [this] { m_schlange.reiheEin([] { Arbeitsspeicher::gibUngenutztesZurueck(); }); });
}

std::shared_ptr<const Umsatzfilter> AccountStore::vorbereiteteUmsaetze(
    const BankAccount& konto, const QTimeZone& zone) const
{
    const std::shared_ptr<const Umsatzfilter> filter = m_vorbereitet.value(konto.id);
    if (!filter || !filter->postings().isSharedWith(konto.postings) || filter->zone() != zone)
        return nullptr;
    return filter;
}

bool AccountStore::hatNeueUmsaetze(const BankAccount& konto) const
{
    const std::shared_ptr<const Umsatzfilter> filter = m_vorbereitet.value(konto.id);
    return filter ? filter->hatNeue(konto) : konto.hasNewPostings();
}

void AccountStore::vergissVeraltetVorbereitete()
{
    if (m_vorbereitet.isEmpty())
        return;
    Vorbereitet bleibt;
    for (const BankAccount& konto : m_root.allAccounts()) {
        const auto it = m_vorbereitet.constFind(konto.id);
        if (it != m_vorbereitet.cend() && (*it)->postings().isSharedWith(konto.postings))
            bleibt.insert(konto.id, *it);
    }
    // What goes may hold the last reference to a replaced list of postings.
    if (bleibt.size() != m_vorbereitet.size())
        gibNebenbeiFrei(std::exchange(m_vorbereitet, std::move(bleibt)));
}

void AccountStore::zeigeDatenbank(const Database& db)
{
    const Database voll = ergaenzt(db);
    setzeCategories(*voll.categories);
    setzeAuftraege(voll.ueberweisungen.value_or(QList<Zahlungsauftrag> {}));
    setzeVorlagen(voll.vorlagen.value_or(QList<Vorlage> {}));
    setzeVorlagenordner(voll.vorlagenordner.value_or(QList<Vorlagenordner> {}));
    setzeEmpfaenger(*voll.empfaenger);
    // The tree taken over is never the sample tree, whatever was shown before.
    setzeShowingSampleData(false);
    setzeRoot(voll.root);
    beispieldatenPruefen();
}

void AccountStore::schreibeEigeneSperre()
{
    Datenbankort::sperre(aktuellerOrdner(), Datenbankort::eigeneSperre(QDateTime::currentDateTimeUtc(), m_laufKennung));
}

QFuture<void> AccountStore::createDatabase(const QString& password, bool useTouchID, bool mitKategorien)
{
    if (!beginneOeffnen())
        return QtFuture::makeReadyFuture();
    return m_schlange
        .reiheEin([ziel = m_ziel, password, useTouchID, mitKategorien] {
            return versuche<QByteArray>([&] {
                std::optional<EncryptedStore::Bekannt> bekannt;
                const QByteArray key
                    = EncryptedStore(ziel->ort()).create(password, Database::empty(mitKategorien), &bekannt);
                ziel->verwirfAb(std::nullopt);
                ziel->setzeBekannt(std::move(bekannt));
                if (useTouchID)
                    DatabaseKey::store(key);
                return key;
            });
        })
        .then(this, [this, mitKategorien](const Ausgang<QByteArray>& a) {
            m_oeffnetGerade = false;
            if (!a.wert) {
                setzeErrorMessage(a.fehler);
                setzePhase(Phase::needsSetup);
                return;
            }
            // The file already holds this database: nothing to save and no backup to make.
            setzeKey(*a.wert);
            zeigeDatenbank(Database::empty(mitKategorien));
            schreibeEigeneSperre();
            setzePhase(Phase::unlocked);
        });
}

QFuture<AccountStore::Neuanfang> AccountStore::fangeNeuAn()
{
    if (m_phase == Phase::unlocked)
        return QtFuture::makeReadyFuture(Neuanfang::fehler(
            QStringLiteral("Die Datenbank ist offen. Von vorn anfangen lässt sich nur im gesperrten Zustand.")));
    const quint64 nummer = naechsteNummer();
    return m_schlange
        .reiheEin([ziel = m_ziel, nummer] {
            return versuche<std::optional<QString>>([&] {
                const auto ordner = Sicherungen::legeAltenBestandBeiseite(ziel->ort(), QDateTime::currentDateTime());
                ziel->verwirfAb(nummer);
                return ordner;
            });
        })
        .then(this, [this](const Ausgang<std::optional<QString>>& a) {
            if (!a.wert) {
                const QString text = QStringLiteral("Der alte Bestand ließ sich nicht beiseitelegen: ") + a.fehler;
                setzeErrorMessage(text);
                return Neuanfang::fehler(text);
            }
            DatabaseKey::remove();
            setzeKey(std::nullopt);
            setzeErrorMessage(std::nullopt);
            setzePhase(Phase::needsSetup);
            return Neuanfang::fertig(*a.wert);
        });
}

void AccountStore::lock()
{
    Datenbankort::entsperre(aktuellerOrdner(), m_laufKennung);
    setzeKey(std::nullopt);
    // Freeing a large tree takes a while: the queue's thread does it, behind any save
    // still holding a snapshot of it, so the window locks without a pause.
    AccountGroup leer = AccountGroup::leereWurzel();
    AccountGroup alt;
    if (!(m_root == leer)) {
        alt = std::exchange(m_root, std::move(leer));
        Q_EMIT rootChanged();
    }
    m_schlange.reiheEin(
        [ziel = m_ziel, alt = std::move(alt), vorbereitet = std::exchange(m_vorbereitet, {})]() mutable {
            ziel->setzeBekannt(std::nullopt);
            AccountGroup weg = std::move(alt);
            Vorbereitet auchWeg = std::move(vorbereitet);
        });
    setzeShowingSampleData(false);
    setzeErrorMessage(std::nullopt);
    setzePhase(Phase::locked);
}

QFuture<std::optional<QString>> AccountStore::verschiebeDatenbank(const QString& nach)
{
    const QString alterOrdner = aktuellerOrdner();
    // On the queue, so that no write can land in the old place after the file has left it;
    // the writes queued behind the move follow the file to its new place.
    return m_schlange
        .reiheEin([ziel = m_ziel, einstellungen = &m_einstellungen, nach] {
            return versuche<QString>([&] {
                const QString neu = Datenbankort::verschiebe(nach, *einstellungen);
                ziel->setzeOrt(neu);
                return neu;
            });
        })
        .then(this, [this, alterOrdner, nach](const Ausgang<QString>& a) -> std::optional<QString> {
            if (!a.wert)
                return a.fehler;
            Datenbankort::entsperre(alterOrdner, m_laufKennung);
            setzeStore(EncryptedStore(*a.wert));
            if (m_phase == Phase::unlocked)
                schreibeEigeneSperre();
            Protokoll::geteilt().schreibe(
                QStringLiteral("Datenbank verschoben nach ") + nach, QStringLiteral("Ablage"));
            return std::nullopt;
        });
}

QFuture<std::optional<QString>> AccountStore::datenbankZurueckAnStandardort()
{
    return verschiebeDatenbank(Datenbankort::standardOrdner()).then(this, [this](const std::optional<QString>& fehler) {
        if (!fehler)
            Datenbankort::vergessen(m_einstellungen);
        return fehler;
    });
}

QFuture<std::optional<QString>> AccountStore::hole(const QString& sicherung)
{
    const quint64 nummer = naechsteNummer();
    return m_schlange
        .reiheEin([ziel = m_ziel, sicherung, nummer]() -> std::optional<QString> {
            try {
                Sicherungen::hole(sicherung, ziel->ort());
                ziel->verwirfAb(nummer);
                return std::nullopt;
            } catch (...) {
                return fehlertext(std::current_exception());
            }
        })
        .then(this, [this](const std::optional<QString>& fehler) {
            if (!fehler)
                lock();
            return fehler;
        });
}

QFuture<AccountStore::Ruecksetzung> AccountStore::setzeZurueck(const QString& passwort, bool mitKategorien)
{
    return m_schlange
        .reiheEin([ziel = m_ziel, passwort] {
            const QString url = ziel->ort();
            try {
                // Only a proof of the password; the key itself is not needed.
                EncryptedStore(url).dataKey(passwort);
            } catch (...) {
                return Ruecksetzung::falschesPasswort();
            }
            try {
                return Ruecksetzung::fertig(Sicherungen::legeBeiseite(url, QStringLiteral("vor-dem-zuruecksetzen")));
            } catch (...) {
                return Ruecksetzung::fehler(QStringLiteral("Vor dem Zurücksetzen ließ sich keine Sicherung anlegen: ")
                    + fehlertext(std::current_exception()));
            }
        })
        .then(this,
            [this, mitKategorien](const Ruecksetzung& r) -> QFuture<Ruecksetzung> {
                if (r.art != Ruecksetzung::Art::fertig)
                    return QtFuture::makeReadyFuture(r);
                // Locked while the password was checked: there is no open database to empty.
                if (!m_key)
                    return QtFuture::makeReadyFuture(Ruecksetzung::fehler(
                        EncryptedStore::StoreError(EncryptedStore::StoreError::Fall::noDatabase).text()));
                // The accounts go, and with them their PayPal credentials; the sample
                // accounts never had any.
                QStringList entfernt;
                if (!m_showingSampleData) {
                    for (const BankAccount& konto : m_root.allAccounts())
                        entfernt.append(konto.id);
                }
                setzeEmpfaenger({});
                zeigeDatenbank(Database::empty(mitKategorien));
                loeschePayPalZugaenge(entfernt);
                return save(Speicherart::aenderung).then(this, [r] { return r; });
            })
        .unwrap();
}

void AccountStore::gibSperreFreiBeimBeenden()
{
    if (m_beendenVerbunden || !QCoreApplication::instance())
        return;
    m_beendenVerbunden = true;
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // The event loop has ended: wait here, bounded, so queued writes reach the disk.
        if (!m_schlange.warteBisLeer(wartezeitBeimBeenden))
            Protokoll::geteilt().schreibe(
                QStringLiteral("Beim Beenden waren noch Schreibvorgänge offen."), QStringLiteral("Ablage"));
        Datenbankort::entsperre(aktuellerOrdner(), m_laufKennung);
    });
}

// ---- password, Touch ID, sample data ----

QFuture<void> AccountStore::changePassword(const QString& from, const QString& to)
{
    // A job on the queue: a write running at the same time would otherwise put back the
    // header with the old password, or the new header would replace a newer document.
    return m_schlange.reiheEin([ziel = m_ziel, from, to] {
        // A new header: the next save reads it from the file.
        ziel->setzeBekannt(std::nullopt);
        EncryptedStore(ziel->ort()).changePassword(from, to);
    });
}

void AccountStore::enableTouchID()
{
    if (!m_key)
        throw EncryptedStore::StoreError(EncryptedStore::StoreError::Fall::noDatabase);
    DatabaseKey::store(*m_key);
}

void AccountStore::disableTouchID()
{
    DatabaseKey::remove();
}

void AccountStore::beispieldatenPruefen()
{
    // The sample tree belongs to an open database; while locked the tree stays empty.
    if (!m_key)
        return;
    const bool zeigen = m_einstellungen.wahrheitswert(beispieldatenSchluessel());
    if (m_showingSampleData && !zeigen) {
        setzeRoot(AccountGroup::leereWurzel());
        setzeShowingSampleData(false);
    } else if (!m_showingSampleData && zeigen && m_root.allAccounts().isEmpty()) {
        setzeRoot(SampleData::root());
        setzeShowingSampleData(true);
    }
}

// ---- saving and mutations ----

QFuture<void> AccountStore::save(Speicherart)
{
    if (!m_key)
        return QtFuture::makeReadyFuture();

    // The snapshot: implicitly shared copies, so the GUI thread does O(1) work here and a
    // later change detaches instead of reaching into this write.
    Database db;
    db.root = m_showingSampleData ? AccountGroup::leereWurzel() : m_root;
    db.categories = m_categories;
    db.ueberweisungen = m_auftraege;
    db.vorlagen = m_vorlagen;
    db.vorlagenordner = m_vorlagenordner;
    db.empfaenger = m_empfaenger;
    const quint64 nummer = naechsteNummer();

    // nullopt: dropped; otherwise the failure's text or absent on success.
    using Ausgang = std::optional<std::optional<QString>>;
    return m_schlange
        .reiheEin([ziel = m_ziel, db = std::move(db), key = *m_key, nummer]() -> Ausgang {
            if (ziel->verworfen(nummer))
                return std::nullopt;
            try {
                std::optional<EncryptedStore::Bekannt> bekannt = ziel->bekannterStand();
                try {
                    EncryptedStore(ziel->ort()).save(db, key, bekannt);
                } catch (...) {
                    ziel->setzeBekannt(std::nullopt);
                    throw;
                }
                ziel->setzeBekannt(std::move(bekannt));
                return std::optional<QString>();
            } catch (...) {
                return std::optional<QString>(fehlertext(std::current_exception()));
            }
        })
        .then(this, [this](const Ausgang& ausgang) {
            if (!ausgang)
                return;
            setzeErrorMessage(*ausgang);
            setzeSpeicherfehler(*ausgang);
        });
}

QFuture<void> AccountStore::updateAccount(const BankAccount& konto)
{
    aendereRoot([&](AccountGroup& root) { root.updateAccount(konto); });
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::updateAccountSettings(const QString& kontoID, const Kontoeinstellungen& einstellungen)
{
    const QList<BankAccount> alle = m_root.allAccounts();
    if (std::none_of(alle.cbegin(), alle.cend(), [&](const BankAccount& a) { return a.id == kontoID; }))
        return QtFuture::makeReadyFuture();
    aendereRoot([&](AccountGroup& root) {
        root.updateAccountFields(kontoID, [&](BankAccount& a) { einstellungen.wendeAn(a); });
    });
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::deletePostings(const QString& from)
{
    aendereRoot([&](AccountGroup& root) {
        root.updateAccountFields(from, [](BankAccount& a) {
            a.postings.clear();
            a.balance = Decimal();
            a.pendingTotal = Decimal();
            a.lastUpdate.reset();
            a.lastSeen.reset();
        });
    });
    return save(Speicherart::aenderung);
}

QFuture<void> AccountStore::markSeen(const QString& kontoID)
{
    // Whole seconds, as the file keeps points in time: the account then reads back equal.
    const QDateTime jetzt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    // A time later than now, left by a clock running ahead (another machine's, a restored
    // system's), is brought back to now when the account is seen: as `lastSeen` it would hide
    // the new mark of everything added until real time passes it; as a time added it would
    // bring the mark back, and a save of the whole database, on every visit.
    auto voraus = [&](const std::optional<QDateTime>& zeit) { return zeit && *zeit > jetzt; };
    auto vorausUmsatz = [&](const Posting& p) { return voraus(p.addedAt); };
    auto zuSehen = [&](const BankAccount& a) {
        return voraus(a.lastSeen) || std::any_of(a.postings.cbegin(), a.postings.cend(), [&](const Posting& p) {
            return a.isNew(p) || voraus(p.addedAt);
        });
    };
    const QList<BankAccount> alle = m_root.allAccounts();
    if (std::none_of(alle.cbegin(), alle.cend(), [&](const BankAccount& a) { return a.id == kontoID && zuSehen(a); }))
        return QtFuture::makeReadyFuture();
    aendereRoot([&](AccountGroup& root) {
        root.updateAccountFields(kontoID, [&](BankAccount& a) {
            if (!zuSehen(a))
                return;
            a.lastSeen = jetzt;
            // The postings are only written when one moves: the open's prepared list shares them.
            if (std::any_of(a.postings.cbegin(), a.postings.cend(), vorausUmsatz)) {
                for (Posting& p : a.postings) {
                    if (vorausUmsatz(p))
                        p.addedAt = jetzt;
                }
            }
        });
    });
    return save(Speicherart::nebenbei);
}

QFuture<void> AccountStore::setzeAbrufFehler(
    const std::optional<QString>& text, const QStringList& fuer, bool saldoAktuell)
{
    const std::optional<bool> trotzFehler = text && saldoAktuell ? std::optional<bool>(true) : std::nullopt;
    bool geaendert = false;
    for (const QString& id : fuer) {
        aendereRoot([&](AccountGroup& root) {
            root.updateAccountFields(id, [&](BankAccount& a) {
                if (a.abrufFehler != text || a.saldoTrotzAbrufFehler != trotzFehler) {
                    a.abrufFehler = text;
                    a.saldoTrotzAbrufFehler = trotzFehler;
                    geaendert = true;
                }
            });
        });
    }
    if (!geaendert)
        return QtFuture::makeReadyFuture();
    return save(Speicherart::nebenbei);
}

QFuture<void> AccountStore::vermerkeAbruf(const QDateTime& am, const QStringList& fuer)
{
    bool geaendert = false;
    for (const QString& id : fuer) {
        aendereRoot([&](AccountGroup& root) {
            root.updateAccountFields(id, [&](BankAccount& a) {
                if (!a.lastUpdate || *a.lastUpdate < am) {
                    a.lastUpdate = am;
                    geaendert = true;
                }
            });
        });
    }
    if (!geaendert)
        return QtFuture::makeReadyFuture();
    return save(Speicherart::nebenbei);
}

QFuture<void> AccountStore::updateGroup(const AccountGroup& gruppe)
{
    aendereRoot([&](AccountGroup& root) { root.updateGroup(gruppe); });
    return save(Speicherart::aenderung);
}

} // namespace pq

#include "moc_AccountStore.cpp"

/*
 * Tests AccountStore end to end on real encrypted files. This covers the life cycle from setup
 * through create, lock, unlock, daily backup, restore, move and start over. It also covers the
 * order of queued writes and how a failed write is reported, password change, reset and the sample
 * tree. Further tests cover a child process killed during saves, single-instance locking, and the
 * removal of leftovers from interrupted saves. Zustaende copies the file at chosen points with a
 * check for each copy. pruefeAlle then reads every copy in one run of test::unabhaengigGelesen and
 * applies the checks.
 */
#include "store/AccountStore.h"

#include "OffenerStore.h"
#include "PqdbPruefer.h"
#include "model/IBAN.h"
#include "model/Json.h"
#include "platform/Dateien.h"
#include "platform/Einstellungen.h"
#include "platform/Einzelinstanz.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "platform/Programmordner.h"
#include "store/DatabaseKey.h"
#include "store/Datenbankort.h"
#include "store/SampleData.h"
#include "store/Sicherungen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace pq;
using Phase = AccountStore::Phase;
using test::warte;

namespace {

// A fixed UTC time at 09:30 on day tag, so saved fields compare exactly.
QDateTime zeit(int tag)
{
    return QDateTime(QDate(2026, 11, tag), QTime(9, 30), Qt::UTC);
}

// A database with two accounts in two groups, postings with payee IBANs, one order and
// no payee book (so that opening it rebuilds one).
Database reicheDatenbank()
{
    Database db = Database::empty(true);
    db.savedAt = zeit(1);
    BankAccount giro
        = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("1234567890"), QStringLiteral("Girokonto"));
    giro.balance = *Decimal::parse(QByteArrayView("1234.56"));
    giro.lastUpdate = zeit(2);
    for (int i = 0; i < 3; ++i) {
        Posting p;
        p.bookingDate = zeit(3 + i);
        p.amount = *Decimal::parse(QByteArrayView("-12.34"));
        p.currencyCode = QStringLiteral("EUR");
        p.counterpartyName = QStringLiteral("Bäckerei Müller");
        p.counterpartyIBAN = QStringLiteral("DE02120300000000202051");
        p.purpose = QStringLiteral("Brötchen ") + QString::number(i);
        p.addedAt = zeit(10);
        // The id comes from the content. The purposes differ by i, so the three ids differ.
        p.id = p.inhaltsKennung();
        giro.postings.append(p);
    }
    BankAccount spar = BankAccount::neu(QStringLiteral("12030000"), QStringLiteral("99"), QStringLiteral("Sparbuch"));
    db.root.groups = { AccountGroup { QStringLiteral("bank"), QStringLiteral("Meine Bank"), std::nullopt, std::nullopt,
                           { giro }, {} },
        AccountGroup { QStringLiteral("spar"), QStringLiteral("Sparen"), std::nullopt, std::nullopt, { spar }, {} } };
    Zahlungsauftrag auftrag;
    auftrag.id = QStringLiteral("7D444840-9DC0-11D1-B245-5FFDCE74FAD2");
    auftrag.kontoID = giro.id;
    auftrag.empfaenger = QStringLiteral("Vermieter");
    auftrag.iban = QStringLiteral("DE02120300000000202051");
    auftrag.betrag = *Decimal::parse(QByteArrayView("850"));
    auftrag.zweck = QStringLiteral("Miete");
    auftrag.erstelltAm = zeit(4);
    // The order is stored under "ueberweisungen", and the store exposes it as auftraege.
    db.ueberweisungen = QList<Zahlungsauftrag> { auftrag };
    return db;
}

std::optional<Datenbankort::Sperre> sperreIn(const QString& ordner)
{
    // Decodes the lock file of the folder; the callers use .value(), so a missing or undecodable
    // lock fails the test.
    return Datenbankort::dekodiere(test::dateiLesen(Datenbankort::sperrdatei(ordner)));
}

// One state of the file to be checked by the independent reader at the end of a test.
struct Stand
{
    // Label shown in the trace when this state's check runs.
    QString name;
    // Path of the copy taken when the state was noted.
    QString kopie;
    // Checks run against the document the independent reader decrypted from the copy.
    std::function<void(const json::ObjectReader&)> pruefe;
};

class Zustaende
{
public:
    explicit Zustaende(const QString& ordner)
        : m_ordner(ordner)
    {
    }
    // Copies the file as it is now; the reader runs once for all copies.
    void merke(const QString& name, const QString& datei, std::function<void(const json::ObjectReader&)> pruefe)
    {
        // Copies are numbered by their position in m_staende, so each gets its own name in the
        // folder.
        const QString kopie = m_ordner + QStringLiteral("/stand-") + QString::number(m_staende.size()) + u".pqdb";
        EXPECT_TRUE(QFile::copy(datei, kopie)) << name.toStdString();
        m_staende.append({ name, kopie, std::move(pruefe) });
    }
    void pruefeAlle()
    {
        QList<std::pair<QString, QString>> dateien;
        for (const Stand& s : m_staende)
            dateien.append({ s.kopie, test::storePasswort });
        // All copies go to the reader in one call. The result array keeps the same order as
        // m_staende, so index i belongs to m_staende[i].
        const auto ergebnisse = test::unabhaengigGelesen(dateien);
        ASSERT_TRUE(ergebnisse);
        for (qsizetype i = 0; i < m_staende.size(); ++i) {
            SCOPED_TRACE(m_staende[i].name.toStdString());
            // Each result holds the decrypted document under "dokument".
            const json::Value* gelesen = ergebnisse->asArray()[i].find(u"dokument");
            ASSERT_TRUE(gelesen);
            const json::ObjectReader dokument(*gelesen);
            // The store's own name of the orders never reaches the file.
            EXPECT_FALSE(dokument.has(u"auftraege"));
            m_staende[i].pruefe(dokument);
        }
    }

private:
    QString m_ordner;
    QList<Stand> m_staende;
};

void pruefeLeereWurzel(const json::ObjectReader& d)
{
    const AccountGroup root = d.required<AccountGroup>(u"root");
    // The file must hold the empty root, even while the store shows the sample tree in memory.
    EXPECT_EQ(root, AccountGroup::leereWurzel());
}

void pruefeAlleListen(const json::ObjectReader& d)
{
    // Each of the five list keys must be present in the document, even when the list is empty.
    for (const char16_t* key : { u"categories", u"ueberweisungen", u"vorlagen", u"vorlagenordner", u"empfaenger" })
        EXPECT_TRUE(d.has(key)) << QString::fromUtf16(key).toStdString();
}

} // namespace

TEST(AccountStore, LifeCycleOnRealFilesCheckedByAnIndependentReader)
{
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("cryptography"));
    QTemporaryDir tmp;
    Zustaende zustaende(tmp.path());
    Einstellungen& einstellungen = Einstellungen::shared();
    // Sample data is switched on before the store exists, so creating the database shows the
    // sample tree.
    einstellungen.setzen(AccountStore::beispieldatenSchluessel(), true);

    AccountStore store;
    const QString datei = store.datenbankDatei();
    const QString ordner = store.datenbankOrdner();
    EXPECT_EQ(datei, Datenbankort::standardOrdner() + QStringLiteral("/pennyquill.pqdb"));

    // First start: nothing there.
    warte(store.start());
    EXPECT_EQ(store.phase(), Phase::needsSetup);
    EXPECT_FALSE(store.errorMessage());
    // A second start leaves the phase at needsSetup.
    warte(store.start()); // acts once
    EXPECT_EQ(store.phase(), Phase::needsSetup);

    // Create: open at once, this run's lock file, no backup, the sample tree in memory only.
    warte(store.createDatabase(test::storePasswort, false, true));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_FALSE(store.errorMessage());
    // The lock file in the folder carries this run's id.
    EXPECT_EQ(sperreIn(ordner).value().kennung, store.laufKennung());
    EXPECT_TRUE(store.sicherungen().isEmpty());
    EXPECT_TRUE(store.showingSampleData());
    EXPECT_EQ(store.accounts().size(), 5);
    EXPECT_EQ(store.categories(), Category::starterSet());
    zustaende.merke(QStringLiteral("erstellt"), datei, [](const json::ObjectReader& d) {
        pruefeLeereWurzel(d);
        EXPECT_EQ(d.required<QList<Category>>(u"categories"), Category::starterSet());
    });

    // Mutations while the sample tree is shown change it in memory and write the empty root.
    AccountGroup sparkasse = *store.root().gruppe(QStringLiteral("sparkasse"));
    sparkasse.name = QStringLiteral("Umbenannt");
    warte(store.updateGroup(sparkasse));
    warte(store.setzeAbrufFehler(QStringLiteral("Zeitüberschreitung"), { SampleData::miete().id }));
    EXPECT_EQ(store.root().gruppe(QStringLiteral("sparkasse"))->name, QStringLiteral("Umbenannt"));
    EXPECT_TRUE(store.showingSampleData());
    zustaende.merke(QStringLiteral("Beispieldaten geändert"), datei, [](const json::ObjectReader& d) {
        pruefeLeereWurzel(d);
        pruefeAlleListen(d);
        // The starter categories, ten of them, reach the file along with every list.
        EXPECT_EQ(d.required<QList<Category>>(u"categories").size(), 10);
    });

    // Turning the setting off empties the tree at once; lock removes the lock file.
    einstellungen.setzen(AccountStore::beispieldatenSchluessel(), false);
    // The setting change reaches the store asynchronously, so the test waits up to 5 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.showingSampleData(); }, 5000));
    EXPECT_EQ(store.root(), AccountGroup::leereWurzel());
    store.lock();
    EXPECT_EQ(store.phase(), Phase::locked);
    EXPECT_FALSE(store.datenbankOffen());
    EXPECT_FALSE(QFileInfo::exists(Datenbankort::sperrdatei(ordner)));

    // Wrong, then right password; the day's backup once.
    warte(store.unlockWithPassword(QStringLiteral("falsches Passwort")));
    EXPECT_EQ(store.phase(), Phase::locked);
    EXPECT_EQ(store.errorMessage(), QStringLiteral("Das Passwort ist falsch."));
    EXPECT_FALSE(QFileInfo::exists(Datenbankort::sperrdatei(ordner)));
    warte(store.unlockWithPassword(test::storePasswort));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_FALSE(store.errorMessage());
    // The first successful unlock makes one backup whose bytes equal the database file. Unlocking
    // again the same day adds none.
    ASSERT_EQ(store.sicherungen().size(), 1);
    EXPECT_EQ(test::dateiLesen(store.sicherungen().first()), test::dateiLesen(datei));
    store.lock();
    warte(store.unlockWithPassword(test::storePasswort));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_EQ(store.sicherungen().size(), 1);

    // Restore a backup while several saves are queued: the saves queued before it run
    // first, a save asked for after it is dropped, and the restored content survives.
    const QString sicherung = tmp.filePath(QStringLiteral("sicherung.pqdb"));
    EncryptedStore(sicherung).create(test::storePasswort, reicheDatenbank());
    QList<QFuture<void>> saves;
    AccountGroup wurzel = store.root();
    // Four saves are queued, then the restore, then one more save. The file must end with the
    // restored root, not any "Zwischenstand" or "Nach dem Zurückholen".
    for (int i = 1; i <= 4; ++i) {
        wurzel.name = QStringLiteral("Zwischenstand ") + QString::number(i);
        saves.append(store.updateGroup(wurzel));
    }
    const QFuture<std::optional<QString>> geholt = store.hole(sicherung);
    wurzel.name = QStringLiteral("Nach dem Zurückholen");
    saves.append(store.updateGroup(wurzel));
    // hole returns nullopt on success and leaves the store locked without a save error.
    EXPECT_EQ(warte(geholt), std::nullopt);
    for (const auto& f : saves)
        warte(f);
    EXPECT_EQ(store.phase(), Phase::locked);
    EXPECT_FALSE(store.speicherfehler());
    zustaende.merke(QStringLiteral("zurückgeholt"), datei,
        [](const json::ObjectReader& d) { EXPECT_EQ(d.required<AccountGroup>(u"root"), reicheDatenbank().root); });
    EXPECT_TRUE(QFileInfo::exists(
        Sicherungen::ordner(datei) + u'/' + Sicherungen::vorDerRuecksicherung())); // the copy made before

    // Open the restored database and change it.
    warte(store.unlockWithPassword(test::storePasswort));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_FALSE(store.showingSampleData());
    EXPECT_EQ(store.accounts().size(), 2);
    EXPECT_EQ(store.auftraege().size(), 1);
    ASSERT_EQ(store.empfaenger().size(), 1); // rebuilt from the postings
    EXPECT_EQ(store.empfaenger()[0].name, QStringLiteral("Bäckerei Müller"));
    const QString giroID = BankAccount::kennung(QStringLiteral("12030000"), QStringLiteral("1234567890"));
    const QString sparID = BankAccount::kennung(QStringLiteral("12030000"), QStringLiteral("99"));
    QSignalSpy rootSpy(&store, &AccountStore::rootChanged);
    // Passes three ids, of which "x" names no account.
    warte(store.setzeAbrufFehler(QStringLiteral("Bank nicht erreichbar"), { giroID, sparID, QStringLiteral("x") }));
    EXPECT_EQ(rootSpy.count(), 3);
    warte(store.markSeen(giroID));
    warte(store.deletePostings(sparID));
    BankAccount spar = store.root().groups[1].accounts[0];
    spar.displayName = QStringLiteral("Tagesgeld");
    warte(store.updateAccount(spar));
    const AccountGroup erwartet = store.root();
    // markSeen gave the giro account, first in allAccounts, a lastSeen time.
    EXPECT_TRUE(store.root().allAccounts()[0].lastSeen);
    zustaende.merke(QStringLiteral("geändert"), datei, [erwartet](const json::ObjectReader& d) {
        EXPECT_EQ(d.required<AccountGroup>(u"root"), erwartet);
        pruefeAlleListen(d);
        EXPECT_EQ(d.required<QList<Zahlungsauftrag>>(u"ueberweisungen"), reicheDatenbank().ueberweisungen);
        EXPECT_EQ(d.required<QList<Empfaenger>>(u"empfaenger").size(), 1);
    });

    // Move while a save waits behind the move: the save follows the file.
    const QString anderswo = tmp.filePath(QStringLiteral("Sync/Finanzen"));
    QDir().mkpath(anderswo);
    QSignalSpy storeSpy(&store, &AccountStore::storeChanged);
    // The move starts first and the group rename is queued behind it. The rename lands in the
    // moved file, storeChanged fires once, the old file and lock file are gone, and the new folder
    // holds this run's lock.
    const auto verschoben = store.verschiebeDatenbank(anderswo);
    AccountGroup bank = *store.root().gruppe(QStringLiteral("bank"));
    bank.name = QStringLiteral("Hausbank");
    const auto nachDemUmzug = store.updateGroup(bank);
    EXPECT_EQ(warte(verschoben), std::nullopt);
    warte(nachDemUmzug);
    EXPECT_EQ(storeSpy.count(), 1);
    EXPECT_FALSE(store.speicherfehler());
    const QString neueDatei = anderswo + QStringLiteral("/pennyquill.pqdb");
    EXPECT_EQ(store.datenbankDatei(), neueDatei);
    EXPECT_FALSE(QFileInfo::exists(datei));
    EXPECT_FALSE(QFileInfo::exists(Datenbankort::sperrdatei(ordner)));
    EXPECT_EQ(sperreIn(anderswo).value().kennung, store.laufKennung());
    const AccountGroup nachUmzug = store.root();
    zustaende.merke(QStringLiteral("verschoben"), neueDatei,
        [nachUmzug](const json::ObjectReader& d) { EXPECT_EQ(d.required<AccountGroup>(u"root"), nachUmzug); });

    // A failed move changes nothing; then back to the standard place.
    const QString keinOrdner = tmp.filePath(QStringLiteral("keinOrdner"));
    // keinOrdner is a file, so no folder can be made below it. The move reports an error and the
    // database stays where it was.
    Dateien::schreibeAtomar(keinOrdner, "eine Datei");
    EXPECT_TRUE(warte(store.verschiebeDatenbank(keinOrdner + QStringLiteral("/Ziel"))).has_value());
    EXPECT_EQ(store.datenbankDatei(), neueDatei);
    // Returning to the standard place removes the bookmark setting and the file in the other
    // folder, and puts this run's lock back in the standard folder.
    EXPECT_EQ(warte(store.datenbankZurueckAnStandardort()), std::nullopt);
    EXPECT_EQ(store.datenbankDatei(), datei);
    EXPECT_FALSE(einstellungen.hatWert(Datenbankort::lesezeichenSchluessel()));
    EXPECT_FALSE(QFileInfo::exists(neueDatei));
    EXPECT_EQ(sperreIn(ordner).value().kennung, store.laufKennung());
    zustaende.merke(QStringLiteral("zurück"), datei,
        [nachUmzug](const json::ObjectReader& d) { EXPECT_EQ(d.required<AccountGroup>(u"root"), nachUmzug); });

    // Start over: refused while open; when locked the old database goes aside.
    const auto offen = warte(store.fangeNeuAn());
    // While the database is open, fangeNeuAn refuses with the error kind and a message and leaves
    // the phase unlocked.
    EXPECT_EQ(offen.art, AccountStore::Neuanfang::Art::fehler);
    EXPECT_EQ(
        offen.text, QStringLiteral("Die Datenbank ist offen. Von vorn anfangen lässt sich nur im gesperrten Zustand."));
    EXPECT_EQ(store.phase(), Phase::unlocked);
    store.lock();
    // Once locked, the database is moved into the folder named by neu.ordner and the store goes
    // back to needsSetup.
    const auto neu = warte(store.fangeNeuAn());
    ASSERT_EQ(neu.art, AccountStore::Neuanfang::Art::fertig);
    EXPECT_EQ(store.phase(), Phase::needsSetup);
    EXPECT_FALSE(QFileInfo::exists(datei));
    const QString beiseite = neu.ordner.value() + QStringLiteral("/pennyquill.pqdb");
    ASSERT_TRUE(QFileInfo::exists(beiseite));
    zustaende.merke(QStringLiteral("beiseitegelegt"), beiseite,
        [nachUmzug](const json::ObjectReader& d) { EXPECT_EQ(d.required<AccountGroup>(u"root"), nachUmzug); });

    // One reader run checks all seven noted states.
    zustaende.pruefeAlle();
}

TEST(AccountStore, WritesRunInOrderAndAFailedWriteStaysVisibleUntilTheNextSucceeds)
{
    AccountStore store;
    warte(store.start());
    // false, false: no starter categories, so the list starts empty.
    warte(store.createDatabase(test::storePasswort, false, false));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_TRUE(store.categories().isEmpty());
    const QString datei = store.datenbankDatei();
    const QByteArray vorher = test::dateiLesen(datei);

    // Ten renames without waiting: the file ends with the last.
    AccountGroup wurzel = store.root();
    QList<QFuture<void>> saves;
    // Ten renames queued without waiting in between; all futures are then awaited.
    for (int i = 1; i <= 10; ++i) {
        wurzel.name = QStringLiteral("Stand ") + QString::number(i);
        saves.append(store.updateGroup(wurzel));
    }
    for (const auto& f : saves)
        warte(f);

    // The file removed behind the program's back: the write fails visibly.
    ASSERT_TRUE(QFile::rename(datei, datei + QStringLiteral(".weg")));
    QSignalSpy fehlerSpy(&store, &AccountStore::speicherfehlerChanged);
    wurzel.name = QStringLiteral("Verloren?");
    warte(store.updateGroup(wurzel));
    EXPECT_EQ(store.speicherfehler(), QStringLiteral("Es gibt noch keine Datenbank."));
    EXPECT_EQ(store.errorMessage(), store.speicherfehler());
    EXPECT_EQ(store.root().name, QStringLiteral("Verloren?")); // memory keeps the change

    // Back in place, the next write succeeds, carries the change and clears the failure.
    ASSERT_TRUE(QFile::rename(datei + QStringLiteral(".weg"), datei));
    // After the file is back, a background save writes the change still held in memory and clears
    // the failure. The spy sees two changes: set and cleared.
    warte(store.save(AccountStore::Speicherart::nebenbei));
    EXPECT_FALSE(store.speicherfehler());
    EXPECT_FALSE(store.errorMessage());
    EXPECT_EQ(fehlerSpy.count(), 2);
    store.lock();
    warte(store.unlockWithPassword(test::storePasswort));
    EXPECT_EQ(store.root().name, QStringLiteral("Verloren?"));
    // The empty category list written at creation reads back as empty.
    EXPECT_TRUE(store.categories().isEmpty()); // a present empty list stays empty

    // Without an open database a save writes nothing.
    store.lock();
    const QByteArray gesperrt = test::dateiLesen(datei);
    // While locked, a save leaves the file untouched. The file still differs from its first bytes
    // because of the renames written earlier.
    warte(store.save(AccountStore::Speicherart::aenderung));
    EXPECT_EQ(test::dateiLesen(datei), gesperrt);
    EXPECT_NE(gesperrt, vorher);
}

TEST(AccountStore, PasswordChangeRunsOnTheQueueAndKeepsQueuedChanges)
{
    AccountStore store;
    warte(store.start());
    warte(store.createDatabase(test::storePasswort, false, true));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    const QString neuesPasswort = QStringLiteral("Neues Passwort ✓");

    // A save queued before and one after the change: neither loses the other.
    AccountGroup wurzel = store.root();
    wurzel.name = QStringLiteral("Vorher");
    const auto davor = store.updateGroup(wurzel);
    // The change is queued between two saves. All three finish, and reopening with the new
    // password later shows "Nachher", so the later save survived.
    const auto wechsel = store.changePassword(test::storePasswort, neuesPasswort);
    wurzel.name = QStringLiteral("Nachher");
    const auto danach = store.updateGroup(wurzel);
    warte(davor);
    warte(wechsel);
    warte(danach);
    EXPECT_FALSE(store.speicherfehler());

    // A wrong old password fails and changes nothing.
    auto falsch = store.changePassword(test::storePasswort, QStringLiteral("egal egal egal"));
    // Waits up to 60 s. waitForFinished then rethrows the StoreError stored in the future.
    EXPECT_TRUE(QTest::qWaitFor([&] { return falsch.isFinished(); }, 60'000));
    try {
        falsch.waitForFinished();
        ADD_FAILURE() << "wrong old password accepted";
    } catch (const EncryptedStore::StoreError& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Das Passwort ist falsch."));
    }
    EXPECT_EQ(store.phase(), Phase::unlocked);

    store.lock();
    warte(store.unlockWithPassword(neuesPasswort));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_EQ(store.root().name, QStringLiteral("Nachher"));

    // No Touch ID on this platform: enabling fails with the keychain's message, and
    // without an open database with the missing database.
    EXPECT_THROW(store.enableTouchID(), DatabaseKey::KeyError);
    store.lock();
    try {
        store.enableTouchID();
        ADD_FAILURE() << "enabled without a database";
    } catch (const EncryptedStore::StoreError& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Es gibt noch keine Datenbank."));
    }
    store.disableTouchID();
}

TEST(AccountStore, ResetChecksThePasswordKeepsACopyAndNeverWritesTheSampleTree)
{
    Einstellungen::shared().setzen(AccountStore::beispieldatenSchluessel(), true);
    {
        // A database with accounts never shows sample data.
        const QString datei = Datenbankort::aktuelleDatei();
        // The scope ends the EncryptedStore before the AccountStore opens the same file.
        EncryptedStore(datei).create(test::storePasswort, reicheDatenbank());
    }
    AccountStore store;
    warte(store.start());
    EXPECT_EQ(store.phase(), Phase::locked);
    // Starting with no stored key stays silent. Only the explicit unlockWithTouchID(false) call
    // sets the message.
    EXPECT_FALSE(store.errorMessage()); // no stored key: silent
    warte(store.unlockWithTouchID(false));
    EXPECT_EQ(store.errorMessage(),
        QStringLiteral("Auf diesem Rechner ist kein Schlüssel hinterlegt. Bitte das Datenbank-Passwort eingeben."));

    // A second unlock while one runs is not taken.
    const auto erstes = store.unlockWithPassword(test::storePasswort);
    // The second unlock is refused at once while the first runs, so its future is already finished
    // and its wrong password has no effect.
    const auto zweites = store.unlockWithPassword(QStringLiteral("falsches Passwort"));
    EXPECT_TRUE(zweites.isFinished());
    warte(erstes);
    ASSERT_EQ(store.phase(), Phase::unlocked);
    EXPECT_FALSE(store.errorMessage());
    EXPECT_FALSE(store.showingSampleData());
    EXPECT_EQ(store.accounts().size(), 2);

    // A wrong password returns falschesPasswort and leaves both accounts in place.
    EXPECT_EQ(warte(store.setzeZurueck(QStringLiteral("falsches Passwort"), false)).art,
        AccountStore::Ruecksetzung::Art::falschesPasswort);
    EXPECT_EQ(store.accounts().size(), 2);

    const auto r = warte(store.setzeZurueck(test::storePasswort, false));
    ASSERT_EQ(r.art, AccountStore::Ruecksetzung::Art::fertig);
    ASSERT_TRUE(r.sicherung);
    // The copy kept before the reset ends in "vor-dem-zuruecksetzen.pqdb" and still decrypts with
    // the old password to the original root.
    EXPECT_TRUE(r.sicherung->endsWith(QStringLiteral("vor-dem-zuruecksetzen.pqdb")));
    EXPECT_EQ(EncryptedStore(*r.sicherung).load(EncryptedStore(*r.sicherung).dataKey(test::storePasswort)).root,
        reicheDatenbank().root);
    EXPECT_EQ(store.phase(), Phase::unlocked);
    EXPECT_TRUE(store.showingSampleData());
    // After the reset the store stays unlocked and shows the sample tree, with no payees and no
    // categories.
    EXPECT_EQ(store.root(), SampleData::root());
    EXPECT_TRUE(store.empfaenger().isEmpty());
    EXPECT_TRUE(store.categories().isEmpty());

    // The file holds the empty root and the empty lists, under the same password.
    const EncryptedStore es(store.datenbankDatei());
    // The file holds the empty root and empty lists, readable with the same password.
    const Database gelesen = es.load(es.dataKey(test::storePasswort));
    EXPECT_EQ(gelesen.root, AccountGroup::leereWurzel());
    EXPECT_EQ(gelesen.categories, QList<Category> {});
    EXPECT_EQ(gelesen.ueberweisungen, QList<Zahlungsauftrag> {});

    // Switching the setting off and on takes the sample tree away and back.
    Einstellungen::shared().setzen(AccountStore::beispieldatenSchluessel(), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.showingSampleData(); }, 5000));
    EXPECT_EQ(store.root(), AccountGroup::leereWurzel());
    Einstellungen::shared().setzen(AccountStore::beispieldatenSchluessel(), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.showingSampleData(); }, 5000));

    // Locked, the setting brings no sample tree; the next opening does.
    store.lock();
    Einstellungen::shared().setzen(AccountStore::beispieldatenSchluessel(), false);
    Einstellungen::shared().setzen(AccountStore::beispieldatenSchluessel(), true);
    // Gives the setting changes 50 ms to arrive. While locked they must not bring the sample tree
    // back.
    QTest::qWait(50);
    EXPECT_FALSE(store.showingSampleData());
    EXPECT_EQ(store.root(), AccountGroup::leereWurzel());
}

TEST(AccountStore, SampleTreeHoldsFiveAccountsAndFourteenPostings)
{
    const AccountGroup& root = SampleData::root();
    EXPECT_EQ(root.id, QStringLiteral("alle"));
    const QList<BankAccount> konten = root.allAccounts();
    ASSERT_EQ(konten.size(), 5);
    // The last account's id is bank code and account number with leading zeros.
    EXPECT_EQ(konten[4].id, QStringLiteral("00000001:0000000011"));
    const QList<Posting> umsaetze = SampleData::hauptkonto().postings;
    ASSERT_EQ(umsaetze.size(), 14);
    const QDate heute = QDate::currentDate();
    // Counts by local booking day: pending postings due tomorrow, booked ones today, and booked
    // ones in the eleven days before today.
    int morgen = 0, heuteGebucht = 0, frueher = 0, ohneKategorie = 0;
    QSet<QString> ids;
    for (const Posting& p : umsaetze) {
        const QDate tag = p.bookingDate.toLocalTime().date();
        morgen += tag == heute.addDays(1) && p.isPending;
        heuteGebucht += tag == heute && !p.isPending;
        frueher += tag < heute && tag >= heute.addDays(-11) && !p.isPending;
        ohneKategorie += !p.categoryID;
        ids.insert(p.id);
    }
    EXPECT_EQ(morgen, 2);
    EXPECT_EQ(heuteGebucht, 2);
    EXPECT_EQ(frueher, 10);
    EXPECT_EQ(ohneKategorie, 2);
    EXPECT_EQ(ids.size(), 14);
    // Each account with an IBAN has its own valid one, made of its bank code and account number.
    QSet<QString> ibans;
    for (const BankAccount& k : konten) {
        if (!k.iban)
            continue;
        SCOPED_TRACE(k.iban->toStdString());
        EXPECT_TRUE(IBAN::isValid(*k.iban));
        EXPECT_EQ(IBAN::germanBankCode(*k.iban), k.bankCode());
        EXPECT_EQ(IBAN::germanAccountNumber(*k.iban).value_or(QString()).toLongLong(),
            k.id.section(u':', 1).toLongLong());
        ibans.insert(IBAN::normalized(*k.iban));
    }
    // Four distinct IBANs among the five accounts.
    EXPECT_EQ(ibans.size(), 4);
    QSet<QString> starter;
    for (const Category& c : Category::starterSet())
        starter.insert(c.id);
    for (const Posting& p : umsaetze)
        if (p.categoryID) {
            // Every category a sample posting names comes from the starter set.
            EXPECT_TRUE(starter.contains(*p.categoryID)) << p.categoryID->toStdString();
        }
}

TEST(AccountStore, KilledDuringABurstOfSavesTheFileHoldsAWholeState)
{
    // The child opens the database at the standard place, as this process sees it.
    const QString datei = Datenbankort::aktuelleDatei();
    Database db = reicheDatenbank();
    AccountGroup& g = db.root.groups[0];
    g.id = QStringLiteral("g");
    g.name = QStringLiteral("Anfang");
    // Adds 4000 postings, each with a distinct purpose and so a distinct content id, which makes
    // every save write a large file.
    for (int i = 0; i < 4000; ++i) {
        Posting p = g.accounts[0].postings[i % 3];
        p.purpose += QStringLiteral(" Nr. ") + QString::number(i);
        p.id = p.inhaltsKennung();
        g.accounts[0].postings.append(p);
    }
    const EncryptedStore es(datei);
    const QByteArray key = es.create(test::storePasswort, db);
    // Each child unlocks with the password; a header with few rounds keeps 50 of them quick
    // (the format records the count, and the store derives with whatever the file says).
    EncryptedStore::Teile teile = EncryptedStore::parse(test::dateiLesen(datei));
    teile.kopf.iterations = 1000;
    teile.kopf.salt = PasswordKey::newSalt();
    teile.kopf.wrappedKey = Krypto::versiegele(PasswordKey::derive(test::storePasswort, teile.kopf.salt, 1000), key);
    Dateien::schreibeAtomar(datei, EncryptedStore::baue(teile.kopf, teile.nutzlast));
    // The header written here is compared after every kill; saves must leave it unchanged.
    const auto kopf = teile.kopf;

    QString vorher = QStringLiteral("Anfang");
    int mitten = 0;
    // Each run starts a child that saves in a burst, waits until it prints "bereit", lets it run 5
    // to 119 ms and kills it.
    for (int lauf = 0; lauf < 50; ++lauf) {
        SCOPED_TRACE(lauf);
        QProcess kind;
        kind.start(QStringLiteral(PQ_STORE_KINDPROZESS), { QStringLiteral("speichern"), test::storePasswort });
        ASSERT_TRUE(kind.waitForStarted());
        QByteArray ausgabe;
        while (!ausgabe.contains("bereit\n")) {
            ASSERT_TRUE(kind.waitForReadyRead(60'000)) << kind.readAllStandardError().constData();
            ausgabe += kind.readAllStandardOutput();
        }
        QTest::qSleep(int(QRandomGenerator::global()->bounded(5, 120)));
        kind.kill();
        ASSERT_TRUE(kind.waitForFinished(10'000));
        ausgabe += kind.readAllStandardOutput();

        // The child prints "gespeichert N" after each save. Its last such line gives the count of
        // confirmed saves, and the number starts after the 12 characters of that prefix.
        int bestaetigt = 0;
        for (const QByteArray& zeile : ausgabe.split('\n'))
            if (zeile.startsWith("gespeichert "))
                bestaetigt = zeile.mid(12).toInt();
        const QByteArray inhalt = test::dateiLesen(datei);
        EXPECT_EQ(EncryptedStore::parse(inhalt).kopf, kopf);
        Database gelesen;
        try {
            gelesen = es.load(key);
        } catch (const UserError& f) {
            FAIL() << "unreadable after kill: " << f.text().toStdString();
        }
        const AccountGroup gruppe = *gelesen.root.gruppe(QStringLiteral("g"));
        // The file must hold either the last confirmed state or the one after it. If nothing was
        // confirmed in this run, the earlier state is the previous run's name. For example, 7
        // confirmed allows "Stand 7" or "Stand 8".
        const QString erst = bestaetigt == 0 ? vorher : QStringLiteral("Stand ") + QString::number(bestaetigt);
        const QString spaeter = QStringLiteral("Stand ") + QString::number(bestaetigt + 1);
        EXPECT_TRUE(gruppe.name == erst || gruppe.name == spaeter)
            << gruppe.name.toStdString() << " after " << bestaetigt << " confirmed";
        mitten += gruppe.name == spaeter;
        // The postings must come through every kill intact.
        EXPECT_EQ(gruppe.accounts, db.root.groups[0].accounts);
        vorher = gruppe.name;
    }
    // How often the kill caught a write in flight (for the record; timing decides it).
    RecordProperty("unterbrocheneSchreibvorgaenge", mitten);
    // The password still derives the same data key after all the kills.
    EXPECT_EQ(es.dataKey(test::storePasswort), key);
}

TEST(AccountStore, ASecondProcessOnTheSameProgramFolderIsRefused)
{
    QTemporaryDir tmp;
    const auto kind = [&](QProcess& p) {
        p.start(QStringLiteral(PQ_STORE_KINDPROZESS), { QStringLiteral("instanz"), tmp.path() });
        return p.waitForStarted();
    };
    {
        Einzelinstanz erste(tmp.path());
        erste.erwirb();
        QProcess zweite;
        ASSERT_TRUE(kind(zweite));
        ASSERT_TRUE(zweite.waitForFinished(30'000));
        // While this process holds the folder, the child exits with code 3 and writes the
        // LaeuftBereits text to stderr.
        EXPECT_EQ(zweite.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(zweite.readAllStandardError()), Einzelinstanz::LaeuftBereits().text());
    }
    // Released: a child takes it; killed, its stale lock is taken over.
    QProcess dritte;
    ASSERT_TRUE(kind(dritte));
    // With the lock released at the end of the scope, the child takes it and reports "gehalten".
    ASSERT_TRUE(dritte.waitForReadyRead(30'000));
    EXPECT_EQ(dritte.readAllStandardOutput(), QByteArray("gehalten\n"));
    Einzelinstanz hier(tmp.path());
    EXPECT_THROW(hier.erwirb(), Einzelinstanz::LaeuftBereits);
    dritte.kill();
    ASSERT_TRUE(dritte.waitForFinished(10'000));
    // Once the child is killed, its stale lock is taken over without an error.
    EXPECT_NO_THROW(hier.erwirb());
}

// A save killed between writing and renaming leaves a complete older state under a
// temporary name beside the database, a backup or a filed statement; the unlock removes
// those of earlier runs and nothing else.
TEST(AccountStore, UnlockRemovesWhatInterruptedSavesOfEarlierRunsLeft)
{
    test::OffenerStore offen;
    AccountStore& store = offen.store();
    store.lock();
    const QString ordner = offen.tmp.path();
    const QString sicherungen = Sicherungen::ordner(store.datenbankDatei());
    const QString auszuege = Programmordner::ordner(Programmordner::Art::kontoauszuege) + QStringLiteral("/Girokonto");
    ASSERT_TRUE(Dateien::legeOrdnerAn(sicherungen));
    ASSERT_TRUE(Dateien::legeOrdnerAn(auszuege));
    // One day before this run began, so these files count as left by an earlier run.
    const QDateTime frueher = Dateien::laufbeginn().addDays(-1);
    struct Fall
    {
        QString pfad;
        QDateTime geaendert;
        bool entfernt;
    };
    // The three removed cases are copies of a database, a backup and a statement that are older
    // than this run. The kept ones are a copy dated after the run began and two older files with
    // other base names.
    const Fall faelle[] = {
        { ordner + QStringLiteral("/pennyquill.pqdb.Qx7Rk2"), frueher, true },
        { sicherungen + QStringLiteral("/pennyquill-2026-11-16.pqdb.Tz4Lm9"), frueher, true },
        { auszuege + QStringLiteral("/Kontoauszug 2026-007.pdf.Hs3Wq1"), frueher, true },
        { ordner + QStringLiteral("/pennyquill.pqdb.Jetzt1"), QDateTime::currentDateTimeUtc().addSecs(60), false },
        { ordner + QStringLiteral("/notizen.txt.Ab12Cd"), frueher, false },
        { auszuege + QStringLiteral("/Rechnung.odt.Ab12Cd"), frueher, false },
    };
    for (const Fall& f : faelle) {
        QFile datei(f.pfad);
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write("älterer Stand");
        ASSERT_TRUE(datei.flush());
        // The modification time is set after writing, because writing would reset it.
        ASSERT_TRUE(datei.setFileTime(f.geaendert, QFileDevice::FileModificationTime));
    }

    // The cleanup happens during this unlock.
    warte(store.unlockWithPassword(test::storePasswort));
    ASSERT_EQ(store.phase(), Phase::unlocked);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad.toStdString());
        EXPECT_EQ(QFileInfo::exists(f.pfad), !f.entfernt);
    }
}

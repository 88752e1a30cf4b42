#include "store/EncryptedStore.h"

#include "PqdbPruefer.h"
#include "model/Json.h"
#include "platform/Dateien.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using namespace pq;
using Fall = EncryptedStore::StoreError::Fall;

namespace {

const QDateTime gespeichert(QDate(2026, 11, 17), QTime(8, 15, 30), Qt::UTC);

EncryptedStore store(const QString& pfad)
{
    return EncryptedStore(pfad, [] { return gespeichert; });
}

Database beispiel(const QString& gruppenname)
{
    Database db = Database::empty();
    db.root.name = gruppenname;
    db.savedAt = gespeichert;
    return db;
}

template <class F> std::optional<Fall> fehlerfall(F&& f)
{
    try {
        f();
    } catch (const EncryptedStore::StoreError& e) {
        return e.fall();
    }
    return std::nullopt;
}

} // namespace

TEST(EncryptedStore, IndependentImplementationReadsOurFilesAndWritesOnesWeOpen)
{
    PQ_REQUIRE_PYTHON_MODULES(QStringLiteral("cryptography"));
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
    const EncryptedStore es = store(pfad);
    const QString alt = QStringLiteral("Grüße, 'alt' ?+:@");
    const QString neu = QStringLiteral("ganz neues Passwort ✓");

    const QByteArray key = es.create(alt, beispiel(QStringLiteral("Erstellt")));
    ASSERT_EQ(key.size(), 32);
    EXPECT_EQ(test::modus(pfad), 0600);
    const QByteArray erstellt = test::dateiLesen(pfad);
    QFile::copy(pfad, tmp.filePath(QStringLiteral("a.pqdb")));

    es.save(beispiel(QStringLiteral("Gespeichert")), key);
    EXPECT_EQ(test::modus(pfad), 0600);
    QFile::copy(pfad, tmp.filePath(QStringLiteral("b.pqdb")));
    const QByteArray nutzlastVorher = EncryptedStore::parse(test::dateiLesen(pfad)).nutzlast;

    es.changePassword(alt, neu);
    EXPECT_EQ(test::modus(pfad), 0600);
    EXPECT_EQ(EncryptedStore::parse(test::dateiLesen(pfad)).nutzlast, nutzlastVorher);
    EXPECT_EQ(es.dataKey(neu), key);
    EXPECT_EQ(fehlerfall([&] { es.dataKey(alt); }), Fall::wrongPassword);

    // Layout: magic, format 2, header length, header, nonce + document + tag.
    const quint32 n = qFromBigEndian<quint32>(erstellt.constData() + 5);
    EXPECT_TRUE(erstellt.startsWith(QByteArray::fromHex("5051534602")));
    EXPECT_EQ(erstellt.size(), 9 + n + 12 + json::encode(beispiel(QStringLiteral("Erstellt"))).size() + 16);

    const Database fremd = beispiel(QStringLiteral("Von Python"));
    QByteArray auftrag = R"({"lesen":[)";
    const QList<std::pair<QString, QString>> lesen = { { tmp.filePath(QStringLiteral("a.pqdb")), alt },
        { tmp.filePath(QStringLiteral("b.pqdb")), alt }, { pfad, neu } };
    for (const auto& [datei, passwort] : lesen) {
        json::Writer w;
        w.startObject();
        w.field(u"pfad", datei);
        w.field(u"passwort", passwort);
        w.endObject();
        auftrag += w.result() + ',';
    }
    auftrag.chop(1);
    json::Writer s;
    s.startObject();
    s.field(u"pfad", tmp.filePath(QStringLiteral("python.pqdb")));
    s.field(u"passwort", neu);
    s.field(u"dokument", QString::fromUtf8(json::encode(fremd)));
    s.endObject();
    auftrag += "],\"schreiben\":" + s.result() + '}';

    const auto lauf
        = test::ausfuehren(test::python, { QStringLiteral("-c"), QString::fromUtf8(test::pqdbPruefer) }, auftrag);
    ASSERT_EQ(lauf.exitCode, 0) << lauf.stdErr.constData();
    const json::Dokument ergebnisse = json::parse(lauf.stdOut);
    const QStringList namen
        = { QStringLiteral("Erstellt"), QStringLiteral("Gespeichert"), QStringLiteral("Gespeichert") };
    ASSERT_EQ(ergebnisse.asArray().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const json::ObjectReader r(ergebnisse.asArray()[i]);
        EXPECT_EQ(r.required<QString>(u"kdf"), QStringLiteral("PBKDF2-HMAC-SHA256"));
        EXPECT_EQ(r.required<qint64>(u"iterations"), 600000);
        EXPECT_EQ(r.required<Database>(u"dokument"), beispiel(namen[i])) << i;
    }

    const EncryptedStore vonPython = store(tmp.filePath(QStringLiteral("python.pqdb")));
    EXPECT_EQ(vonPython.load(vonPython.dataKey(neu)), fremd);
}

TEST(EncryptedStore, DamagedAndForeignFilesAreRefusedWithTheRightError)
{
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
    const QString passwort = QStringLiteral("richtig-geheim");
    const QByteArray key = store(pfad).create(passwort, beispiel(QStringLiteral("Original")));
    const QByteArray original = test::dateiLesen(pfad);
    const EncryptedStore::Teile teile = EncryptedStore::parse(original);

    auto mitKopf = [&](auto aendern) {
        EncryptedStore::StoreHeader kopf = teile.kopf;
        aendern(kopf);
        return EncryptedStore::baue(kopf, teile.nutzlast);
    };
    QByteArray nutzlastByte = original;
    nutzlastByte[nutzlastByte.size() - 20] = char(nutzlastByte[nutzlastByte.size() - 20] ^ 0x40);
    QByteArray format1 = original, format3 = original, magie = original;
    format1[4] = 1;
    format3[4] = 3;
    magie[0] = 'X';
    QByteArray zuLang = original;
    qToBigEndian<quint32>(quint32(original.size() - 9 + 1), zuLang.data() + 5);
    const QByteArray kopfJson = original.mid(9, qFromBigEndian<quint32>(original.constData() + 5));
    QByteArray ohneNutzlast = original.left(9 + kopfJson.size());

    struct Fall_
    {
        const char* name;
        QByteArray datei;
        std::optional<Fall> beimSchluessel; // dataKey(passwort)
        std::optional<Fall> beimLaden; // load(key)
    };
    const Fall_ faelle[] = {
        { "payload byte", nutzlastByte, std::nullopt, Fall::cannotDecrypt },
        { "iterations", mitKopf([](auto& k) { k.iterations = 600001; }), Fall::wrongPassword, std::nullopt },
        { "salt", mitKopf([](auto& k) { k.salt = QByteArray(16, 'S'); }), Fall::wrongPassword, std::nullopt },
        { "wrapped key", mitKopf([](auto& k) { k.wrappedKey[20] = char(k.wrappedKey[20] ^ 1); }), Fall::wrongPassword,
            std::nullopt },
        // Another key derivation is a format of its own, not a wrong password.
        { "kdf text", mitKopf([](auto& k) { k.kdf = QStringLiteral("anders"); }), Fall::wrongFormat,
            Fall::wrongFormat },
        { "kdf Argon2id", mitKopf([](auto& k) { k.kdf = QStringLiteral("Argon2id"); }), Fall::wrongFormat,
            Fall::wrongFormat },
        { "kdf case", mitKopf([](auto& k) { k.kdf = QStringLiteral("pbkdf2-hmac-sha256"); }), Fall::wrongFormat,
            Fall::wrongFormat },
        { "nine bytes", original.left(9), Fall::wrongFormat, Fall::wrongFormat },
        { "format byte 1", format1, Fall::wrongFormat, Fall::wrongFormat },
        { "format byte 3", format3, Fall::wrongFormat, Fall::wrongFormat },
        { "magic", magie, Fall::wrongFormat, Fall::wrongFormat },
        { "header past end", zuLang, Fall::wrongFormat, Fall::wrongFormat },
        { "empty payload", ohneNutzlast, std::nullopt, Fall::cannotDecrypt },
        { "header not json", original.left(9) + "{kaputt" + original.mid(9 + 7), Fall::wrongFormat, Fall::wrongFormat },
        { "four billion iterations", mitKopf([](auto& k) { k.iterations = 4'000'000'000u; }), Fall::wrongFormat,
            Fall::wrongFormat },
        { "zero iterations", mitKopf([](auto& k) { k.iterations = 0; }), Fall::wrongFormat, Fall::wrongFormat },
    };
    for (const Fall_& f : faelle) {
        SCOPED_TRACE(f.name);
        Dateien::schreibeAtomar(pfad, f.datei);
        const EncryptedStore es = store(pfad);
        EXPECT_EQ(fehlerfall([&] { EXPECT_EQ(es.dataKey(passwort), key); }), f.beimSchluessel);
        EXPECT_EQ(fehlerfall([&] { es.load(key); }), f.beimLaden);
    }

    Dateien::schreibeAtomar(pfad, original);
    EXPECT_EQ(fehlerfall([&] { store(pfad).dataKey(QStringLiteral("falsches-Passwort")); }), Fall::wrongPassword);
    try {
        store(pfad).dataKey(QStringLiteral("1234567"));
        ADD_FAILURE();
    } catch (const PasswordKey::PasswordError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Das Passwort muss mindestens 8 Zeichen haben."));
    }
    const EncryptedStore fehlt = store(tmp.filePath(QStringLiteral("fehlt.pqdb")));
    EXPECT_FALSE(fehlt.exists());
    EXPECT_EQ(fehlerfall([&] { fehlt.dataKey(passwort); }), Fall::noDatabase);
    EXPECT_EQ(fehlerfall([&] { fehlt.save(Database::empty(), key); }), Fall::noDatabase);
    EXPECT_EQ(EncryptedStore::StoreError(Fall::cannotDecrypt).text(),
        QStringLiteral("Die Datenbank ließ sich nicht entschlüsseln. Entweder passt der Schlüssel nicht, oder die "
                       "Datei wurde verändert."));
}

TEST(EncryptedStore, SaveKeepsTheHeaderButRefusesAFileOfAnotherKey)
{
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
    const EncryptedStore es = store(pfad);
    const QByteArray alterKey = es.create(QStringLiteral("erstes Passwort"), beispiel(QStringLiteral("A")));

    // A header with an older iteration count and an extra key: kept and dropped on save.
    EncryptedStore::Teile teile = EncryptedStore::parse(test::dateiLesen(pfad));
    teile.kopf.iterations = 1000;
    QByteArray mitExtra = EncryptedStore::baue(teile.kopf, teile.nutzlast);
    const quint32 n = qFromBigEndian<quint32>(mitExtra.constData() + 5);
    QByteArray kopf = mitExtra.mid(9, n);
    kopf.insert(1, R"("zusatz":1,)");
    mitExtra = mitExtra.left(5) + QByteArray(4, '\0') + kopf + teile.nutzlast;
    qToBigEndian<quint32>(quint32(kopf.size()), mitExtra.data() + 5);
    Dateien::schreibeAtomar(pfad, mitExtra);
    es.save(beispiel(QStringLiteral("B")), alterKey);
    const QByteArray nachSave = test::dateiLesen(pfad);
    EXPECT_EQ(EncryptedStore::parse(nachSave).kopf, teile.kopf);
    EXPECT_FALSE(nachSave.contains("zusatz"));
    EXPECT_EQ(es.load(alterKey), beispiel(QStringLiteral("B")));

    // The file is replaced by another creation (a second computer through a sync folder):
    // a save with the old key must not seal a document the new header cannot open.
    const QByteArray neuerKey = es.create(QStringLiteral("zweites Passwort"), beispiel(QStringLiteral("C")));
    const QByteArray vorher = test::dateiLesen(pfad);
    EXPECT_EQ(fehlerfall([&] { es.save(beispiel(QStringLiteral("D")), alterKey); }), Fall::cannotDecrypt);
    EXPECT_EQ(test::dateiLesen(pfad), vorher);
    EXPECT_EQ(es.load(es.dataKey(QStringLiteral("zweites Passwort"))), beispiel(QStringLiteral("C")));
    EXPECT_EQ(fehlerfall([&] { es.dataKey(QStringLiteral("erstes Passwort")); }), Fall::wrongPassword);
    EXPECT_EQ(es.dataKey(QStringLiteral("zweites Passwort")), neuerKey);
}

// A save that trusts what it saw last (the file's device, inode, size and times) must still
// refuse every file that is not the one it wrote or opened under this key: each way of
// changing the file behind the store's back leads to the full check, which fails.
TEST(EncryptedStore, SaveTrustsOnlyTheFileItSawLast)
{
    using Aenderung = std::function<void(const QString& pfad, const EncryptedStore& es)>;
    struct Fall_
    {
        const char* name;
        Aenderung aenderung;
        bool andererSchluessel; // the save comes with a key other than the one known
    };
    // One payload byte changed in place, then the modification time set back: only the
    // change time tells the file from the one known.
    const Aenderung byteAmOrt = [](const QString& pfad, const EncryptedStore&) {
        // Kernels without fine-grained timestamps tick every few milliseconds; the change
        // must fall into a later tick than the save, as any real one does.
        QThread::msleep(20);
        struct stat vorher;
        ASSERT_EQ(::stat(QFile::encodeName(pfad).constData(), &vorher), 0);
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 20));
        char c = 0;
        ASSERT_TRUE(f.getChar(&c));
        ASSERT_TRUE(f.seek(f.size() - 20));
        ASSERT_TRUE(f.putChar(char(c ^ 0x40)));
        f.close();
        const timespec zeiten[2] = { vorher.st_atim, vorher.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), zeiten, 0), 0);
    };
    const Fall_ faelle[] = {
        { "replaced by another creation",
            [](const QString& pfad, const EncryptedStore&) { store(pfad).create(QStringLiteral("anderes Passwort")); },
            false },
        { "payload byte changed in place, time set back", byteAmOrt, false },
        { "unchanged file, other key", [](const QString&, const EncryptedStore&) {}, true },
    };
    for (const Fall_& f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir tmp;
        const QString pfad = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
        const EncryptedStore es = store(pfad);
        std::optional<EncryptedStore::Bekannt> bekannt;
        const QByteArray key = es.create(QStringLiteral("Passwort"), beispiel(QStringLiteral("A")), &bekannt);
        ASSERT_TRUE(bekannt);
        // Saves on what is known keep working and keep it up to date.
        es.save(beispiel(QStringLiteral("B")), key, bekannt);
        ASSERT_TRUE(bekannt);
        EXPECT_EQ(bekannt->stand, Dateien::stand(pfad));
        EXPECT_EQ(es.load(key), beispiel(QStringLiteral("B")));

        f.aenderung(pfad, es);
        const QByteArray vorher = test::dateiLesen(pfad);
        const QByteArray schluessel = f.andererSchluessel ? Krypto::zufall(Krypto::schluesselLaenge) : key;
        EXPECT_EQ(
            fehlerfall([&] { es.save(beispiel(QStringLiteral("C")), schluessel, bekannt); }), Fall::cannotDecrypt);
        EXPECT_EQ(test::dateiLesen(pfad), vorher);
    }
}

// The database path may name a pipe or a device (a link to /dev/zero): refused at once with
// a German reason, instead of blocking the save queue or reading until memory runs out.
TEST(EncryptedStore, RefusesWhatIsNoRegularFile)
{
    QTemporaryDir tmp;
    const QString fifo = tmp.filePath(QStringLiteral("fifo.pqdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString nullen = tmp.filePath(QStringLiteral("nullen.pqdb"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), nullen));
    for (const QString& pfad : { fifo, nullen }) {
        SCOPED_TRACE(pfad.toStdString());
        QElapsedTimer uhr;
        uhr.start();
        try {
            store(pfad).lies();
            ADD_FAILURE() << "gelesen";
        } catch (const DateiFehler& e) {
            EXPECT_EQ(e.text(), DateiFehler::nichtGelesen(pfad, QStringLiteral("ist keine gewöhnliche Datei")).text());
        }
        EXPECT_THROW(store(pfad).dataKey(QStringLiteral("richtig-geheim")), DateiFehler);
        EXPECT_LT(uhr.elapsed(), 1000);
    }
}

TEST(EncryptedStore, ComposedAndDecomposedPasswordsOpenTheSameDatabase)
{
    // "ä" precomposed (NFC) and as "a" with a combining diaeresis (NFD): one password to the user.
    const QString nfc = QStringLiteral("K\u00E4sebrot 12");
    const QString nfd = QStringLiteral("Ka\u0308sebrot 12");
    ASSERT_NE(nfc, nfd);
    ASSERT_EQ(nfc.normalized(QString::NormalizationForm_C), nfd.normalized(QString::NormalizationForm_C));

    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
    const EncryptedStore es = store(pfad);

    // Created in one form, opened in the other, both ways round.
    struct Richtung
    {
        const char* name;
        QString angelegt;
        QString geoeffnet;
    };
    for (const Richtung& f :
        { Richtung { "NFC angelegt, NFD getippt", nfc, nfd }, Richtung { "NFD angelegt, NFC getippt", nfd, nfc } }) {
        SCOPED_TRACE(f.name);
        const QByteArray key = es.create(f.angelegt, beispiel(QStringLiteral("A")));
        EXPECT_EQ(es.dataKey(f.geoeffnet), key);
        EXPECT_EQ(es.dataKey(f.angelegt), key);
    }

    // A file whose key was derived from the decomposed bytes as typed (as earlier versions did):
    // it opens typed in either form, and is not rewritten by opening.
    const QByteArray dataKey = Krypto::zufall(Krypto::schluesselLaenge);
    EncryptedStore::StoreHeader kopf;
    kopf.kdf = QStringLiteral("PBKDF2-HMAC-SHA256");
    kopf.iterations = 1000;
    kopf.salt = PasswordKey::newSalt();
    kopf.wrappedKey = Krypto::versiegele(PasswordKey::derive(nfd, kopf.salt, kopf.iterations), dataKey);
    Dateien::schreibeAtomar(pfad, EncryptedStore::baue(kopf, Krypto::versiegele(dataKey, QByteArrayLiteral("{}"))));
    const QByteArray alt = test::dateiLesen(pfad);
    EXPECT_EQ(es.dataKey(nfd), dataKey);
    EXPECT_EQ(es.dataKey(nfc), dataKey);
    EXPECT_EQ(test::dateiLesen(pfad), alt);
    EXPECT_EQ(fehlerfall([&] { es.dataKey(QStringLiteral("Kasebrot 12")); }), Fall::wrongPassword);

    // A change from the old file to a decomposed password: the old one typed composed opens it
    // for the change, and the new one then opens typed composed.
    es.changePassword(nfc, QStringLiteral("Gru\u0308n und blau"));
    EXPECT_EQ(es.dataKey(QStringLiteral("Gr\u00FCn und blau")), dataKey);
    EXPECT_EQ(fehlerfall([&] { es.dataKey(nfd); }), Fall::wrongPassword);
}

// A document of several megabytes is encoded, sealed and written chunk by chunk: the file
// holds exactly the one sealed document, and a save that fails halfway through the encoding
// leaves the previous file as it was, with nothing beside it.
TEST(EncryptedStore, LargeDocumentsAreWrittenWholeOrNotAtAll)
{
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("pennyquill.pqdb"));
    const EncryptedStore es = store(pfad);
    Database db = beispiel(QStringLiteral("Groß"));
    BankAccount konto;
    konto.id = QStringLiteral("12030000:DE02120300000000202051");
    konto.displayName = QStringLiteral("Girokonto");
    konto.currencyCode = QStringLiteral("EUR");
    konto.symbolName = QStringLiteral("banknote");
    for (int i = 0; i < 12'000; ++i) {
        Posting p;
        p.id = QString::number(i);
        p.bookingDate = gespeichert.addDays(-i);
        p.amount = *Decimal::parse(QStringView(u"-12.34"));
        p.currencyCode = QStringLiteral("EUR");
        p.counterpartyName = QStringLiteral("Bäckerei Müller ") + QString::number(i);
        p.purpose = QStringLiteral("Brötchen und Kaffee, Kartenzahlung vom ") + QString::number(i);
        konto.postings.append(p);
    }
    db.root.accounts.append(konto);
    const QByteArray key = es.create(QStringLiteral("Passwort"), db);
    const QByteArray text = json::encode(db);
    ASSERT_GT(text.size(), 2 * json::Writer::stueck);

    const QByteArray datei = test::dateiLesen(pfad);
    const EncryptedStore::Teile teile = EncryptedStore::parse(datei);
    EXPECT_EQ(Krypto::oeffne(key, teile.nutzlast), std::optional(text));
    EXPECT_EQ(es.load(key), db);

    // The last posting cannot be written: the chunks before it are already in the temporary file.
    Database kaputt = db;
    kaputt.root.accounts[0].postings.last().bookingDate = QDateTime();
    EXPECT_THROW(es.save(kaputt, key), JsonFehler);
    EXPECT_EQ(test::dateiLesen(pfad), datei);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("pennyquill.pqdb") });
    EXPECT_EQ(es.load(key), db);
}

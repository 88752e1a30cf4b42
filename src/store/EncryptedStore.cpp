#include "store/EncryptedStore.h"

#include "model/Json.h"
#include "platform/Dateien.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "store/Datenbankort.h"

#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <openssl/crypto.h>

namespace pq {

namespace {

const QByteArray magic = QByteArrayLiteral("PQSF");
constexpr char formatByte = 2;
constexpr qsizetype preambel = 9;
// The largest file read: the largest document the JSON reader takes, sealed, behind its
// header. The path may also name a pipe or a device; those are refused before any read.
constexpr qsizetype hoechsteDateigroesse = json::Limits {}.maxBytes + 1024 * 1024;

QString kdfName()
{
    return QStringLiteral("PBKDF2-HMAC-SHA256");
}

QString fehlertext(EncryptedStore::StoreError::Fall fall)
{
    using Fall = EncryptedStore::StoreError::Fall;
    switch (fall) {
    case Fall::wrongFormat:
        return QStringLiteral("Die Datenbankdatei hat ein unbekanntes Format.");
    case Fall::cannotDecrypt:
        return QStringLiteral("Die Datenbank ließ sich nicht entschlüsseln. Entweder passt der Schlüssel nicht, "
                              "oder die Datei wurde verändert.");
    case Fall::wrongPassword:
        return QStringLiteral("Das Passwort ist falsch.");
    case Fall::noDatabase:
        return QStringLiteral("Es gibt noch keine Datenbank.");
    }
    return {};
}

// Wipes a key from memory when it goes out of scope.
struct Vergessen
{
    QByteArray& schluessel;
    ~Vergessen() { OPENSSL_cleanse(schluessel.data(), static_cast<size_t>(schluessel.size())); }
};

} // namespace

EncryptedStore::StoreError::StoreError(Fall fall)
    : UserErrorBase(fehlertext(fall))
    , m_fall(fall)
{
}

EncryptedStore::EncryptedStore(QString url, Uhr uhr)
    : m_url(std::move(url))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTimeUtc(); }))
{
}

EncryptedStore EncryptedStore::standard()
{
    return EncryptedStore(Datenbankort::aktuelleDatei());
}

bool EncryptedStore::exists() const
{
    return QFileInfo::exists(m_url);
}

EncryptedStore::Teile EncryptedStore::parse(const QByteArray& datei)
{
    const StoreError falsch(StoreError::Fall::wrongFormat);
    if (datei.size() <= preambel || !datei.startsWith(magic) || datei.at(4) != formatByte)
        throw falsch;
    const quint32 n = qFromBigEndian<quint32>(datei.constData() + 5);
    if (preambel + qint64(n) > datei.size())
        throw falsch;
    Teile teile;
    try {
        const json::Value wert = json::parse(QByteArrayView(datei).sliced(preambel, n));
        const json::ObjectReader r(wert, u"Kopf");
        teile.kopf.kdf = r.required<QString>(u"kdf");
        // Another derivation would be run as PBKDF2 anyway and then reported as a wrong
        // password; a file that names one is a format this program does not know.
        if (teile.kopf.kdf != kdfName())
            throw falsch;
        const qint64 iterationen = r.required<qint64>(u"iterations");
        if (iterationen < 1 || iterationen > hoechsteIterationen)
            throw falsch;
        teile.kopf.iterations = static_cast<quint32>(iterationen);
        teile.kopf.salt = r.required<QByteArray>(u"salt");
        teile.kopf.wrappedKey = r.required<QByteArray>(u"wrappedKey");
    } catch (const JsonFehler&) {
        throw falsch;
    }
    teile.nutzlast = datei.sliced(preambel + n);
    return teile;
}

QByteArray EncryptedStore::baue(const StoreHeader& kopf, const QByteArray& nutzlast)
{
    json::Writer w;
    w.startObject();
    w.field(u"kdf", kopf.kdf);
    w.field(u"iterations", qint64(kopf.iterations));
    w.field(u"salt", kopf.salt);
    w.field(u"wrappedKey", kopf.wrappedKey);
    w.endObject();
    const QByteArray kopfJson = w.result();

    QByteArray datei;
    datei.reserve(preambel + kopfJson.size() + nutzlast.size());
    datei.append(magic);
    datei.append(formatByte);
    char laenge[4];
    qToBigEndian<quint32>(static_cast<quint32>(kopfJson.size()), laenge);
    datei.append(laenge, 4);
    datei.append(kopfJson);
    datei.append(nutzlast);
    return datei;
}

EncryptedStore::Datei EncryptedStore::lies() const
{
    if (!exists())
        throw StoreError(StoreError::Fall::noDatabase);
    Datei datei;
    datei.bytes = Dateien::lies(m_url, hoechsteDateigroesse);
    datei.teile = parse(datei.bytes);
    return datei;
}

EncryptedStore::Teile EncryptedStore::leseDatei() const
{
    return lies().teile;
}

EncryptedStore::StoreHeader EncryptedStore::neuerKopf(const QByteArray& dataKey, const QString& password)
{
    StoreHeader kopf;
    kopf.kdf = kdfName();
    kopf.iterations = PasswordKey::defaultIterations;
    kopf.salt = PasswordKey::newSalt();
    // The composed form: the same password typed on another keyboard or input method, or
    // pasted, may arrive decomposed, and the setup and change forms count both as equal.
    QByteArray passwortSchluessel
        = PasswordKey::derive(password.normalized(QString::NormalizationForm_C), kopf.salt, kopf.iterations);
    const Vergessen weg { passwortSchluessel };
    kopf.wrappedKey = Krypto::versiegele(passwortSchluessel, dataKey);
    if (kopf.wrappedKey.isEmpty())
        throw StoreError(StoreError::Fall::cannotDecrypt);
    return kopf;
}

QByteArray EncryptedStore::oeffneSchluessel(const StoreHeader& kopf, const QString& password)
{
    // New keys come from the composed form; files made earlier hold a key from the bytes as
    // they were typed, in either form. The typed form goes first, the others only where they
    // differ, so a plain ASCII password costs one derivation.
    QStringList formen { password };
    for (const auto form : { QString::NormalizationForm_C, QString::NormalizationForm_D }) {
        const QString anders = password.normalized(form);
        if (!formen.contains(anders))
            formen.append(anders);
    }
    for (const QString& form : std::as_const(formen)) {
        QByteArray passwortSchluessel = PasswordKey::derive(form, kopf.salt, kopf.iterations);
        const Vergessen weg { passwortSchluessel };
        if (std::optional<QByteArray> dataKey = Krypto::oeffne(passwortSchluessel, kopf.wrappedKey))
            return *dataKey;
    }
    throw StoreError(StoreError::Fall::wrongPassword);
}

void EncryptedStore::write(const Database& database, const QByteArray& dataKey, const StoreHeader& header) const
{
    Database kopie = database;
    kopie.savedAt = m_uhr();
    QByteArray dokument = json::encode(kopie);
    const Vergessen weg { dokument };
    const QByteArray box = Krypto::versiegele(dataKey, dokument);
    if (box.isEmpty())
        throw StoreError(StoreError::Fall::cannotDecrypt);
    writeRaw(header, box);
}

void EncryptedStore::writeRaw(const StoreHeader& header, const QByteArray& payload) const
{
    Dateien::schreibeAtomar(m_url, baue(header, payload));
}

QByteArray EncryptedStore::create(const QString& password, const Database& database) const
{
    const QByteArray dataKey = Krypto::zufall(Krypto::schluesselLaenge);
    write(database, dataKey, neuerKopf(dataKey, password));
    return dataKey;
}

QByteArray EncryptedStore::dataKey(const QString& password) const
{
    return dataKey(leseDatei(), password);
}

QByteArray EncryptedStore::dataKey(const Teile& teile, const QString& password)
{
    return oeffneSchluessel(teile.kopf, password);
}

Database EncryptedStore::load(const QByteArray& dataKey) const
{
    return load(leseDatei(), dataKey);
}

Database EncryptedStore::load(const Teile& teile, const QByteArray& dataKey)
{
    std::optional<QByteArray> dokument = Krypto::oeffne(dataKey, teile.nutzlast);
    if (!dokument)
        throw StoreError(StoreError::Fall::cannotDecrypt);
    const Vergessen weg { *dokument };
    return json::decode<Database>(*dokument);
}

void EncryptedStore::save(const Database& database, const QByteArray& dataKey) const
{
    const Teile teile = leseDatei();
    // Only a file whose document opens under this key has a header that wraps this key.
    if (!Krypto::oeffnetSich(dataKey, teile.nutzlast))
        throw StoreError(StoreError::Fall::cannotDecrypt);
    write(database, dataKey, teile.kopf);
}

void EncryptedStore::changePassword(const QString& from, const QString& to) const
{
    QByteArray schluessel = oeffneSchluessel(leseDatei().kopf, from);
    const Vergessen weg { schluessel };
    const StoreHeader neu = neuerKopf(schluessel, to);
    // Read again right before writing: the derivations take a while, and the document
    // kept must be the newest. It must still be sealed under the key the new header wraps.
    const Teile jetzt = leseDatei();
    if (!Krypto::oeffnetSich(schluessel, jetzt.nutzlast))
        throw StoreError(StoreError::Fall::cannotDecrypt);
    writeRaw(neu, jetzt.nutzlast);
}

} // namespace pq

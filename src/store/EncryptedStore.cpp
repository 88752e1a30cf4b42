#include "store/EncryptedStore.h"

#include "model/Json.h"
#include "platform/Dateien.h"
#include "platform/Krypto.h"
#include "platform/PasswordKey.h"
#include "store/Datenbankort.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <future>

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
    return teile(datei, true);
}

// The payload is either copied or, for a file read whole, a view of the file's own bytes.
EncryptedStore::Teile EncryptedStore::teile(const QByteArray& datei, bool kopieren)
{
    const StoreError falsch(StoreError::Fall::wrongFormat);
    if (datei.size() <= preambel || !datei.startsWith(magic) || datei.at(4) != formatByte)
        throw falsch;
    const quint32 n = qFromBigEndian<quint32>(datei.constData() + 5);
    if (preambel + qint64(n) > datei.size())
        throw falsch;
    Teile teile;
    try {
        const json::Dokument wert = json::parse(QByteArrayView(datei).sliced(preambel, n));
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
    const qsizetype anfang = preambel + n;
    teile.nutzlast
        = kopieren ? datei.sliced(anfang) : QByteArray::fromRawData(datei.constData() + anfang, datei.size() - anfang);
    return teile;
}

namespace {

QByteArray kopfJson(const EncryptedStore::StoreHeader& kopf)
{
    json::Writer w;
    w.startObject();
    w.field(u"kdf", kopf.kdf);
    w.field(u"iterations", qint64(kopf.iterations));
    w.field(u"salt", kopf.salt);
    w.field(u"wrappedKey", kopf.wrappedKey);
    w.endObject();
    return w.result();
}

// Magic, format byte and header; `datei` is sized for the payload behind it, which the
// caller writes at the returned offset.
qsizetype beginneDatei(QByteArray& datei, const EncryptedStore::StoreHeader& kopf, qsizetype nutzlastLaenge)
{
    const QByteArray json = kopfJson(kopf);
    const qsizetype anfang = preambel + json.size();
    datei = QByteArray(anfang + nutzlastLaenge, Qt::Uninitialized);
    char* p = datei.data();
    std::copy(magic.begin(), magic.end(), p);
    p[4] = formatByte;
    qToBigEndian<quint32>(static_cast<quint32>(json.size()), p + 5);
    std::copy(json.begin(), json.end(), p + preambel);
    return anfang;
}

} // namespace

QByteArray EncryptedStore::baue(const StoreHeader& kopf, const QByteArray& nutzlast)
{
    QByteArray datei;
    const qsizetype anfang = beginneDatei(datei, kopf, nutzlast.size());
    std::copy(nutzlast.begin(), nutzlast.end(), datei.data() + anfang);
    return datei;
}

EncryptedStore::Datei EncryptedStore::lies() const
{
    if (!exists())
        throw StoreError(StoreError::Fall::noDatabase);
    Datei datei;
    datei.bytes = Dateien::lies(m_url, hoechsteDateigroesse, datei.stand);
    datei.teile = teile(datei.bytes, false);
    return datei;
}

namespace {

// The header of the file alone, read from its start, or nullopt where that is not plainly
// possible (no regular file, a short or foreign start, a header beyond any this program
// writes): the whole read then says what is wrong.
std::optional<EncryptedStore::StoreHeader> kopfVorab(const QString& pfad)
{
    constexpr quint32 hoechsteKopfgroesse = 64 * 1024;
    const QFileInfo info(pfad);
    // A pipe or a device would lose the bytes read here.
    if (!info.isFile())
        return std::nullopt;
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray anfang = datei.read(preambel);
    if (anfang.size() != preambel || !anfang.startsWith(magic) || anfang.at(4) != formatByte)
        return std::nullopt;
    const quint32 n = qFromBigEndian<quint32>(anfang.constData() + 5);
    if (n > hoechsteKopfgroesse)
        return std::nullopt;
    anfang += datei.read(n);
    if (anfang.size() != preambel + qsizetype(n))
        return std::nullopt;
    try {
        return EncryptedStore::parse(anfang).kopf;
    } catch (const EncryptedStore::StoreError&) {
        return std::nullopt;
    }
}

} // namespace

EncryptedStore::Datei EncryptedStore::liesMitSchluessel(const QString& password, QByteArray& dataKey) const
{
    const std::optional<StoreHeader> kopf = exists() ? kopfVorab(m_url) : std::nullopt;
    if (!kopf) {
        Datei datei = lies();
        dataKey = EncryptedStore::dataKey(datei.teile, password);
        return datei;
    }
    std::future<QByteArray> schluessel
        = std::async(std::launch::async, [&kopf, &password] { return oeffneSchluessel(*kopf, password); });
    Datei datei;
    try {
        datei = lies();
    } catch (...) {
        // The derivation's own failure does not matter once the read has failed.
        schluessel.wait();
        throw;
    }
    if (datei.teile.kopf == *kopf) {
        dataKey = schluessel.get();
        return datei;
    }
    // The file was replaced between the two reads: the key belongs to the bytes read last.
    schluessel.wait();
    dataKey = EncryptedStore::dataKey(datei.teile, password);
    return datei;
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

std::optional<Dateien::Stand> EncryptedStore::write(
    const Database& database, const QByteArray& dataKey, const StoreHeader& header) const
{
    Database kopie = database;
    kopie.savedAt = m_uhr();
    // Encoded, sealed and written in chunks of about a megabyte: the whole document never
    // stands in memory as text, and a large database needs no fresh memory of its size.
    QByteArray anfang;
    beginneDatei(anfang, header, 0);
    Krypto::Versiegelung siegel(dataKey);
    if (!siegel.gueltig())
        throw StoreError(StoreError::Fall::cannotDecrypt);
    std::optional<Dateien::Stand> stand;
    Dateien::schreibeAtomar(
        m_url,
        [&](const Dateien::Anhaenger& anhaengen) {
            anhaengen(anfang);
            anhaengen(siegel.nonce());
            QByteArray chiffrat;
            json::Writer w([&](QByteArrayView klartext) {
                if (chiffrat.size() < klartext.size())
                    chiffrat.resize(klartext.size());
                if (!siegel.weiter(klartext, chiffrat.data()))
                    throw StoreError(StoreError::Fall::cannotDecrypt);
                anhaengen(QByteArrayView(chiffrat.constData(), klartext.size()));
            });
            // The plaintext chunks are wiped however the write ends.
            struct Wischen
            {
                json::Writer& w;
                ~Wischen() { w.vergiss(); }
            } wischen { w };
            json::write(w, kopie);
            w.abschliessen();
            char tag[Krypto::tagLaenge];
            if (!siegel.ende(tag))
                throw StoreError(StoreError::Fall::cannotDecrypt);
            anhaengen(QByteArrayView(tag, Krypto::tagLaenge));
        },
        stand);
    return stand;
}

void EncryptedStore::writeRaw(const StoreHeader& header, const QByteArray& payload) const
{
    Dateien::schreibeAtomar(m_url, baue(header, payload));
}

QByteArray EncryptedStore::create(
    const QString& password, const Database& database, std::optional<Bekannt>* bekannt) const
{
    const QByteArray dataKey = Krypto::zufall(Krypto::schluesselLaenge);
    const StoreHeader kopf = neuerKopf(dataKey, password);
    const std::optional<Dateien::Stand> stand = write(database, dataKey, kopf);
    if (bekannt)
        *bekannt = stand ? std::optional(Bekannt { *stand, dataKey, kopf }) : std::nullopt;
    return dataKey;
}

QByteArray EncryptedStore::dataKey(const QString& password) const
{
    return dataKey(lies().teile, password);
}

QByteArray EncryptedStore::dataKey(const Teile& teile, const QString& password)
{
    return oeffneSchluessel(teile.kopf, password);
}

Database EncryptedStore::load(const QByteArray& dataKey) const
{
    Datei datei = lies();
    return ladeAnOrt(datei, dataKey);
}

Database EncryptedStore::ladeAnOrt(Datei& datei, const QByteArray& dataKey)
{
    const qsizetype anfang = datei.teile.nutzlast.constData() - datei.bytes.constData();
    const qsizetype laenge = datei.teile.nutzlast.size();
    // A payload that is no view of the file's bytes (parts split with a copy) opens apart.
    if (anfang < 0 || anfang + laenge > datei.bytes.size()) {
        Database db = load(datei.teile, dataKey);
        datei.teile.nutzlast.clear();
        datei.bytes.clear();
        return db;
    }
    datei.teile.nutzlast.clear();
    QByteArray bytes = std::move(datei.bytes);
    datei.bytes.clear();
    // The only holder of the bytes, so writing into them detaches nothing.
    char* box = bytes.data() + anfang;
    const Vergessen weg { bytes };
    if (!Krypto::oeffneAnOrt(dataKey, box, laenge))
        throw StoreError(StoreError::Fall::cannotDecrypt);
    // The tag behind the plaintext is no longer needed: its first byte ends the text.
    char* text = box + Krypto::nonceLaenge;
    const qsizetype n = laenge - Krypto::nonceLaenge - Krypto::tagLaenge;
    text[n] = '\0';
    return json::read<Database>(json::parseAnOrt(text, n, {}, &json::Codec<Database>::vorleser()));
}

Database EncryptedStore::load(const Teile& teile, const QByteArray& dataKey)
{
    std::optional<QByteArray> dokument = Krypto::oeffne(dataKey, teile.nutzlast);
    if (!dokument)
        throw StoreError(StoreError::Fall::cannotDecrypt);
    const Vergessen weg { *dokument };
    // Decoded in place: the plaintext is the reader's only copy of the text.
    return json::read<Database>(json::parseImPuffer(*dokument, {}, &json::Codec<Database>::vorleser()));
}

std::optional<EncryptedStore::Bekannt> EncryptedStore::bekannt(const Datei& datei, const QByteArray& dataKey)
{
    if (!datei.stand)
        return std::nullopt;
    return Bekannt { *datei.stand, dataKey, datei.teile.kopf };
}

void EncryptedStore::save(const Database& database, const QByteArray& dataKey) const
{
    std::optional<Bekannt> unbekannt;
    save(database, dataKey, unbekannt);
}

void EncryptedStore::save(const Database& database, const QByteArray& dataKey, std::optional<Bekannt>& bekannt) const
{
    StoreHeader kopf;
    const std::optional<Dateien::Stand> jetzt = Dateien::stand(m_url);
    if (bekannt && jetzt && *jetzt == bekannt->stand && bekannt->dataKey == dataKey) {
        kopf = bekannt->kopf;
    } else {
        const Datei datei = lies();
        // Only a file whose document opens under this key has a header that wraps this key.
        if (!Krypto::oeffnetSich(dataKey, datei.teile.nutzlast))
            throw StoreError(StoreError::Fall::cannotDecrypt);
        kopf = datei.teile.kopf;
    }
    bekannt.reset();
    if (const std::optional<Dateien::Stand> stand = write(database, dataKey, kopf))
        bekannt = Bekannt { *stand, dataKey, kopf };
}

void EncryptedStore::changePassword(const QString& from, const QString& to) const
{
    QByteArray schluessel = oeffneSchluessel(lies().teile.kopf, from);
    const Vergessen weg { schluessel };
    const StoreHeader neu = neuerKopf(schluessel, to);
    // Read again right before writing: the derivations take a while, and the document
    // kept must be the newest. It must still be sealed under the key the new header wraps.
    const Datei jetzt = lies();
    if (!Krypto::oeffnetSich(schluessel, jetzt.teile.nutzlast))
        throw StoreError(StoreError::Fall::cannotDecrypt);
    writeRaw(neu, jetzt.teile.nutzlast);
}

} // namespace pq

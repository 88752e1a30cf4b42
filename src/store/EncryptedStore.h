#pragma once

#include "model/Database.h"
#include "platform/Dateien.h"
#include "platform/UserError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace pq {

// The one encrypted database file "pennyquill.pqdb": the magic "PQSF", a format byte 2,
// the header length (32-bit big-endian), a JSON header with the password derivation and
// the wrapped data key, then the database document sealed with AES-256-GCM under the data
// key. A random data key encrypts the document; the key from the password only wraps it,
// so a password change leaves the document untouched.
//
// Stateless apart from the file location; every operation is synchronous and may block.
class EncryptedStore
{
public:
    class StoreError : public UserErrorBase<StoreError>
    {
    public:
        enum class Fall { wrongFormat, cannotDecrypt, wrongPassword, noDatabase };
        explicit StoreError(Fall fall);
        Fall fall() const { return m_fall; }

    private:
        Fall m_fall;
    };

    // The header as stored; unknown keys are read past and not kept.
    struct StoreHeader
    {
        QString kdf;
        quint32 iterations = 0;
        QByteArray salt;
        QByteArray wrappedKey;

        bool operator==(const StoreHeader&) const = default;
    };

    // Iteration counts above this are refused as a foreign format: a crafted file could
    // otherwise keep the unlock busy for hours. Ours write 600,000.
    static constexpr quint32 hoechsteIterationen = 10'000'000;

    using Uhr = std::function<QDateTime()>;

    // `uhr` gives the time written into `savedAt` (the current UTC time by default).
    explicit EncryptedStore(QString url, Uhr uhr = {});

    // The file at the database's current place (Datenbankort::aktuelleDatei).
    static EncryptedStore standard();

    const QString& url() const { return m_url; }
    bool exists() const;

    // What the store knows of the file after an unlock, a creation or its own save: the
    // state of the file on disk, the key its document opens under and its header. While the
    // file keeps that state, a save needs not decrypt it again to know that it belongs to
    // the key.
    struct Bekannt
    {
        Dateien::Stand stand;
        QByteArray dataKey;
        StoreHeader kopf;
    };

    // Makes a new data key, wraps it under the password and writes `database` (by default
    // the new database with the starter categories). Replaces any file at `url`. `bekannt`,
    // when given, learns the file written.
    QByteArray create(const QString& password, const Database& database = Database::empty(),
        std::optional<Bekannt>* bekannt = nullptr) const;
    // The data key, opened with the password.
    QByteArray dataKey(const QString& password) const;
    Database load(const QByteArray& dataKey) const;

    struct Teile
    {
        StoreHeader kopf;
        QByteArray nutzlast;
    };
    // The file as read, whole and split; the payload refers to `bytes` without a copy, so
    // a Datei is moved, never copied. `stand` is the state of the file the bytes came from
    // (absent when it changed while being read).
    struct Datei
    {
        Datei() = default;
        Datei(Datei&&) = default;
        Datei& operator=(Datei&&) = default;
        Datei(const Datei&) = delete;
        Datei& operator=(const Datei&) = delete;

        QByteArray bytes;
        Teile teile;
        std::optional<Dateien::Stand> stand;
    };
    // Reads the file once, for an unlock that needs the key, the document and a backup
    // of the same bytes. Throws `noDatabase`, `wrongFormat` or DateiFehler.
    Datei lies() const;
    // `lies` and `dataKey` in one: the key derivation, which needs only the header, runs on a
    // thread of its own while the whole file is read (checked against the header read, and
    // derived again if the file changed in between). Throws what they throw, the read's
    // errors first.
    Datei liesMitSchluessel(const QString& password, QByteArray& dataKey) const;
    // `dataKey` and `load` on parts already read.
    static QByteArray dataKey(const Teile& teile, const QString& password);
    static Database load(const Teile& teile, const QByteArray& dataKey);
    // `load` on a file read, decrypted and decoded where its bytes stand: no other copy of
    // the document is made. The bytes are wiped and dropped afterwards (also on failure);
    // the header and the file's state stay for `bekannt`.
    static Database ladeAnOrt(Datei& datei, const QByteArray& dataKey);
    // What a store learns from a file it has opened with `dataKey`; nullopt when the file
    // changed while it was read.
    static std::optional<Bekannt> bekannt(const Datei& datei, const QByteArray& dataKey);
    // Rewrites the document under the data key. The file on disk must belong to this data
    // key: a file replaced meanwhile (by a sync folder, another computer, a new creation)
    // is refused with `cannotDecrypt` and left as it is, since its header would not wrap
    // the key the new document is sealed with.
    void save(const Database& database, const QByteArray& dataKey) const;
    // The same, trusting `bekannt` instead of decrypting the file on disk as long as the
    // file has its state and the key is the same; a file in any other state is checked in
    // full. Afterwards `bekannt` describes the file written (or is empty).
    void save(const Database& database, const QByteArray& dataKey, std::optional<Bekannt>& bekannt) const;
    // Wraps the same data key under the new password; the document stays byte for byte.
    void changePassword(const QString& from, const QString& to) const;

    // Splits the container; throws `wrongFormat`.
    static Teile parse(const QByteArray& datei);
    // The container's bytes.
    static QByteArray baue(const StoreHeader& kopf, const QByteArray& nutzlast);

private:
    static Teile teile(const QByteArray& datei, bool kopieren);
    std::optional<Dateien::Stand> write(
        const Database& database, const QByteArray& dataKey, const StoreHeader& header) const;
    void writeRaw(const StoreHeader& header, const QByteArray& payload) const;
    static StoreHeader neuerKopf(const QByteArray& dataKey, const QString& password);
    static QByteArray oeffneSchluessel(const StoreHeader& kopf, const QString& password);

    QString m_url;
    Uhr m_uhr;
};

} // namespace pq

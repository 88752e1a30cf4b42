#pragma once

#include "platform/UserError.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace pq {

// A keychain operation failed. The status is one of the program's own status numbers
// below, which its error texts are written for, whatever store of secrets is behind it.
class SchluesselbundFehler : public UserErrorBase<SchluesselbundFehler>
{
public:
    explicit SchluesselbundFehler(qint32 status);
    qint32 status() const { return m_status; }
    // The text for a status without a more specific one.
    static QString meldung(qint32 status);

private:
    qint32 m_status;
};

// The system's store of secrets: generic items found by service and account, each with a
// label and a value of bytes. Implementations: the Secret Service through libsecret
// (gnome-keyring, KWallet) and an in-memory one for tests.
class Schluesselbund
{
public:
    // The program's status numbers: fixed values that stored texts and callers compare
    // with; every implementation maps its own failures onto them.
    static constexpr qint32 nichtVerfuegbar = -25291; // no keychain reachable
    static constexpr qint32 gesperrt = -25308; // locked, and it may not ask to unlock
    static constexpr qint32 nichtGefunden = -25300;
    static constexpr qint32 abgebrochen = -128; // the user dismissed the prompt
    static constexpr qint32 ungueltig = -50;
    static constexpr qint32 intern = -2070;

    virtual ~Schluesselbund() = default;

    // Stores the value, replacing an item of the same service and account in place (the
    // old value stays until the new one is there). Throws SchluesselbundFehler.
    virtual void lege(const QString& dienst, const QString& konto, const QString& bezeichnung, const QByteArray& wert)
        = 0;
    // The value, or nullopt when there is no such item. Throws SchluesselbundFehler.
    virtual std::optional<QByteArray> lies(const QString& dienst, const QString& konto) = 0;
    // Removes the item; no item is no error. Throws SchluesselbundFehler.
    virtual void loesche(const QString& dienst, const QString& konto) = 0;
    // The accounts of the service's items, sorted. Throws SchluesselbundFehler.
    virtual QStringList konten(const QString& dienst) = 0;

    // The Secret Service of the user's session.
    static Schluesselbund& system();

    // The application's identifier, the prefix of every service name.
    static QString programmkennung() { return QStringLiteral("de.pennyquill.Pennyquill"); }
};

// Secret Service (org.freedesktop.secrets) through libsecret. Items go into the default
// collection (the login keyring), which is unlocked while the user is logged in.
class SecretSchluesselbund final : public Schluesselbund
{
public:
    void lege(const QString& dienst, const QString& konto, const QString& bezeichnung, const QByteArray& wert) override;
    std::optional<QByteArray> lies(const QString& dienst, const QString& konto) override;
    void loesche(const QString& dienst, const QString& konto) override;
    QStringList konten(const QString& dienst) override;
};

// Items in memory, for tests. `scheitereMit` makes every following operation fail with the
// status, as a locked or missing keychain would; `scheitereBeimAblegen` makes only adding or
// replacing an item fail, while reading and deleting still work.
class SpeicherSchluesselbund final : public Schluesselbund
{
public:
    struct Eintrag
    {
        QString bezeichnung;
        QByteArray wert;
    };

    void lege(const QString& dienst, const QString& konto, const QString& bezeichnung, const QByteArray& wert) override;
    std::optional<QByteArray> lies(const QString& dienst, const QString& konto) override;
    void loesche(const QString& dienst, const QString& konto) override;
    QStringList konten(const QString& dienst) override;

    void scheitereMit(std::optional<qint32> status);
    void scheitereBeimAblegen(std::optional<qint32> status);
    std::optional<Eintrag> eintrag(const QString& dienst, const QString& konto) const;
    qsizetype anzahl() const;

private:
    void pruefe() const;

    mutable QMutex m_mutex;
    QHash<std::pair<QString, QString>, Eintrag> m_eintraege;
    std::optional<qint32> m_fehler;
    std::optional<qint32> m_fehlerBeimAblegen;
};

} // namespace pq

#pragma once

#include "platform/Einstellungsschluessel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QTimer;

namespace pq {

class AccountStore;
class Einstellungen;
class Ruhesignale;

// Locks the open database when the user has not touched the program for the chosen number
// of minutes ("autoLockMinutes"), and at once when the computer goes to sleep or its screen
// is locked. It does not lock by itself: it calls `onLock`, and only while `isUnlocked`.
class AutoLock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isUnlocked READ isUnlocked WRITE setzeIsUnlocked NOTIFY isUnlockedChanged)

public:
    // Milliseconds of a clock that keeps counting while the computer sleeps.
    using Uhr = std::function<qint64()>;
    static constexpr int pruefintervall = 30'000; // milliseconds between two checks
    static QString schluessel() { return Einstellungsschluessel::autoLockMinuten(); }

    // The minutes offered by the settings, and their labels.
    static QList<int> choices() { return { 0, 1, 5, 15, 30, 60 }; }
    static QString label(int minuten);

    // `einstellungen` must outlive the lock; `signale` may be absent (no sleep lock then).
    AutoLock(Einstellungen& einstellungen, Uhr uhr = {}, Ruhesignale* signale = nullptr, QObject* parent = nullptr);
    ~AutoLock() override;

    static qint64 systemzeit();

    bool isUnlocked() const { return m_isUnlocked; }
    void setzeIsUnlocked(bool entsperrt);
    void setOnLock(std::function<void()> aktion) { m_onLock = std::move(aktion); }
    // Wires the lock to `store` as the program does: locking calls the store's lock (the same
    // action as the menu's "Datenbank sperren"), it is armed only while the database is open,
    // and the idle time counts from the unlock. `store` must outlive the lock.
    void folgt(AccountStore& store);

    // Installs the input watch, the sleep signals and the timer; a second call does nothing.
    void start();
    void stop();
    bool laeuft() const { return m_timer != nullptr; }
    void noteActivity();

    // The periodic check; the timer calls it, tests call it with their own clock.
    void pruefe();

Q_SIGNALS:
    void isUnlockedChanged();

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    void sofortSperren();

    Einstellungen& m_einstellungen;
    Uhr m_uhr;
    QPointer<Ruhesignale> m_signale;
    qint64 m_lastActivity;
    QTimer* m_timer = nullptr;
    bool m_monitor = false;
    QList<QMetaObject::Connection> m_beobachter;
    std::function<void()> m_onLock;
    bool m_isUnlocked = false;
};

} // namespace pq

/*
 * Locks through a callback after the chosen idle minutes, or at once on the sleep and screen-lock
 * signals. An event filter on the application moves the last-activity mark on mouse, key and wheel
 * input, and a timer compares the clock with that mark every 30 seconds. Nothing is watched until
 * start runs; stop undoes the filter, the timer and the signal connections, and the destructor
 * calls it. folgt ties the lock to a store so that locking calls its lock and the armed state
 * follows its phase.
 */
#include "app/AutoLock.h"

#include "platform/Einstellungen.h"
#include "platform/Ruhesignale.h"
#include "platform/Uebernimm.h"
#include "store/AccountStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <time.h>

namespace pq {

QString AutoLock::label(int minuten)
{
    // Zero is "never": pruefe returns early for any value below 1.
    if (minuten == 0)
        return QStringLiteral("Nie");
    if (minuten == 1)
        return QStringLiteral("Nach 1 Minute");
    return QStringLiteral("Nach ") + QString::number(minuten) + QStringLiteral(" Minuten");
}

qint64 AutoLock::systemzeit()
{
    // CLOCK_BOOTTIME counts the time asleep too, so a missed sleep signal still locks
    // right after waking up.
    timespec jetzt {};
    clock_gettime(CLOCK_BOOTTIME, &jetzt);
    // Seconds and nanoseconds become milliseconds: tv_sec 12 with tv_nsec 345678901 gives 12000 +
    // 345 = 12345.
    return qint64(jetzt.tv_sec) * 1000 + jetzt.tv_nsec / 1'000'000;
}

AutoLock::AutoLock(Einstellungen& einstellungen, Uhr uhr, Ruhesignale* signale, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
    , m_uhr(uhr ? std::move(uhr) : Uhr(&AutoLock::systemzeit))
    , m_signale(signale)
    , m_lastActivity(m_uhr())
{
}

AutoLock::~AutoLock()
{
    stop();
}

void AutoLock::setzeIsUnlocked(bool entsperrt)
{
    // The signal fires only when uebernimm reports that the stored value changed.
    if (uebernimm(m_isUnlocked, entsperrt))
        Q_EMIT isUnlockedChanged();
}

void AutoLock::start()
{
    if (m_timer)
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        m_monitor = true;
    }
    if (m_signale) {
        // The connections are kept so stop can drop exactly these; both signals lock regardless of
        // idle time.
        m_beobachter.append(connect(m_signale, &Ruhesignale::gehtSchlafen, this, &AutoLock::sofortSperren));
        m_beobachter.append(connect(m_signale, &Ruhesignale::bildschirmGesperrt, this, &AutoLock::sofortSperren));
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(pruefintervall);
    connect(m_timer, &QTimer::timeout, this, &AutoLock::pruefe);
    m_timer->start();
}

void AutoLock::stop()
{
    if (m_timer) {
        m_timer->stop();
        // Deleted here rather than left to the parent, so laeuft turns false and a later start can
        // build a new timer.
        delete m_timer;
        m_timer = nullptr;
    }
    if (m_monitor) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        m_monitor = false;
    }
    for (const auto& verbindung : std::as_const(m_beobachter))
        disconnect(verbindung);
    m_beobachter.clear();
}

void AutoLock::folgt(AccountStore& store)
{
    setOnLock([&store] { store.lock(); });
    // The store is captured by reference and its phase read on every change, so the armed state
    // always follows the store.
    connect(&store, &AccountStore::phaseChanged, this, [this, &store] {
        const bool offen = store.phase() == AccountStore::Phase::unlocked;
        setzeIsUnlocked(offen);
        // Resetting on unlock makes the idle time count from the unlock, not from input made
        // before the lock.
        if (offen)
            noteActivity();
    });
}

void AutoLock::noteActivity()
{
    m_lastActivity = m_uhr();
}

void AutoLock::pruefe()
{
    // Read afresh each time, so a new choice in the settings counts from the next check.
    const int minuten = m_einstellungen.ganzzahl(schluessel());
    if (minuten < 1)
        return;
    // With 5 minutes the limit is 300000 ms; last input at 1000 and a clock at 301000 gives
    // 300000, which locks. Since checks run every 30 s, the lock can come up to 30 s after the
    // limit.
    if (m_isUnlocked && m_uhr() - m_lastActivity >= qint64(minuten) * 60'000 && m_onLock)
        m_onLock();
}

void AutoLock::sofortSperren()
{
    // Guarded by m_isUnlocked, so a sleep signal while already locked does not call the lock
    // action again.
    if (m_isUnlocked && m_onLock)
        m_onLock();
}

bool AutoLock::eventFilter(QObject* ziel, QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        noteActivity();
        break;
    default:
        break;
    }
    // The event is only observed: returning the base result lets it reach its target unchanged.
    return QObject::eventFilter(ziel, ereignis);
}

} // namespace pq

#include "moc_AutoLock.cpp"

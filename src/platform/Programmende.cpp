/*
 * Turns SIGTERM and SIGINT into a call on the GUI thread through a socket pair. The signal handler
 * writes one byte to paar[0]. A read notifier on paar[1] wakes the event loop, which drains the
 * byte, emits angefordert and quits. The destructor restores the default handlers before it closes
 * both ends.
 */
#include "platform/Programmende.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace pq {

namespace {

int paar[2] = { -1, -1 };

void behandle(int)
{
    const char byte = 1;
    // Async-signal-safe: nothing but a write.
    [[maybe_unused]] const ssize_t n = ::write(paar[0], &byte, 1);
}

} // namespace

Programmende::Programmende(QObject* parent)
    : QObject(parent)
{
    // If the pair cannot be made, no handler is installed and both signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paar) != 0)
        return;
    m_melder = new QSocketNotifier(paar[1], QSocketNotifier::Read, this);
    connect(m_melder, &QSocketNotifier::activated, this, &Programmende::lies);
    struct sigaction aktion
    {
    };
    aktion.sa_handler = behandle;
    sigemptyset(&aktion.sa_mask);
    // SA_RESTART lets a system call that the signal interrupts resume instead of failing.
    aktion.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &aktion, nullptr);
    ::sigaction(SIGINT, &aktion, nullptr);
}

Programmende::~Programmende()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete m_melder;
    m_melder = nullptr;
    for (int& fd : paar) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void Programmende::lies()
{
    char byte = 0;
    // Each activation consumes one byte; an unread byte would keep the notifier firing.
    [[maybe_unused]] const ssize_t n = ::read(paar[1], &byte, 1);
    Q_EMIT angefordert();
    QCoreApplication::quit();
}

} // namespace pq

#include "moc_Programmende.cpp"

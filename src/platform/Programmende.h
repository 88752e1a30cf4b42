#pragma once

#include <QObject>

class QSocketNotifier;

namespace pq {

// Turns SIGTERM and SIGINT into an orderly quit of the event loop, so the store drains its
// queued writes and removes this run's in-use lock file as on a normal quit. The signal
// handler only writes a byte into a pipe; the GUI thread reads it and quits.
class Programmende : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; one instance per process.
    explicit Programmende(QObject* parent = nullptr);
    ~Programmende() override;

Q_SIGNALS:
    // Emitted on the GUI thread before the application is asked to quit.
    void angefordert();

private:
    void lies();

    QSocketNotifier* m_melder = nullptr;
};

} // namespace pq

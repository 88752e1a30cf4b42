#pragma once

#include "platform/Krypto.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace pq {

// Runs the store's file work one job after another, first in, first out, on one thread
// of its own: every write of the database file, and every step that replaces, moves or
// re-keys that file. Because a step that touches the file is queued like a write, it can
// never interleave with one: writes queued before it finish first, and nothing queued
// after it starts before it ends.
//
// A job never lets an exception out unless its caller awaits it (the password change);
// the queue itself cannot fail, so the jobs behind a failed one always run.
class SpeicherSchlange
{
public:
    SpeicherSchlange();
    // Waits for every queued job: a write must not be cut off by the store going away.
    ~SpeicherSchlange();

    SpeicherSchlange(const SpeicherSchlange&) = delete;
    SpeicherSchlange& operator=(const SpeicherSchlange&) = delete;

    // Queues the job behind every earlier one and returns its future, which finishes (on
    // the queue's thread) when the job has ended.
    template <class Job> QFuture<std::invoke_result_t<Job>> reiheEin(Job&& job)
    {
        return QtConcurrent::run(&m_pool, [job = std::forward<Job>(job)]() mutable {
            // The nonce of a write comes from OpenSSL's generator for this thread, which the
            // thread would otherwise keep until it ends unseen (see gibFadenFrei).
            struct Frei
            {
                ~Frei() { Krypto::gibFadenFrei(); }
            } frei;
            return job();
        });
    }

    // Blocks until every queued job has ended or `millisekunden` have passed; true when
    // the queue is empty. Only for the end of the program, when no event loop runs any more.
    bool warteBisLeer(int millisekunden);

private:
    QThreadPool m_pool;
};

} // namespace pq

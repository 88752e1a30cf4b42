/*
 * Sets up the one-thread pool behind the queue and waits for its queued jobs, on destruction or on
 * request.
 */
#include "store/SpeicherSchlange.h"

namespace pq {

SpeicherSchlange::SpeicherSchlange()
{
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("SpeicherSchlange"));
}

SpeicherSchlange::~SpeicherSchlange()
{
    m_pool.waitForDone();
}

bool SpeicherSchlange::warteBisLeer(int millisekunden)
{
    return m_pool.waitForDone(millisekunden);
}

} // namespace pq

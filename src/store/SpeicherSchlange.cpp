#include "store/SpeicherSchlange.h"

#include <QFuture>

namespace pq {

SpeicherSchlange::SpeicherSchlange()
    : m_lauf(QtFuture::makeReadyFuture())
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

/*
 * Implements the keychain's error type, the shared system instance and the in-memory test
 * keychain. SpeicherSchluesselbund keeps its items in a hash keyed by the pair of service and
 * account, guarded by one mutex. Each keychain operation takes the lock and then checks the
 * injected failure through pruefe before touching the hash. The test helpers eintrag and anzahl
 * read without that check, so a test can inspect the items while failures are switched on.
 */
#include "platform/Schluesselbund.h"

#include <QMutexLocker>

#include <algorithm>

namespace pq {

SchluesselbundFehler::SchluesselbundFehler(qint32 status)
    : UserErrorBase(meldung(status))
    , m_status(status)
{
}

QString SchluesselbundFehler::meldung(qint32 status)
{
    return QStringLiteral("Der Schlüsselbund meldet Fehler ") + QString::number(status) + u'.';
}

Schluesselbund& Schluesselbund::system()
{
    // A function-local static, created once on first use and shared by every caller for the rest
    // of the program.
    static SecretSchluesselbund instanz;
    return instanz;
}

void SpeicherSchluesselbund::pruefe() const
{
    if (m_fehler)
        throw SchluesselbundFehler(*m_fehler);
}

void SpeicherSchluesselbund::lege(
    const QString& dienst, const QString& konto, const QString& bezeichnung, const QByteArray& wert)
{
    QMutexLocker lock(&m_mutex);
    pruefe();
    // Checked after pruefe, so a general failure takes precedence over the adding one; an existing
    // item stays untouched when this throws.
    if (m_fehlerBeimAblegen)
        throw SchluesselbundFehler(*m_fehlerBeimAblegen);
    // insert overwrites the entry of the same pair, which gives the in-place replacement that lege
    // promises.
    m_eintraege.insert({ dienst, konto }, Eintrag { bezeichnung, wert });
}

std::optional<QByteArray> SpeicherSchluesselbund::lies(const QString& dienst, const QString& konto)
{
    QMutexLocker lock(&m_mutex);
    pruefe();
    const auto it = m_eintraege.constFind({ dienst, konto });
    if (it == m_eintraege.cend())
        return std::nullopt;
    return it->wert;
}

void SpeicherSchluesselbund::loesche(const QString& dienst, const QString& konto)
{
    QMutexLocker lock(&m_mutex);
    pruefe();
    m_eintraege.remove({ dienst, konto });
}

QStringList SpeicherSchluesselbund::konten(const QString& dienst)
{
    QMutexLocker lock(&m_mutex);
    pruefe();
    QStringList ergebnis;
    for (auto it = m_eintraege.cbegin(); it != m_eintraege.cend(); ++it)
        if (it.key().first == dienst)
            ergebnis.append(it.key().second);
    // Sorted on every call, because the hash's iteration order is unspecified.
    std::sort(ergebnis.begin(), ergebnis.end());
    return ergebnis;
}

void SpeicherSchluesselbund::scheitereMit(std::optional<qint32> status)
{
    QMutexLocker lock(&m_mutex);
    m_fehler = status;
}

void SpeicherSchluesselbund::scheitereBeimAblegen(std::optional<qint32> status)
{
    QMutexLocker lock(&m_mutex);
    m_fehlerBeimAblegen = status;
}

std::optional<SpeicherSchluesselbund::Eintrag> SpeicherSchluesselbund::eintrag(
    const QString& dienst, const QString& konto) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_eintraege.constFind({ dienst, konto });
    if (it == m_eintraege.cend())
        return std::nullopt;
    return *it;
}

qsizetype SpeicherSchluesselbund::anzahl() const
{
    QMutexLocker lock(&m_mutex);
    return m_eintraege.size();
}

} // namespace pq

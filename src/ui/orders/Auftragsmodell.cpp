#include "ui/orders/Auftragsmodell.h"

#include "model/Suchtext.h"
#include "model/Uuid.h"

namespace pq {

Auftragsmodell::Auftragsmodell(Auftragsargumente argumente, Uhr uhr, Kennungen kennungen, QObject* parent)
    : QObject(parent)
    , m_arg(std::move(argumente))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
    , m_kennungen(kennungen ? std::move(kennungen) : Kennungen([] { return Uuid::neu(); }))
{
}

QString Auftragsmodell::ohneBlanks(const QString& text)
{
    return Suchtext::ohneBlanks(text).toString();
}

void Auftragsmodell::speichere()
{
    const auto auftrag = alsAuftrag();
    if (!auftrag)
        return;
    if (m_arg.speichern)
        m_arg.speichern(*auftrag);
    schliesse();
}

void Auftragsmodell::alsVorlageSichern(const QString& name, const std::optional<QString>& ordnerID)
{
    if (const auto auftrag = alsAuftrag(); auftrag && m_arg.alsVorlage)
        m_arg.alsVorlage(name, ordnerID, *auftrag);
    zeigtVorlage = false;
    Q_EMIT stateChanged();
}

void Auftragsmodell::schliesse()
{
    if (m_geschlossen)
        return;
    m_geschlossen = true;
    if (m_arg.close)
        m_arg.close();
    Q_EMIT schliessenGewuenscht();
}

} // namespace pq

#include "moc_Auftragsmodell.cpp"

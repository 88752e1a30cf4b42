/*
 * Holds the settings that report sheets share. Each setter goes through `setze`, which emits
 * `geaendert` only on a real change.
 */
#include "ui/reports/Berichtsmodell.h"

#include "model/Suchtext.h"

namespace pq {

Berichtsmodell::Berichtsmodell(std::function<void()> close, Uhr uhr, const QString& titel, QObject* parent)
    : QObject(parent)
    , m_close(std::move(close))
    , m_uhr(uhr ? std::move(uhr) : Uhr([] { return QDateTime::currentDateTime(); }))
    , m_titel(titel)
{
}

void Berichtsmodell::setzeZeigeDatum(bool wert)
{
    setze(m_zeigeDatum, wert);
}
void Berichtsmodell::setzeTitel(const QString& titel)
{
    setze(m_titel, titel);
}
void Berichtsmodell::setzeAusgabe(Berichtsausgabe ausgabe)
{
    setze(m_ausgabe, ausgabe);
}

void Berichtsmodell::abbrechen()
{
    // An empty close function makes cancelling do nothing.
    if (m_close)
        m_close();
}

QString Berichtsmodell::berichtstitel(const QString& titel, const QString& ersatz)
{
    // For example, a title of three blanks yields `ersatz`.
    return Suchtext::ohneBlanks(titel).isEmpty() ? ersatz : titel;
}

} // namespace pq

#include "moc_Berichtsmodell.cpp"

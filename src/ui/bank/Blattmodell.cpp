/*
 * Holds the state every sheet model shares. Changes go through aendere so the sheet hears
 * geaendert. A save raises m_sichert, hands the save's future to nachErfolg, and its continuation
 * lowers the flag and closes.
 */
#include "ui/bank/Blattmodell.h"

#include "platform/NachErfolg.h"

namespace pq {

Blattmodell::Blattmodell(std::function<void()> close, QObject* parent)
    : QObject(parent)
    , m_close(std::move(close))
{
}

void Blattmodell::aendere(const std::function<void()>& aenderung)
{
    aenderung();
    Q_EMIT geaendert();
}

void Blattmodell::sichereUndSchliesse(const std::function<QFuture<void>()>& speichern)
{
    // A second call while a save runs is dropped, so only one save is under way at a time.
    if (m_sichert)
        return;
    if (!speichern) {
        abbrechen();
        return;
    }
    aendere([&] { m_sichert = true; });
    nachErfolg(speichern(), this, [this] {
        aendere([&] { m_sichert = false; });
        schliesse();
    });
}

void Blattmodell::abbrechen()
{
    schliesse();
}

void Blattmodell::schliesse()
{
    if (m_close)
        m_close();
}

} // namespace pq

#include "moc_Blattmodell.cpp"

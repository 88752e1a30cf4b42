/*
 * Implements the setters of the program-wide UI state. Each setter except `setzeMenuvorgang` hands
 * the new value to `uebernimm` and emits its change signal only when that call returns true. This
 * lets watchers clear a command or wish without being woken a second time by their own write.
 * `setzeMenuvorgang` does its own comparison because a null string and an empty string must count
 * as different. `geteilt` returns one function-local static instance that has no parent.
 */
#include "app/UIState.h"

#include "platform/Uebernimm.h"

namespace pq {

UIState::UIState(QObject* parent)
    : QObject(parent)
{
}

UIState& UIState::geteilt()
{
    // Created on the first call and destroyed at program exit; the language makes its construction
    // happen only once.
    static UIState zustand;
    return zustand;
}

void UIState::setzeZeigeImport(bool wert)
{
    if (uebernimm(m_zeigeImport, wert))
        Q_EMIT zeigeImportChanged();
}

void UIState::setzeZeigeMoneyMoney(bool wert)
{
    if (uebernimm(m_zeigeMoneyMoney, wert))
        Q_EMIT zeigeMoneyMoneyChanged();
}

void UIState::setzeZeigeExport(bool wert)
{
    if (uebernimm(m_zeigeExport, wert))
        Q_EMIT zeigeExportChanged();
}

void UIState::setzeZeigeKontenbericht(bool wert)
{
    if (uebernimm(m_zeigeKontenbericht, wert))
        Q_EMIT zeigeKontenberichtChanged();
}

void UIState::setzeZeigeKategorienbericht(bool wert)
{
    if (uebernimm(m_zeigeKategorienbericht, wert))
        Q_EMIT zeigeKategorienberichtChanged();
}

void UIState::setzeDruckWunsch(const std::optional<QString>& kontoID)
{
    if (uebernimm(m_druckWunsch, kontoID))
        Q_EMIT druckWunschChanged();
}

void UIState::setzeMenuvorgang(const QString& text)
{
    // Absent and empty are different states, so nullness counts as a change of its own.
    if (text == m_menuvorgang && text.isNull() == m_menuvorgang.isNull())
        return;
    // Going from a null string to "" stores the new value and emits once, even though the two
    // compare equal.
    m_menuvorgang = text;
    Q_EMIT menuvorgangChanged();
}

void UIState::setzeKontolage(const Kontolage& lage)
{
    if (uebernimm(m_kontolage, lage))
        Q_EMIT kontolageChanged();
}

void UIState::setzeAuftragswunsch(const std::optional<QString>& art)
{
    if (uebernimm(m_auftragswunsch, art))
        Q_EMIT auftragswunschChanged();
}

void UIState::setzeKontobefehl(const std::optional<Kontobefehl>& befehl)
{
    if (uebernimm(m_kontobefehl, befehl))
        Q_EMIT kontobefehlChanged();
}

// The count is stored as given; no range is checked here.
void UIState::setzeMarkierte(int anzahl)
{
    if (uebernimm(m_markierte, anzahl))
        Q_EMIT markierteChanged();
}

// Setting `kategorie` with no id after having no command counts as a change, because an empty
// optional differs from a command holding an empty id.
void UIState::setzeUmsatzbefehl(const std::optional<Umsatzbefehl>& befehl)
{
    if (uebernimm(m_umsatzbefehl, befehl))
        Q_EMIT umsatzbefehlChanged();
}

} // namespace pq

#include "moc_UIState.cpp"

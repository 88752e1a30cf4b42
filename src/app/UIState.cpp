#include "app/UIState.h"

namespace pq {

UIState::UIState(QObject* parent)
    : QObject(parent)
{
}

UIState& UIState::geteilt()
{
    static UIState zustand;
    return zustand;
}

void UIState::setzeMenuvorgang(const QString& text)
{
    // Absent and empty are different states, so nullness counts as a change of its own.
    if (text == m_menuvorgang && text.isNull() == m_menuvorgang.isNull())
        return;
    m_menuvorgang = text;
    Q_EMIT menuvorgangChanged();
}

} // namespace pq

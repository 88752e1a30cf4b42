#pragma once

#include "ui/bank/TanPromptView.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace pq {

class TanCoordinator;

// Shows the coordinator's question in a window-modal prompt while it has one: over the modal
// window in front (a wizard, another sheet) or else over the main window, a new prompt for each
// request. The prompt closes when the request clears. Closed in any other way (its window's
// close button, its parent going away) it cancels the question, exactly once.
class TanPromptHost : public QObject
{
    Q_OBJECT

public:
    TanPromptHost(TanCoordinator& tan, QWidget& hauptfenster, QObject* parent = nullptr);
    ~TanPromptHost() override;

    // The prompt on show, or null.
    TanPromptView* prompt() const { return m_prompt; }

private:
    void abgleichen();
    void oeffne();
    void schliesse();
    // The prompt went without the request clearing.
    void verloren(QObject* prompt);

    TanCoordinator& m_tan;
    QPointer<QWidget> m_hauptfenster;
    QPointer<TanPromptView> m_prompt;
    // The prompt this host answers for; set to null before the host closes it itself, so only a
    // dismissal by someone else cancels.
    QObject* m_offen = nullptr;
};

} // namespace pq

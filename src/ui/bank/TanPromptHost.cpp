#include "ui/bank/TanPromptHost.h"

#include "app/TanCoordinator.h"
#include "ui/bank/TanPromptView.h"

#include <QApplication>

namespace pq {

TanPromptHost::TanPromptHost(TanCoordinator& tan, QWidget& hauptfenster, QObject* parent)
    : QObject(parent)
    , m_tan(tan)
    , m_hauptfenster(&hauptfenster)
{
    connect(&m_tan, &TanCoordinator::requestChanged, this, &TanPromptHost::abgleichen);
    abgleichen();
}

TanPromptHost::~TanPromptHost()
{
    // A prompt that outlives the host must not call back into it.
    m_offen = nullptr;
    if (m_prompt)
        m_prompt->disconnect(this);
}

void TanPromptHost::abgleichen()
{
    const std::optional<TanRequest>& request = m_tan.request();
    if (m_prompt && (!request || *request != m_prompt->modell().request()))
        schliesse();
    if (request && !m_prompt)
        oeffne();
}

void TanPromptHost::oeffne()
{
    const TanRequest request = *m_tan.request();
    // The kind of the question is fixed when the prompt is built: a "yes" to a name check is
    // never sent as a text, whatever the coordinator shows by the time the button is pressed.
    const bool namenspruefung = std::holds_alternative<TanRequest::EmpfaengerPruefen>(request.fall);
    auto submit = [this, namenspruefung](const QString& text) {
        if (namenspruefung)
            m_tan.bejahe();
        else
            m_tan.submit(text);
    };
    auto cancel = [this] { m_tan.cancel(); };

    QWidget* eltern = QApplication::activeModalWidget();
    if (!eltern)
        eltern = m_hauptfenster;
    auto* prompt = new TanPromptView(request, std::move(submit), std::move(cancel), eltern);
    prompt->setWindowModality(Qt::WindowModal);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    m_prompt = prompt;
    m_offen = prompt;
    connect(prompt, &QDialog::finished, this, [this, prompt] { verloren(prompt); });
    connect(prompt, &QObject::destroyed, this, [this, prompt] { verloren(prompt); });
    prompt->open();
}

void TanPromptHost::schliesse()
{
    QPointer<TanPromptView> prompt = m_prompt;
    m_prompt = nullptr;
    m_offen = nullptr;
    if (!prompt)
        return;
    prompt->reject();
    if (prompt)
        prompt->close();
}

void TanPromptHost::verloren(QObject* prompt)
{
    if (!prompt || prompt != m_offen)
        return;
    m_offen = nullptr;
    m_prompt = nullptr;
    // Dismissed without an answer: that is the user's cancel.
    if (m_tan.request())
        m_tan.cancel();
}

} // namespace pq

#include "moc_TanPromptHost.cpp"

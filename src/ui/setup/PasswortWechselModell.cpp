/*
 * Holds the three password fields of the change sheet and runs the change. aendernAktiv gates
 * wechseln, which calls AccountStore::changePassword asynchronously. On success the sheet closes
 * through the close callback. On failure the exception becomes an error text, and the fields keep
 * their values.
 */
#include "ui/setup/PasswortWechselModell.h"

#include "platform/PasswordKey.h"
#include "platform/Uebernimm.h"
#include "store/AccountStore.h"
#include "store/Fehlertext.h"
#include "ui/setup/SetupModell.h"

#include <QPointer>

namespace pq {

PasswortWechselModell::PasswortWechselModell(AccountStore& store, std::function<void()> close, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_close(std::move(close))
{
}

QString PasswortWechselModell::notiz()
{
    return QStringLiteral("Der Datenschlüssel bleibt derselbe – es wird nur die Hülle getauscht. Die Datenbank wird "
                          "nicht neu verschlüsselt.");
}

void PasswortWechselModell::setze(QString& feld, const QString& text)
{
    if (uebernimm(feld, text))
        Q_EMIT geaendert();
}

void PasswortWechselModell::setzeAltes(const QString& text)
{
    setze(m_altes, text);
}

void PasswortWechselModell::setzeNeues(const QString& text)
{
    setze(m_neues, text);
}

void PasswortWechselModell::setzeWiederholt(const QString& text)
{
    setze(m_wiederholt, text);
}

bool PasswortWechselModell::aendernAktiv() const
{
    return !m_altes.isEmpty() && PasswordKey::zeichenanzahl(m_neues) >= PasswordKey::minimumLength
        && SetupModell::gleich(m_wiederholt, m_neues) && !m_laeuft;
}

void PasswortWechselModell::wechseln()
{
    if (!aendernAktiv())
        return;
    // Set before the call, so aendernAktiv turns false and repeated clicks or Return return early.
    m_laeuft = true;
    m_fehler.reset();
    Q_EMIT geaendert();
    // The store outlives the sheet; a sheet closed meanwhile ignores the outcome.
    m_store.changePassword(m_altes, m_neues)
        .then(&m_store,
            [selbst = QPointer<PasswortWechselModell>(this)] {
                if (!selbst)
                    return;
                selbst->m_laeuft = false;
                // No geaendert here: success only closes the sheet.
                if (selbst->m_close)
                    selbst->m_close();
            })
        .onFailed(&m_store, [selbst = QPointer<PasswortWechselModell>(this)] {
            if (!selbst)
                return;
            selbst->m_laeuft = false;
            // fehlertext turns the failure's exception into the text the view reads from fehler().
            selbst->m_fehler = fehlertext(std::current_exception());
            Q_EMIT selbst->geaendert();
        });
}

} // namespace pq

#include "moc_PasswortWechselModell.cpp"

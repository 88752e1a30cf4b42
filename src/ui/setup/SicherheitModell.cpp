/*
 * Reads and writes the security settings through Einstellungen and turns the store's biometric
 * unlock on and off. The constructor filters Einstellungen::geaendert down to the two keys this
 * model uses and re-emits it, so changes made elsewhere also refresh the tab. Only two values live
 * in the model itself: the last error from switching biometrics on, and whether the password
 * change sheet is shown.
 */
#include "ui/setup/SicherheitModell.h"

#include "app/AutoLock.h"
#include "platform/Einstellungen.h"
#include "platform/Uebernimm.h"
#include "platform/UserError.h"
#include "store/AccountStore.h"
#include "store/DatabaseKey.h"

namespace pq {

SicherheitModell::SicherheitModell(Einstellungen& einstellungen, AccountStore& store, QObject* parent)
    : QObject(parent)
    , m_einstellungen(einstellungen)
    , m_store(store)
{
    connect(&einstellungen, &Einstellungen::geaendert, this, [this](const QString& key) {
        // Other keys are ignored, so unrelated settings do not redraw this tab.
        if (key == sperreSchluessel() || key == touchIDSchluessel())
            Q_EMIT geaendert();
    });
}

QList<std::pair<int, QString>> SicherheitModell::sperrzeiten()
{
    QList<std::pair<int, QString>> zeilen;
    // One picker row per AutoLock choice, in the order AutoLock gives them.
    for (int minuten : AutoLock::choices())
        zeilen.append({ minuten, AutoLock::label(minuten) });
    return zeilen;
}

QString SicherheitModell::touchIDHinweis()
{
    return QStringLiteral("Dieser Rechner bietet kein Touch ID an.");
}

bool SicherheitModell::touchIDVerfuegbar()
{
    return DatabaseKey::biometryAvailable;
}

bool SicherheitModell::touchID() const
{
    // When the feature is unavailable, the switch reads as off whatever is stored.
    return touchIDVerfuegbar() && m_einstellungen.wahrheitswert(touchIDSchluessel());
}

int SicherheitModell::sperreNachMinuten() const
{
    return m_einstellungen.ganzzahl(sperreSchluessel());
}

void SicherheitModell::setzeTouchID(bool an)
{
    // Does nothing when the feature is missing or the value is unchanged.
    if (!touchIDVerfuegbar() || an == touchID())
        return;
    // The setting is written before enableTouchID. If the store throws UserError, the setting is
    // set back to false and the error text is kept for display.
    m_einstellungen.setzen(touchIDSchluessel(), an);
    if (an) {
        try {
            m_store.enableTouchID();
            m_meldung.reset();
        } catch (const UserError& fehler) {
            // Back to off without counting as a switch-off: the text stays.
            m_einstellungen.setzen(touchIDSchluessel(), false);
            m_meldung = fehler.text();
        }
    } else {
        // Switching off also clears any earlier error.
        m_store.disableTouchID();
        m_meldung.reset();
    }
    Q_EMIT geaendert();
}

void SicherheitModell::setzeSperreNachMinuten(int minuten)
{
    // Nothing is emitted here. The refresh arrives only through the constructor's connection to
    // Einstellungen::geaendert for sperreSchluessel.
    m_einstellungen.setzen(sperreSchluessel(), minuten);
}

void SicherheitModell::setzeZeigtPasswortwechsel(bool zeigen)
{
    // Emits only when uebernimm reports a change, so opening or closing the sheet twice sends one
    // signal.
    if (uebernimm(m_zeigtPasswortwechsel, zeigen))
        Q_EMIT geaendert();
}

} // namespace pq

#include "moc_SicherheitModell.cpp"

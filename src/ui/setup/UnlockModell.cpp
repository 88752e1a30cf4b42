/*
 * Holds the unlock face's state and passes each user action to a callback handed in at
 * construction; the view reads the getters and redraws on geaendert. The setters emit geaendert
 * only when uebernimm reports that the stored value changed, so repeated identical updates cause
 * no redraw. Unlocking and starting over go only through Aktionen, and an action whose callback is
 * empty does nothing. The title and explanation texts are static, so the view can read them
 * without an instance.
 */
#include "ui/setup/UnlockModell.h"

#include "platform/Uebernimm.h"
#include "store/DatabaseKey.h"

namespace pq {

UnlockModell::UnlockModell(QString datenbank, Aktionen aktionen, bool auswegOffen, QObject* parent)
    : QObject(parent)
    , m_datenbank(std::move(datenbank))
    , m_aktionen(std::move(aktionen))
    , m_auswegOffen(auswegOffen)
{
}

void UnlockModell::setzeBusy(bool busy)
{
    // uebernimm's result gates the signal: setting busy to true twice emits once.
    if (uebernimm(m_busy, busy))
        Q_EMIT geaendert();
}

void UnlockModell::setzeErrorMessage(const std::optional<QString>& text)
{
    if (uebernimm(m_errorMessage, text))
        Q_EMIT geaendert();
}

void UnlockModell::setzeDatenbank(const QString& pfad)
{
    if (uebernimm(m_datenbank, pfad))
        Q_EMIT geaendert();
}

void UnlockModell::setzePassword(const QString& text)
{
    if (uebernimm(m_password, text))
        Q_EMIT geaendert();
}

bool UnlockModell::schluesselMoeglich()
{
    return DatabaseKey::biometryAvailable;
}

QString UnlockModell::schluesselTitel()
{
    return DatabaseKey::biometryAvailable ? QStringLiteral("Mit Touch ID entsperren")
                                          : QStringLiteral("Mit dem hinterlegten Schlüssel entsperren");
}

void UnlockModell::mitSchluesselEntsperren()
{
    // Ignored while busy, so a pending attempt is not started a second time; a missing callback
    // makes the click do nothing.
    if (!m_busy && m_aktionen.unlockWithTouchID)
        m_aktionen.unlockWithTouchID();
}

void UnlockModell::oeffnen()
{
    // The button path: with an empty password nothing is sent, whereas absenden, reached by
    // Return, sends even an empty one.
    if (oeffnenAktiv())
        absenden();
}

void UnlockModell::absenden()
{
    // Exactly as typed; the view never clears it, so a failed attempt keeps the text.
    if (!m_busy && m_aktionen.unlockWithPassword)
        m_aktionen.unlockWithPassword(m_password);
}

void UnlockModell::auswegUmschalten()
{
    // Flips without a check and emits every time, because auswegSichtbar and with it the view's
    // block depend on this flag.
    m_zeigtAusweg = !m_zeigtAusweg;
    Q_EMIT geaendert();
}

void UnlockModell::neuAnfangen()
{
    if (m_aktionen.neuAnfangen)
        m_aktionen.neuAnfangen();
}

QString UnlockModell::neuanfangTitel()
{
    return QStringLiteral("Mit einer leeren Datenbank von vorn anfangen?");
}

QString UnlockModell::neuanfangText()
{
    return QStringLiteral("Die bisherige Datenbank wird nicht gelöscht: Sie wandert mit ihren Sicherungen in einen "
                          "Ordner daneben. Fällt dir das Passwort später wieder ein, lässt sie sich von dort "
                          "zurückholen.");
}

QString UnlockModell::auswegText()
{
    return QStringLiteral("Das Datenbank-Passwort hast du beim Einrichten selbst vergeben. Es ist der einzige "
                          "Schlüssel zu dieser Datei – wir können es weder zurücksetzen noch die Daten ohne es "
                          "öffnen.");
}

} // namespace pq

#include "moc_UnlockModell.cpp"

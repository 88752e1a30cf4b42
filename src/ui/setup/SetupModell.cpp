/*
 * Keeps the first-run form state: two password strings, the starter-categories flag, a busy flag,
 * an optional error and the callback that creates the database. Each setter changes one field
 * through uebernimm and emits geaendert only when the value changed. The view then re-reads
 * hinweis, hinweisIstFehler, kategorienHinweis and anlegenAktiv. These are derived from the
 * current fields on every call and never cached. busy and the biometry flag are fixed at
 * construction, because no setter changes them.
 */
#include "ui/setup/SetupModell.h"

#include "platform/PasswordKey.h"
#include "platform/Uebernimm.h"
#include "store/DatabaseKey.h"

namespace pq {

SetupModell::SetupModell(bool busy, std::optional<QString> errorMessage, Anlegen create, QObject* parent)
    : QObject(parent)
    , m_busy(busy)
    , m_errorMessage(std::move(errorMessage))
    , m_create(std::move(create))
    , m_useTouchID(DatabaseKey::biometryAvailable)
{
}

bool SetupModell::gleich(const QString& a, const QString& b)
{
    // Compares in NFC. For example, "é" as U+00E9 and "e" followed by U+0301 count as the same
    // password.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

void SetupModell::setzePassword(const QString& text)
{
    if (uebernimm(m_password, text))
        Q_EMIT geaendert();
}

void SetupModell::setzeRepeated(const QString& text)
{
    if (uebernimm(m_repeated, text))
        Q_EMIT geaendert();
}

void SetupModell::setzeMitKategorien(bool an)
{
    if (uebernimm(m_mitKategorien, an))
        Q_EMIT geaendert();
}

void SetupModell::setzeErrorMessage(const std::optional<QString>& text)
{
    if (uebernimm(m_errorMessage, text))
        Q_EMIT geaendert();
}

QString SetupModell::hinweis() const
{
    // Checks run in a fixed order: length, then mismatch, then the stored error, then the default
    // tip. A password below the minimum shows the length hint even if the repeat also differs or
    // an error is stored.
    if (!m_password.isEmpty() && PasswordKey::zeichenanzahl(m_password) < PasswordKey::minimumLength)
        return QStringLiteral("Mindestens ") + QString::number(PasswordKey::minimumLength)
            + QStringLiteral(" Zeichen.");
    // The mismatch is reported only once the second field has text, so an empty repeat while
    // typing the first field shows no error.
    if (!m_repeated.isEmpty() && !gleich(m_repeated, m_password))
        return QStringLiteral("Die Eingaben stimmen nicht überein.");
    if (m_errorMessage)
        return *m_errorMessage;
    return QStringLiteral("Drei zufällige Wörter sind sicherer und leichter zu merken als Sonderzeichen.");
}

bool SetupModell::hinweisIstFehler() const
{
    // Follows the order of hinweis so the style fits the shown text. The length hint is guidance
    // and shown plainly. A mismatch or a stored error is shown as a warning.
    if (!m_password.isEmpty() && PasswordKey::zeichenanzahl(m_password) < PasswordKey::minimumLength)
        return false;
    if (!m_repeated.isEmpty() && !gleich(m_repeated, m_password))
        return true;
    return m_errorMessage.has_value();
}

bool SetupModell::anlegenAktiv() const
{
    // All three must hold. Because m_busy never changes after construction, a model created busy
    // never enables the button.
    return PasswordKey::zeichenanzahl(m_password) >= PasswordKey::minimumLength && gleich(m_repeated, m_password)
        && !m_busy;
}

QString SetupModell::kategorienHinweis() const
{
    return m_mitKategorien
        ? QStringLiteral("Einkommen, Wohnen, Auto und sieben weitere, jeweils mit ein paar Suchtexten. Ändern und "
                         "löschen lässt sich alles.")
        : QStringLiteral("Die Datenbank bleibt leer. Sinnvoll, wenn die Kategorien aus einem Import kommen sollen.");
}

QString SetupModell::warnung() const
{
    // The warning also names the keychain only where biometric unlock is available.
    return DatabaseKey::biometryAvailable
        ? QStringLiteral("Ohne dieses Passwort und ohne den Schlüsselbund dieses Rechners sind die Daten endgültig "
                         "unlesbar. Es lässt sich nicht zurücksetzen.")
        : QStringLiteral("Ohne dieses Passwort sind die Daten endgültig unlesbar. Es lässt sich nicht zurücksetzen.");
}

void SetupModell::anlegen()
{
    // This guard matters because Return in either field reaches here without the button; it also
    // skips a null callback.
    if (!anlegenAktiv() || !m_create)
        return;
    // The password exactly as typed: blanks are part of it.
    m_create(m_password, m_useTouchID, m_mitKategorien);
}

} // namespace pq

#include "moc_SetupModell.cpp"

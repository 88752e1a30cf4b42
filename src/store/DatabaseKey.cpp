/*
 * Builds the user-facing errors for the database key, and key operations that keep nothing on this
 * platform: storing always throws a keychain error, reading always finds no key, and removing does
 * nothing.
 */
#include "store/DatabaseKey.h"

#include "platform/Schluesselbund.h"

namespace pq::DatabaseKey {

KeyError::KeyError(Fall fall, qint32 status, QString text)
    : UserErrorBase(std::move(text))
    , m_fall(fall)
    , m_status(status)
{
}

KeyError KeyError::cancelled()
{
    return KeyError(Fall::cancelled, 0, QStringLiteral("Das Entsperren wurde abgebrochen."));
}

// The text depends on the status. The locked status and one further fixed code each get their own
// sentence, with the number in parentheses. Any other status takes its text from
// SchluesselbundFehler::meldung.
KeyError KeyError::keychain(qint32 status)
{
    const QString zahl = QString::number(status);
    QString text;
    if (status == Schluesselbund::gesperrt)
        text = QStringLiteral("Der Schlüsselbund ist gesperrt (") + zahl
            + QStringLiteral("). Bitte am Rechner anmelden und erneut versuchen.");
    else if (status == -34018)
        text = QStringLiteral("Der App fehlt die Berechtigung für den Schlüsselbund (") + zahl
            + QStringLiteral("). Das ist ein Fehler im Programm, kein Problem deines Rechners.");
    else
        text = SchluesselbundFehler::meldung(status);
    return KeyError(Fall::keychain, status, text);
}

void store(const QByteArray&)
{
    throw KeyError::keychain(Schluesselbund::ungueltig);
}

std::optional<QByteArray> read(const QString&)
{
    return std::nullopt;
}

void remove() { }

} // namespace pq::DatabaseKey

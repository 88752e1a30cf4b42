/*
 * Checks that fehlertext turns each kind of captured exception into a German message. A UserError
 * keeps its own text, std::bad_alloc gets a fixed out-of-memory text, and another std::exception
 * gets a generic text with its what() in parentheses. A thrown value that is no exception, such as
 * an int, gives "Unbekannter Fehler.".
 */
#include "store/Fehlertext.h"

#include "platform/UserError.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace pq;

TEST(Fehlertext, JederFehlerWirdZuDeutschemText)
{
    const struct
    {
        std::exception_ptr fehler;
        QString text;
    } faelle[] = {
        { std::make_exception_ptr(UserError(QStringLiteral("Das Passwort ist falsch."))),
            QStringLiteral("Das Passwort ist falsch.") },
        { std::make_exception_ptr(std::bad_alloc()),
            QStringLiteral("Zu wenig Arbeitsspeicher, um die Datenbank zu verarbeiten.") },
        { std::make_exception_ptr(std::runtime_error("basic_string::_M_create")),
            QStringLiteral("Bei der Arbeit mit der Datenbank ist ein unerwarteter Fehler aufgetreten "
                           "(basic_string::_M_create).") },
        { std::make_exception_ptr(42), QStringLiteral("Unbekannter Fehler.") },
    };
    for (const auto& fall : faelle)
        EXPECT_EQ(fehlertext(fall.fehler), fall.text);
}

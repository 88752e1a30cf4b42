#include "store/Fehlertext.h"

#include "platform/UserError.h"

#include <new>

namespace pq {

QString fehlertext(const std::exception_ptr& fehler)
{
    try {
        std::rethrow_exception(fehler);
    } catch (const UserError& f) {
        return f.text();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Zu wenig Arbeitsspeicher, um die Datenbank zu verarbeiten.");
    } catch (const std::exception& f) {
        // The detail is the library's own wording, kept for a report of the fault.
        return QStringLiteral("Bei der Arbeit mit der Datenbank ist ein unerwarteter Fehler aufgetreten (")
            + QString::fromLocal8Bit(f.what()) + QStringLiteral(").");
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler.");
    }
}

} // namespace pq

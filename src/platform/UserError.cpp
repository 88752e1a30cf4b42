/*
 * Turns a stored exception into a text for the user; bad_alloc is caught before std::exception so
 * that it gets the fixed text.
 */
#include "platform/UserError.h"

#include <new>

namespace pq {

QString UserError::textVon(const std::exception_ptr& fehler)
{
    try {
        std::rethrow_exception(fehler);
    } catch (const UserError& f) {
        return f.text();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Zu wenig Arbeitsspeicher.");
    } catch (const std::exception& f) {
        return QString::fromUtf8(f.what());
    } catch (...) {
    }
    return QStringLiteral("Unbekannter Fehler.");
}

} // namespace pq

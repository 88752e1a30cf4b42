#pragma once

#include <QString>
#include <exception>

namespace pq {

// The German text for the user of whatever a store job caught: a UserError's own text; an
// exhausted memory or any other exception in a sentence of its own, so that no bare
// English "std::bad_alloc" reaches the screen.
QString fehlertext(const std::exception_ptr& fehler);

} // namespace pq

/*
 * Gives the default answers for the optional questions: the name check is refused, no PIN is
 * given, and naming the bank does nothing.
 */
#include "fints/dialog/FinTSFreigabe.h"

namespace pq {

bool FinTSFreigabe::namensabgleichBestaetigen(const FinTS::Namensabgleich&, std::stop_token)
{
    return false;
}

std::optional<QString> FinTSFreigabe::pinEingeben(const QString&, std::stop_token)
{
    return std::nullopt;
}

void FinTSFreigabe::fuerBank(const QString&) { }

} // namespace pq

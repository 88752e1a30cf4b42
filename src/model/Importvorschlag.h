#pragma once

#include "model/Decimal.h"

#include <QString>
#include <optional>

namespace pq {

// What a bank statement file says about its account, offered to the import preview.
struct Importvorschlag
{
    std::optional<QString> iban; // as the file has it, any spacing or case
    std::optional<QString> name;
    std::optional<Decimal> kontostand; // the statement's closing balance
    QString herkunft; // "camt.053", "MT940", "OFX"

    bool operator==(const Importvorschlag&) const = default;
};

} // namespace pq

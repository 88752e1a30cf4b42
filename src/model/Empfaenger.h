#pragma once

#include "model/Json.h"
#include "model/Uuid.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace pq {

// One entry of the payee book: a counterparty with IBAN, BIC, note, last use and use count.
struct Empfaenger
{
    QString id = Uuid::neu(); // UUID text, upper case
    QString name;
    QString iban;
    std::optional<QString> bic;
    std::optional<QString> notiz;
    std::optional<QDateTime> zuletzt;
    int anzahl = 1; // a new entry stands for the one use that made it

    bool operator==(const Empfaenger&) const = default;
};

namespace json {
template <> struct Codec<Empfaenger>
{
    static void write(Writer& w, const Empfaenger& e);
    static Empfaenger read(const Value& v);
};
} // namespace json

} // namespace pq

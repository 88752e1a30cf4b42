#pragma once

#include "model/RawValue.h"

#include <QString>
#include <optional>

namespace pq {

namespace PayPal {

// Which PayPal interface an access uses.
enum class Zugangsart { signatur, restAPI };

QString rawValue(Zugangsart art);

// The credentials of one PayPal account: user, password and signature for the signature
// interface, client id and secret for the REST interface.
struct Zugang
{
    Zugangsart art = Zugangsart::signatur;
    QString benutzer;
    QString passwort;
    QString signatur;
    QString clientID;
    QString geheimnis;
    bool sandbox = false;

    bool operator==(const Zugang&) const = default;
};

} // namespace PayPal

template <> std::optional<PayPal::Zugangsart> fromRaw<PayPal::Zugangsart>(const QString& raw);

} // namespace pq

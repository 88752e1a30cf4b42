#pragma once

#include "model/RawValue.h"

#include <QString>
#include <optional>

namespace pq {

namespace PayPal {

// Which PayPal interface an access uses.
enum class Zugangsart { signatur, restAPI };

QString rawValue(Zugangsart art);
// "API-Signatur", "REST-API (Client-ID)".
QString name(Zugangsart art);
// Every kind, in the order the access sheet offers them.
inline constexpr Zugangsart alleZugangsarten[] = { Zugangsart::signatur, Zugangsart::restAPI };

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

    // True when a field the chosen kind needs is empty once tabs and spaces of any kind are
    // trimmed from both ends (line breaks count as content). The other kind's fields do not matter.
    bool istLeer() const;
};

} // namespace PayPal

template <> std::optional<PayPal::Zugangsart> fromRaw<PayPal::Zugangsart>(const QString& raw);

} // namespace pq

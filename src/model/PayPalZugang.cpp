/*
 * Turns each PayPal access kind into its stored raw text and its shown name and back from the raw
 * text, and tells whether an access lacks a field its kind needs.
 */
#include "model/PayPalZugang.h"

#include "model/Suchtext.h"

namespace pq {

namespace PayPal {

QString rawValue(Zugangsart art)
{
    switch (art) {
    case Zugangsart::signatur:
        return QStringLiteral("signatur");
    case Zugangsart::restAPI:
        return QStringLiteral("restAPI");
    }
    // A value outside the two enumerators falls through the switch and gets an empty text.
    return {};
}

QString name(Zugangsart art)
{
    switch (art) {
    case Zugangsart::signatur:
        return QStringLiteral("API-Signatur");
    case Zugangsart::restAPI:
        return QStringLiteral("REST-API (Client-ID)");
    }
    return {};
}

bool Zugang::istLeer() const
{
    const auto leer = [](const QString& text) { return Suchtext::ohneLeerzeichen(text).isEmpty(); };
    if (art == Zugangsart::restAPI)
        return leer(clientID) || leer(geheimnis);
    return leer(benutzer) || leer(passwort) || leer(signatur);
}

} // namespace PayPal

template <> std::optional<PayPal::Zugangsart> fromRaw<PayPal::Zugangsart>(const QString& raw)
{
    // The comparison is case-sensitive, so "RestAPI" or any text matching no kind's raw value
    // gives none.
    for (PayPal::Zugangsart art : PayPal::alleZugangsarten)
        if (rawValue(art) == raw)
            return art;
    return std::nullopt;
}

} // namespace pq

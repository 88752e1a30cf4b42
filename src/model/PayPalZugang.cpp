#include "model/PayPalZugang.h"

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
    return {};
}

} // namespace PayPal

template <> std::optional<PayPal::Zugangsart> fromRaw<PayPal::Zugangsart>(const QString& raw)
{
    for (PayPal::Zugangsart art : { PayPal::Zugangsart::signatur, PayPal::Zugangsart::restAPI })
        if (rawValue(art) == raw)
            return art;
    return std::nullopt;
}

} // namespace pq

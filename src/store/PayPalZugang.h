#pragma once

#include "model/PayPalZugang.h"
#include "platform/Schluesselbund.h"
#include "platform/UserError.h"

#include <QString>
#include <optional>

namespace pq {

// The keychain item with the PayPal credentials of one account: service
// "<program id>.PayPal", the account id as account, the credentials as compact JSON.
namespace PayPalZugang {

inline QString dienst()
{
    return Schluesselbund::programmkennung() + QStringLiteral(".PayPal");
}
inline QString bezeichnung()
{
    return QStringLiteral("Pennyquill PayPal");
}

class ZugangsFehler : public UserErrorBase<ZugangsFehler>
{
public:
    enum class Fall { schluesselbund };
    explicit ZugangsFehler(qint32 status);
    Fall fall() const { return Fall::schluesselbund; }
    qint32 status() const { return m_status; }

private:
    qint32 m_status;
};

// The stored JSON: all seven keys.
QByteArray kodiere(const PayPal::Zugang& zugang);
// Missing texts are empty, a missing or unknown kind is `signatur`, a missing sandbox flag
// false; nullopt when the bytes are no JSON object of this shape.
std::optional<PayPal::Zugang> dekodiere(const QByteArray& json);

// Stores or replaces the item in place. Throws ZugangsFehler.
void sichere(const PayPal::Zugang& zugang, const QString& konto, Schluesselbund& in = Schluesselbund::system());
// Whatever goes wrong gives nullopt.
std::optional<PayPal::Zugang> lies(const QString& konto, Schluesselbund& in = Schluesselbund::system());
// Failures are ignored.
void loesche(const QString& konto, Schluesselbund& in = Schluesselbund::system());

} // namespace PayPalZugang
} // namespace pq

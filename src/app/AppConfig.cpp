#include "app/AppConfig.h"

#include "platform/Programmversion.h"

namespace pq::AppConfig {

QString fintsProductID()
{
    return QStringLiteral("9FA6681DEC0CF3046BFC2F8A6");
}

QString fremdeProductID()
{
    return QStringLiteral("0000000000000000000000000");
}

bool hasOwnProductID()
{
    return fintsProductID() != fremdeProductID();
}

std::optional<QUrl> meldungenURL()
{
    static const std::optional<QUrl> adresse = []() -> std::optional<QUrl> {
        const QUrl url(
            QStringLiteral("https://pennyquill.de/wp-content/uploads/app-data/pennyquill/msgPennyquill.json"),
            QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QStringLiteral("https"))
            return std::nullopt;
        return url;
    }();
    return adresse;
}

QString fassung()
{
    return Programmversion::version().value_or(QStringLiteral("0"));
}

} // namespace pq::AppConfig

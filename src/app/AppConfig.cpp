#include "app/AppConfig.h"

#include "platform/Programmversion.h"

#ifndef PQ_FINTS_PRODUCT_ID
#define PQ_FINTS_PRODUCT_ID ""
#endif

namespace pq::AppConfig {

QString fintsProductID()
{
    // The number is assigned to a product by the Deutsche Kreditwirtschaft and given to the
    // build; one made up here would let the program explain a bank's 9078 refusal wrongly.
    static const QString eigene = QStringLiteral(PQ_FINTS_PRODUCT_ID);
    return eigene.isEmpty() ? fremdeProductID() : eigene;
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

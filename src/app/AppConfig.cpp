#include "app/AppConfig.h"

#include <QCoreApplication>
#include <QVariant>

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
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

std::optional<QString> buildnummer()
{
    const QVariant nummer
        = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildnummer") : QVariant();
    if (nummer.typeId() != QMetaType::QString || nummer.toString().isEmpty())
        return std::nullopt;
    return nummer.toString();
}

} // namespace pq::AppConfig

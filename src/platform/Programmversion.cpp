/*
 * Reads the program version from the application object and stores and reads the build number as a
 * dynamic property on it, so every part of the program sees the same values.
 */
#include "platform/Programmversion.h"

#include <QCoreApplication>
#include <QVariant>

namespace pq::Programmversion {

namespace {

// Kept on the application object, so every library reads what main() set.
constexpr const char* eigenschaft = "buildnummer";

} // namespace

std::optional<QString> version()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? std::nullopt : std::optional(version);
}

std::optional<QString> buildnummer()
{
    // Without an application object the property reads as an invalid QVariant and is reported as
    // absent.
    const QVariant nummer
        = QCoreApplication::instance() ? QCoreApplication::instance()->property(eigenschaft) : QVariant();
    // A property of any other type, or an empty string, counts as no build number.
    if (nummer.typeId() != QMetaType::QString || nummer.toString().isEmpty())
        return std::nullopt;
    return nummer.toString();
}

void setzeBuildnummer(const QString& nummer)
{
    if (QCoreApplication* app = QCoreApplication::instance(); app && !nummer.isEmpty())
        app->setProperty(eigenschaft, nummer);
}

} // namespace pq::Programmversion

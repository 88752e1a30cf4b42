#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace pq {

// Values fixed when the program is built that several parts need.
namespace AppConfig {

// The FinTS product registration sent in every dialogue initialisation: 25 characters,
// digits and A to F. The build option PQ_FINTS_PRODUCT_ID; the placeholder without one.
QString fintsProductID();
// The registration that does not count as the program's own (a shared placeholder).
QString fremdeProductID();
// False when the program runs with the placeholder registration, so banks will refuse it.
bool hasOwnProductID();
// The maker's messages file; absent when the built-in text is no valid address.
std::optional<QUrl> meldungenURL();
// The program's version from the application object, "0" when none is set.
QString fassung();

} // namespace AppConfig
} // namespace pq

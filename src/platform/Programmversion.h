#pragma once

#include <QString>
#include <optional>

namespace pq {

// The version and build number the running program reports: in the about window, in the
// log's header line and to the maker's messages service.
namespace Programmversion {

// The application object's version, absent when none is set.
std::optional<QString> version();
// The build number stored with `setzeBuildnummer`, absent when the build had none.
std::optional<QString> buildnummer();
// Stores the build number on the application object; an empty text stores nothing.
void setzeBuildnummer(const QString& nummer);

} // namespace Programmversion

} // namespace pq

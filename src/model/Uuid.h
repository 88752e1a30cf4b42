#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>
#include <optional>

// UUIDs as the records store them: 36 characters, groups 8-4-4-4-12, upper-case hex digits.
// QUuid itself writes lower case and accepts braces; these helpers fix the one form.
namespace pq::Uuid {

// A new random (version 4) UUID as upper-case text.
QString neu();

// Upper-case text of `uuid`, without braces.
QString text(const QUuid& uuid);

// The UUID of exactly 36 characters 8-4-4-4-12 with hex digits in either case; nullopt for
// anything else (braces, blanks, other lengths, non-hex characters).
std::optional<QUuid> parse(QStringView text);

} // namespace pq::Uuid

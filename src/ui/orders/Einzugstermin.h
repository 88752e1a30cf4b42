#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace pq {

// The day of collection of a direct debit, single or batch: the day first proposed and the
// line about the bank's lead time beside it.
namespace Einzugstermin {

// Three days from `jetzt`; `jetzt` when that date cannot be formed.
QDateTime vorschlag(const QDateTime& jetzt);
// `tag` lies on a calendar day (local time) before the bank's earliest one.
bool zuFrueh(const QDateTime& tag, const std::optional<QDateTime>& fruehester);
// "Zu früh – die Bank nimmt frühestens den 05.03.2026."
QString zuFruehText(const QDateTime& fruehester);
// "Diese Bank verlangt 2 Geschäftstage Vorlauf." (one "Geschäftstag").
QString vorlaufText(int geschaeftstage);

} // namespace Einzugstermin
} // namespace pq

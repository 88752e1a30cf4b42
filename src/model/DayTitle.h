#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The heading of a day section of the posting list.
namespace pq::DayTitle {

// "Heute, 7.03.2026", "Gestern, …" or the weekday ("Montag, …"), the day judged in `zone`
// against `now`; the date with the day without leading zero, the month with two digits and
// the full year in the order and separators of the user's locale (`gebietsschema`, empty = current).
QString text(const QDateTime& tag, const QDateTime& now = QDateTime::currentDateTimeUtc(),
    const QTimeZone& zone = QTimeZone::systemTimeZone(), const QString& gebietsschema = {});

} // namespace pq::DayTitle

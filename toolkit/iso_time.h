// ISO-8601 times with microseconds, which QDateTime lacks.
#pragma once

#include "toolkit/clock.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tovrin {

/// The nearest time that has four digits for its year in UTC, from 0001-01-01 to 9999-12-31: the only
/// years that the form below holds without an agreement between writer and reader.
TimePoint nearestWritableTime(TimePoint time);

/// In UTC, with milliseconds and, when not zero, microseconds: "2026-01-31T08:15:30.123Z". A time outside
/// the years 1 to 9999 is written as the nearest one within them.
QString formatIsoTime(TimePoint time);

/// A date, with or without a time; without a zone it is local time.
std::optional<TimePoint> parseIsoTime(const QString& text);

QDateTime toLocalDateTime(TimePoint time);

} // namespace tovrin

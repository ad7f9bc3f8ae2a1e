// ISO-8601 times with microseconds, which QDateTime lacks.
#pragma once

#include "toolkit/clock.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tovrin {

/// In UTC, with milliseconds and, when not zero, microseconds: "2026-01-31T08:15:30.123Z".
QString formatIsoTime(TimePoint time);

/// A date, with or without a time; without a zone it is local time.
std::optional<TimePoint> parseIsoTime(const QString& text);

QDateTime toLocalDateTime(TimePoint time);

} // namespace tovrin

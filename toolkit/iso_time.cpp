/*
 * Converts between microsecond time points and ISO-8601 text. QDateTime does the calendar and zone
 * work but stops at milliseconds, so formatting and parsing each carry the finer digits by hand.
 */
#include "toolkit/iso_time.h"

#include <QRegularExpression>

#include <algorithm>

namespace tovrin {

using std::chrono::milliseconds;

TimePoint nearestWritableTime(TimePoint time) {
    using std::chrono::seconds;
    // 0001-01-01T00:00:00Z and 10000-01-01T00:00:00Z.
    constexpr TimePoint first(seconds(-62'135'596'800));
    constexpr TimePoint pastLast(seconds(253'402'300'800));
    // The clamp includes both ends, so the upper one is the last microsecond of the year 9999.
    return std::clamp(time, first, pastLast - 1us);
}

QString formatIsoTime(TimePoint time) {
    time = nearestWritableTime(time);
    // Rounding down keeps the rest between 0 and 999 before 1970 too: -1 µs becomes -1 ms and a
    // rest of 999.
    const auto whole = std::chrono::floor<milliseconds>(time);
    QString text =
        QDateTime::fromMSecsSinceEpoch(whole.time_since_epoch().count(), Qt::UTC).toString(Qt::ISODateWithMs);
    if (const Duration rest = time - whole; rest != 0us)
        text.insert(text.size() - 1, QString::number(rest.count()).rightJustified(3, u'0'));
    return text;
}

std::optional<TimePoint> parseIsoTime(const QString& text) {
    static const QRegularExpression form(
        R"(\A(\d{4})-?(\d\d)-?(\d\d))"
        R"((?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)? ?(?:([Zz])|([-+])(\d\d)(?::?(\d\d))?)?)?\z)");
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };

    const QDate date(number(1), number(2), number(3));
    // Groups that did not match read as 0, so a date alone means midnight.
    const QTime timeOfDay(number(4), number(5), number(6));
    if (!date.isValid() || !timeOfDay.isValid())
        return std::nullopt;

    const bool zoned = match.hasCaptured(8) || match.hasCaptured(9);
    const QDateTime stated(date, timeOfDay, zoned ? Qt::UTC : Qt::LocalTime);
    // The offset is subtracted to reach UTC: 10:00+02:00 gives 120 minutes and so 08:00.
    const std::chrono::minutes offset((number(10) * 60 + number(11)) * (match.captured(9) == "-" ? -1 : 1));
    // Padded or cut to six digits: ".5" gives 500000 and ".1234567" gives 123456.
    const Duration fraction(match.captured(7).leftJustified(6, u'0', true).toInt());
    return TimePoint(milliseconds(stated.toMSecsSinceEpoch())) + fraction - offset;
}

QDateTime toLocalDateTime(TimePoint time) {
    return QDateTime::fromMSecsSinceEpoch(std::chrono::floor<milliseconds>(time).time_since_epoch().count());
}

} // namespace tovrin

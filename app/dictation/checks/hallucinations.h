// The lines that whisper models learned from video subtitles and say when they hear nothing.
#pragma once

#include <QString>

namespace tovrin {

/// Nothing but closing lines, a news sign-off or a subtitle credit.
bool isHallucination(const QString& text);

/// A lone "thank you", which only the length of the speech can tell from a real one.
bool isShortThanks(const QString& text);

} // namespace tovrin

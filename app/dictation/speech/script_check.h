// Recognisers sometimes answer in another language than the one they were asked for.
#pragma once

#include <QString>

namespace tovrin {

/// True for a mismatch: the transcript is in a script that the language is not written in. A text with any
/// Latin letter always fits.
bool checkTranscriptScript(const QString& transcript, const QString& language);

} // namespace tovrin

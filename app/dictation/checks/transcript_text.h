// The two forms in which a transcript is judged.
#pragma once

#include <QString>

namespace tovrin {

/// Without notes such as "[BLANK_AUDIO]", "(music)", "*sighs*" and "♪", on one line.
QString stripNonSpeech(const QString& text);

/// In lower case, letters and digits only.
QString comparisonForm(const QString& text);

} // namespace tovrin

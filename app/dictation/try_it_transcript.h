// What the try-it practice shows of a dictation while it listens.
#pragma once

#include <QString>

namespace tovrin {

struct TryItTranscript {
    QString text;
    /// Of a recording that is still running; false for the finished recording's transcript.
    bool isPreview = false;

    bool operator==(const TryItTranscript&) const = default;
};

} // namespace tovrin

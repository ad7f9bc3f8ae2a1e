// What the target field looks like when a dictation starts.
#pragma once

#include <QString>

#include <optional>

namespace tovrin {

struct DictationContext {
    std::optional<QString> appName;
    std::optional<QString> appId;
    std::optional<QString> textBeforeCursor;
    std::optional<QString> selectedText;
    /// A password field: nothing of such a dictation is sent anywhere or kept.
    bool secure = false;

    bool operator==(const DictationContext&) const = default;
};

} // namespace tovrin

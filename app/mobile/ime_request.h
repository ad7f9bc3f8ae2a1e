// What the phone keyboard asks for, and the rules that turn its requests and their failures into answers.
#pragma once

#include "app/settings/settings.h"
#include "toolkit/clock.h"
#include "toolkit/json.h"

#include <QList>

#include <cstdint>
#include <exception>
#include <optional>

namespace tovrin {

/// One "dictate" call. A value of another type than expected counts as absent.
struct ImeRequest {
    std::optional<QString> wavPath;
    /// How long the key was held.
    std::int64_t pressedMs = 0;
    /// Rewrite the selection as the spoken words say, instead of dictating.
    bool rewrite = false;
    std::optional<QString> appId;
    std::optional<QString> appName;
    std::optional<QString> textBeforeCursor;
    std::optional<QString> selectedText;
    bool incognito = false;
    /// The field takes numbers.
    bool numeric = false;
    bool collectContext = true;
    /// A transcript the keyboard already has.
    std::optional<QString> transcript;
    std::optional<bool> whisperMode;
    /// As the keyboard sent it, for the stage events; null when it sent none.
    Json requestId;
    /// The keyboard's own deadline for the answer.
    std::optional<std::int64_t> timeoutMs;
    bool keepHistory = true;

    /// Anything but a map is an empty map.
    static ImeRequest fromJson(const Json& arguments);

    /// What the keyboard's field may show of itself: it collects context and is not incognito.
    bool contextAllowed() const { return collectContext && !incognito; }
    /// None without a numeric id.
    std::optional<double> cancelId() const;
};

/// What a request takes from the settings, read afresh for each call.
struct ImeOptions {
    QString language = "ko";
    bool aiConsentGranted = false;
    bool polishingOn = true;
    bool whisperMode = false;
    std::optional<QString> translateTo;
    /// Only when polishing runs on the user's own key.
    std::optional<QString> refineModel;
    Dictionary dictionary;
    ToneRules toneRules;

    static ImeOptions fromSettings(const Settings& settings);
};

/// How long the answer may take: none without a deadline of the keyboard's, else 2 s less than it, but
/// at least 1 s.
std::optional<Duration> imeTimeLimit(const std::optional<std::int64_t>& timeoutMs);

/// A key that the service refused, by the status or by what the service said about it.
bool isInvalidKeyError(const std::optional<int>& status, const QString& message);

/// One of "no_key", "managed_quota", "script", "auth", "quota", "network" and "other".
QString imeErrorCode(const std::exception_ptr& error);

/// The request ids that the keyboard cancelled, the most recent 32.
class CancelledIds {
public:
    static constexpr qsizetype capacity = 32;

    /// Moves the id to the newest place.
    void add(double id);
    void remove(double id) { ids_.removeAll(id); }
    bool contains(double id) const { return ids_.contains(id); }
    /// Oldest first.
    const QList<double>& ids() const { return ids_; }

private:
    QList<double> ids_;
};

} // namespace tovrin

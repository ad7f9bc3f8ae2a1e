#include "host/recording_hud.h"

#include <QRegularExpression>

#include <algorithm>

namespace tovrin::host {

QStringList splitLines(const QString& text) {
    static const QRegularExpression lineBreak(R"([\n\x0B\f\r\x{85}\x{2028}\x{2029}])");
    return text.split(lineBreak, Qt::SkipEmptyParts);
}

void RecordingHUD::applyState(const QString& state, const std::optional<QString>& label) {
    hideWork_.cancel();
    if (state == "idle" && ringLabel_) {
        applyState("ringing", ringLabel_);
        return;
    }
    const bool entersRecording = state == "recording" && state_ != state;
    state_ = state;
    if (state == "idle") {
        targetScreen_.reset();
        if (panel_)
            panel_->dismiss();
        return;
    }

    if (state != "recording")
        panel().setMarkOpacity(1);
    if (const auto screen = chooseScreen(entersRecording || !panel().isVisible()))
        panel().present(splitLines(label.value_or("")).join(' '), screen->visibleFrame);
    if (state == "done" || state == "failed")
        hideWork_ = clock_.after(state == "done" ? 800ms : 2400ms, [this] { applyState("idle", {}); });
}

void RecordingHUD::setRingLabel(const std::optional<QString>& label) {
    ringLabel_ = label;
    if (state_ == "idle" || state_ == "ringing")
        applyState("idle", {});
}

void RecordingHUD::setLevel(double level) {
    if (state_ == "recording")
        panel().setMarkOpacity(0.84 + 0.16 * (level >= 0 ? std::min(level, 1.0) : 0));
}

IndicatorPanel& RecordingHUD::panel() {
    if (!panel_)
        panel_ = std::make_unique<IndicatorPanel>();
    return *panel_;
}

std::optional<Screen> RecordingHUD::chooseScreen(bool anew) {
    const auto screens = workspace_.screens();
    if (screens.empty())
        return std::nullopt;
    if (anew && !targetScreen_)
        targetScreen_ = workspace_.screenAt(workspace_.pointerPosition()).value_or(screens.front());
    return targetScreen_.value_or(screens.front());
}

} // namespace tovrin::host

// When, where and with which caption the recording indicator shows.
#pragma once

#include "host/indicator_panel.h"
#include "host/platform/workspace.h"
#include "toolkit/clock.h"

#include <QStringList>

namespace tovrin::host {

/// The lines that are not empty.
QStringList splitLines(const QString& text);

class RecordingHUD {
public:
    RecordingHUD(Workspace& workspace, Clock& clock) : workspace_(workspace), clock_(clock) {}
    Q_DISABLE_COPY_MOVE(RecordingHUD)

    void applyState(const QString& state, const std::optional<QString>& label);
    /// While there is one, the indicator rings instead of hiding.
    void setRingLabel(const std::optional<QString>& label);
    /// Counts only while recording.
    void setLevel(double level);
    /// Where the next recording shows; with none, the screen under the pointer.
    void setTargetScreen(const std::optional<Screen>& screen) { targetScreen_ = screen; }

private:
    IndicatorPanel& panel();
    std::optional<Screen> chooseScreen(bool anew);

    Workspace& workspace_;
    Clock& clock_;
    std::unique_ptr<IndicatorPanel> panel_;
    Timer hideWork_;
    std::optional<QString> ringLabel_;
    QString state_ = "idle";
    std::optional<Screen> targetScreen_;
};

} // namespace tovrin::host

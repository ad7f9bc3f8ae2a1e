// The host's end of the channel: it owns all of the host's state and answers App's calls.
#pragma once

#include "host/focused_field.h"
#include "host/hold_key_monitor.h"
#include "host/incoming_calls.h"
#include "host/main_window.h"
#include "host/recording_hud.h"
#include "host/secure_input_watch.h"
#include "host/status_item.h"
#include "host/transient_paste.h"

#include <map>

namespace tovrin::host {

class BriskoMacBridge {
public:
    /// Attaches the channel, installs the status item and the hold-key monitor, and starts the polls.
    BriskoMacBridge(Messenger& messenger, MainWindow& window, Platform platform,
                    Clock& clock = systemClock());
    ~BriskoMacBridge();
    Q_DISABLE_COPY_MOVE(BriskoMacBridge)

    const StatusItem& statusItem() const { return statusItem_; }

private:
    using Method = std::function<Task<Json>(const Json& arguments)>;

    void addDictationMethods();
    void addDisplayMethods();
    void addPermissionMethods();
    void addSystemMethods();
    /// `body` takes the arguments or nothing, and gives a value, a task or nothing.
    template <typename Body>
    void addMethod(const char* name, Body body);
    Task<Json> handleMethodCall(MethodCall call);

    Task<Json> getContext();
    void applyIndicator(const QString& state, const std::optional<QString>& label);
    void applyRinging(bool ringing, const std::optional<QString>& label);
    void configureWindow(const Json& arguments);
    void pollAccessibilityTrust();

    Platform platform_;
    MethodChannel channel_;
    MainWindow& window_;
    HoldKeyMonitor holdKey_;
    StatusItem statusItem_;
    RecordingHUD hud_;
    FocusedField field_;
    TransientPaste transientPaste_;
    SecureInputWatch secureInput_;
    IncomingCalls incomingCalls_;

    std::map<QString, Method> methods_;
    /// The calls that share the paste target take effect in the order of their arrival, although some wait
    /// for another application. All other calls pass them by.
    SerialChain targetCalls_;
    QString appName_ = defaultAppName;
    QString statusBase_ = "idle";
    bool lastTrusted_;
    Timer trustTimer_;
};

} // namespace tovrin::host

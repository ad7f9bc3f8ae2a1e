// App's side of the channel to the host: its requests as tasks, the host's events as signals.
#pragma once

#include "toolkit/enum_names.h"
#include "toolkit/method_channel.h"
#include "toolkit/notifier.h"

#include <QObject>
#include <QSizeF>

namespace tovrin {

enum class IndicatorState { idle, recording, processing, done, failed };
constexpr auto enumNames(IndicatorState) {
    return std::array{"idle", "recording", "processing", "done", "failed"};
}

/// Whether another application's secure input hides key events from us.
struct SecureInputState {
    bool blocked = false;
    std::optional<QString> holder;

    /// "SecureInputState(true, Vault)", with "null" for no holder.
    QString toString() const;
    bool operator==(const SecureInputState&) const = default;
};

SecureInputState parseSecureInputState(const Json& value);

/// The user acted on an incoming-call notification.
struct IncomingAction {};

/// Requests fail with the channel's errors, and with a `TypeError` for an answer of the wrong type.
class NativeBridge : public QObject {
    Q_OBJECT

public:
    explicit NativeBridge(Messenger& messenger);
    ~NativeBridge() override;

    const MethodChannel& channel() const { return channel_; }

    Task<> setHoldKey(std::int64_t keyCode) const;
    Task<bool> isAccessibilityTrusted(bool prompt = false) const;
    Task<> openAccessibilitySettings() const;
    /// "authorized", "denied", "restricted" or "notDetermined".
    Task<QString> microphoneStatus() const;
    Task<bool> requestMicrophone() const;
    Task<> openMicrophoneSettings() const;
    Task<SecureInputState> secureInputStatus() const;
    /// An empty label is sent as none.
    Task<> showIndicator(IndicatorState state, const QString& label) const;
    Task<> sendIndicatorLevel(double value);
    /// Without an appearance the window follows the system.
    Task<> configureWindow(const QString& appName, const std::optional<QString>& appearance, QSizeF size,
                           QSizeF minimumSize) const;
    Task<> setMenubar(const Json& menu) const;
    Task<std::optional<QString>> appVersion() const;
    Task<> openSettings() const;
    /// Gives the host's short report.
    Task<std::optional<QString>> setLaunchAtLogin(bool enabled) const;

    /// The input level last sent to the indicator, from 0 to 1.
    ValueNotifier<double> level;

Q_SIGNALS:
    void hotkeyEvents(bool down);
    void incomingActions(tovrin::IncomingAction action);
    void permissionChanges();
    void menuActions(const QString& id);
    void menuWillOpenEvents();
    void secureInputChanges(const tovrin::SecureInputState& state);

private:
    Task<> request(QString method, Json arguments = nullptr) const;
    void handleHostCall(const MethodCall& call);

    MethodChannel channel_;
};

} // namespace tovrin

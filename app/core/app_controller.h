// The centre of App: the settings, the history, the stored keys, the permissions, the log and the
// dictation, for every screen and the menu bar to read. It notifies after every change they show.
#pragma once

#include "app/audio/recorder_service.h"
#include "app/audio/sound_effects.h"
#include "app/bridge/native_bridge.h"
#include "app/platform/http.h"
#include "app/platform/secure_store.h"
#include "app/settings/history_store.h"
#include "app/settings/settings_store.h"
#include "toolkit/notifier.h"
#include "toolkit/serial_chain.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tovrin {

class ManagedServices;
class Refiner;
class RewriteEngine;

class AppController : public ChangeNotifier {
public:
    /// The collaborators that `main` creates; they must outlive the controller. `managed` is null
    /// without a backend.
    struct Services {
        NativeBridge& bridge;
        HistoryStore& historyStore;
        SecureStore secureStore;
        ManagedServices* managed;
        RecorderService& recorder;
        SettingsStore& settingsStore;
    };

    explicit AppController(Services services, Clock& clock = systemClock(),
                           SoundPlayer soundPlayer = systemSoundPlayer());
    ~AppController() override;
    Q_DISABLE_COPY_MOVE(AppController)

    NativeBridge& bridge() const { return bridge_; }
    RecorderService& recorder() const { return recorder_; }
    ManagedServices* managed() const { return managed_; }
    Clock& clock() const { return clock_; }

    // Start-up and general operations, in app_controller.cpp

    /// Loads what was kept and tells the host how to look and which key to watch. Fails only when the
    /// host refuses the hold key or the permission queries.
    Task<> startUp();

    /// One line of the application log, with the time of day to the millisecond.
    void log(const QString& message);
    /// The last 200 lines, oldest first.
    const QStringList& logLines() const { return logLines_; }

    Task<> refreshPermissions();
    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    /// As the host reports it: "authorized", "denied", "restricted" or "notDetermined".
    const QString& microphoneStatus() const { return microphoneStatus_; }
    bool permissionsGranted() const;

    /// Shows the main window at the dictation section.
    void openSettingsWindow();
    /// Installed by the main window while it is shown; selects its dictation section.
    std::function<void()> showDictationSection;

    // Settings, in controller_settings.cpp

    bool hasSettings() const { return settings_.has_value(); }
    /// Only once start-up has loaded them.
    const Settings& settings() const;
    /// Keeps the settings, tells the listeners, saves them and tells the host what concerns it. A failed
    /// save reaches the caller with the settings already changed in memory.
    Task<> applySettings(Settings settings);
    /// None tells the host to follow the system.
    std::optional<QString> windowAppearance() const;
    /// Sent to the host in place of the settings' appearance.
    std::optional<QString> appearanceOverride;
    /// Never fails.
    Task<> applyLaunchAtLogin();

    // History, in controller_history.cpp

    /// Newest first, at most 500.
    const QList<HistoryEntry>& history() const { return history_; }
    std::int64_t keepDays() const { return keepDays_; }
    /// At start-up. Never fails.
    Task<> loadHistory();
    void addHistoryEntry(const HistoryEntry& entry);
    void clearHistory();
    void setHistoryRetention(std::int64_t days);
    /// Every entry of the same time and text.
    void deleteHistoryEntry(const HistoryEntry& entry);
    /// Ends when the history writes queued so far have ended.
    Task<> historyWritten() const { return historyChain_.drained(); }

    // Stored keys, in controller_keys.cpp

    const std::set<ApiProvider>& storedKeys() const { return storedKeys_; }
    const std::set<ApiProvider>& unavailableKeys() const { return unavailableKeys_; }
    Task<> refreshKeyPresence(ApiProvider provider);
    Task<> refreshStoredKeys();
    /// Each time the application becomes active again.
    Task<> retryUnavailableKeys();
    /// Fails with the keychain's error.
    Task<> saveOpenAiKey(QString key);
    Task<> removeOpenAiKey();
    /// Only with AI consent. Fails with the keychain's error.
    Task<std::optional<QString>> personalOpenAiKey() const;
    bool openAiKeyMissing(bool managedCanPolish) const;

    // Polishing set-up, in controller_polish.cpp

    /// Nothing may go to a language model.
    bool cloudAiBlocked() const;
    bool refineAvailable() const;
    /// Never fails: whatever goes wrong leaves the dictation unpolished.
    Task<std::shared_ptr<Refiner>> buildRefiner();
    /// None when nothing can rewrite a selection.
    Task<std::shared_ptr<RewriteEngine>> buildRewriteEngine();

private:
    void queueHistoryWrite(std::function<Task<>()> job);
    Task<> checkKeyPresence(ApiProvider provider);
    std::uint64_t keyVersion(ApiProvider provider) const;
    void bumpKeyVersion(ApiProvider provider);
    Task<> configureWindow();
    const SoundEffects& soundEffects();

    NativeBridge& bridge_;
    HistoryStore& historyStore_;
    SecureStore secureStore_;
    ManagedServices* managed_;
    RecorderService& recorder_;
    SettingsStore& settingsStore_;
    Clock& clock_;
    SoundPlayer soundPlayer_;
    HttpClient http_{clock_};
    std::unique_ptr<SoundEffects> soundEffects_;

    std::optional<Settings> settings_;
    bool accessibilityTrusted_ = false;
    QString microphoneStatus_ = "notDetermined";

    std::set<ApiProvider> storedKeys_;
    std::set<ApiProvider> unavailableKeys_;
    std::map<ApiProvider, std::uint64_t> keyVersions_;

    QList<HistoryEntry> history_;
    std::int64_t keepDays_ = defaultKeepDays;
    SerialChain historyChain_;

    QStringList logLines_;
};

} // namespace tovrin

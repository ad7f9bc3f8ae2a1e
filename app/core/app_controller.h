// The centre of App: the settings, the history, the stored keys, the permissions, the log and the
// dictation, for every screen and the menu bar to read. It notifies after every change they show.
#pragma once

#include "app/audio/recorder_service.h"
#include "app/audio/sound_effects.h"
#include "app/bridge/native_bridge.h"
#include "app/dictation/dictation_pipeline.h"
#include "app/dictation/hotkey_choices.h"
#include "app/dictation/speech/engine_factory.h"
#include "app/dictation/speech/model_manager.h"
#include "app/dictation/try_it_transcript.h"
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

class AppLocalizations;
class ManagedServices;
class Refiner;
class RewriteEngine;

/// What tests replace in an `AppController`.
struct AppControllerOptions {
    Clock* clock = &systemClock();
    /// Plays the sound effects; empty for silence.
    SoundPlayer soundPlayer = systemSoundPlayer();
    EngineFactory engineFactory;
    /// Null when there is no default model.
    std::function<std::unique_ptr<ModelManager>()> createModelManager = &ModelManager::forDefaultModel;
    /// For the recordings; none takes the program's private temporary folder.
    std::optional<QString> temporaryFolder;
};

class AppController : public ChangeNotifier {
public:
    /// The collaborators that `main` creates; they must outlive the controller. `managed` is null
    /// without a backend.
    struct Services {
        NativeBridge& bridge;
        HistoryStore& historyStore;
        SecureStore secureStore;
        ManagedServices* managed = nullptr;
        RecorderService& recorder;
        SettingsStore& settingsStore;
    };

    explicit AppController(Services services, AppControllerOptions options = {});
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
    Task<> applySettings(Settings next);
    /// None tells the host to follow the system.
    std::optional<QString> windowAppearance() const;
    /// The offered hold key that the settings name; right Option for a stored code that is none of them.
    HotkeyChoice currentHotkeyChoice() const;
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
    /// Whether to warn of the missing key: without managed services only when a polish would use it.
    bool openAiKeyNeeded(bool managedCanPolish) const;

    // Polishing set-up, in controller_polish.cpp

    /// Nothing may go to a language model.
    bool cloudAiBlocked() const;
    bool refineAvailable() const;
    /// Never fails: whatever goes wrong leaves the dictation unpolished.
    Task<std::shared_ptr<Refiner>> buildRefiner();
    /// None when nothing can rewrite a selection.
    Task<std::shared_ptr<RewriteEngine>> buildRewriteEngine();
    /// The menu bar's line on the managed polishing allowance, in the language of `t`: only near or at its
    /// end, and never with a personal key or a shared pool.
    std::optional<QString> allowanceNotice(const AppLocalizations& t) const;

    // Local speech, in controller_speech.cpp

    /// Created at the first call, and only when there is a default model; null otherwise.
    ModelManager* modelManager();
    /// Null until `modelManager` created it, which start-up does.
    const ModelManager* existingModelManager() const { return modelManager_.get(); }
    std::optional<QString> resolveModelPath() const;
    LocalEngineSettings localEngineSettings() const;
    bool hasLocalModel() const { return resolveModelPath().has_value(); }
    /// None when local dictation can't run.
    std::shared_ptr<SpeechEngine> speechEngine() const;
    Task<bool> warmUpWhisperServer();
    void onModelReady(const QString& path);

    // Dictation, in controller_dictation.cpp

    IndicatorState dictationState() const { return dictationState_; }
    bool isStarting() const { return isStarting_; }
    /// Starting, recording or turning speech into text.
    bool isDictating() const {
        return isStarting_ || dictationState_ == IndicatorState::recording ||
               dictationState_ == IndicatorState::processing;
    }
    bool isOwnFieldMode() const { return ownFieldMode_; }
    bool isRecording() const { return recordingPipeline_ != nullptr; }
    const std::optional<PipelineResult>& lastResult() const { return lastResult_; }
    /// Counts the results kept, so that a watcher can tell a new one from an equal old one.
    std::uint64_t resultNumber() const { return resultNumber_; }
    /// The last dictation's error, for the dictation page.
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    /// Set from the menu's preferences.
    bool dictationEnabled = true;
    bool toggleMode = false;
    /// As the host last reported the hold key.
    ValueNotifier<bool> hotkeyDown{false};
    /// The dictation page's test field may take a hold-key event, answering true; not while the
    /// onboarding practice is open (`tryItHook` set).
    std::function<bool(bool down)> captureHook;
    /// Onboarding stops its guide voice.
    std::function<Task<>()> beforeRecording;
    /// The try-it practice's removal of its live text; while set, previews and transcripts are published.
    std::function<Task<>()> tryItHook;
    ValueNotifier<std::optional<TryItTranscript>> tryItTranscript;

    /// The listener of the host's hold-key events.
    void handleHotkeyEvent(bool down);
    /// With a context, for the program's own field.
    Task<> startDictation(std::optional<DictationContext> context = std::nullopt);
    Task<std::optional<PipelineResult>> stopDictation(bool paste = true);
    /// False when nothing was cancelled, also when pasting had begun.
    Task<bool> cancelDictation();
    /// Stores the state, shows `shown` (default: the state) on the host's indicator, and notifies.
    void setDictationState(IndicatorState state, std::optional<IndicatorState> shown = std::nullopt,
                           const std::optional<QString>& label = std::nullopt);
    Task<> showIndicator(IndicatorState state, const QString& label);
    /// Keeps the message for the page and shows the label as failed; the stored state stays.
    void failDictation(const QString& message, const QString& label);
    /// Why local dictation can't run, or how far the model's download is.
    QString localEngineStatusText() const;
    void recordHistory(const PipelineResult& result);
    /// Puts the spellings that polishing taught into the dictionary.
    Task<> learnFromResult(PipelineResult result);
    void publishRawTranscript(const QString& text);
    Task<> beforePaste() const;
    /// A sound effect, when the settings want them. Never fails.
    Task<bool> playSound(Sfx effect) { return soundEffects().play(effect); }

    // Own-field dictation and live preview, in controller_own_field.cpp

    /// True when the recording for the program's own field began.
    Task<bool> startFieldDictation(DictationContext context);
    Task<std::optional<PipelineResult>> stopOwnFieldDictation();
    Task<bool> cancelOwnFieldDictation();

private:
    Task<> onHotkey(bool down);
    /// The steps of `startDictation` after it marked the start as under way.
    Task<> runStart(std::optional<DictationContext> context);
    Task<bool> ensureMicrophonePermission(bool ownField);
    Task<std::shared_ptr<DictationPipeline>> buildPipeline(std::shared_ptr<SpeechEngine> engine);
    void startLevelMeter();
    Task<> stopLevelMeter();
    void schedulePreview(const std::shared_ptr<DictationPipeline>& pipeline);
    void stopPreview();
    Task<> runPreview(std::shared_ptr<DictationPipeline> pipeline);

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
    const EngineFactory engineFactory_;
    std::function<std::unique_ptr<ModelManager>()> createModelManager_;
    std::unique_ptr<ModelManager> modelManager_;
    std::optional<QString> temporaryFolder_;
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

    IndicatorState dictationState_ = IndicatorState::idle;
    std::shared_ptr<DictationPipeline> recordingPipeline_;
    std::shared_ptr<DictationPipeline> runningPipeline_;
    bool isStarting_ = false;
    bool ownFieldMode_ = false;
    SerialChain pendingChain_;
    Timer previewTimer_;
    bool previewBusy_ = false;
    LevelSubscription levelSubscription_;
    std::optional<PipelineResult> lastResult_;
    std::uint64_t resultNumber_ = 0;
    std::optional<QString> errorMessage_;
};

} // namespace tovrin

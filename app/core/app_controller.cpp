/*
 * Builds the controller and runs its start-up, together with the log, the permissions and the
 * window. `startUp` loads the settings first because later steps read them, awaits the history,
 * the hold key and the permissions, and spawns the rest so that slow work doesn't hold it up.
 * Listeners are notified at its end.
 */
#include "app/core/app_controller.h"

#include "app/backend/managed_services.h"
#include "app/l10n/localizations.h"
#include "toolkit/console.h"
#include "toolkit/iso_time.h"

namespace tovrin {
namespace {

constexpr qsizetype maxLogLines = 200;

} // namespace

AppController::AppController(Services services, AppControllerOptions options)
    : bridge_(services.bridge),
      historyStore_(services.historyStore),
      secureStore_(services.secureStore),
      managed_(services.managed),
      recorder_(services.recorder),
      settingsStore_(services.settingsStore),
      clock_(*options.clock),
      soundPlayer_(std::move(options.soundPlayer)),
      engineFactory_(std::move(options.engineFactory)),
      createModelManager_(std::move(options.createModelManager)),
      temporaryFolder_(std::move(options.temporaryFolder)) {}

AppController::~AppController() = default;

Task<> AppController::startUp() {
    settings_ = settingsStore_.load();
    if (managed_ != nullptr) {
        // Attached before `start`, so the account side can already read the settings and hand back
        // synced ones, which go through `applySettings`.
        managed_->accountController().attach(
            [this] { return settings(); }, [this](const Settings& synced) { spawn(applySettings(synced)); });
        spawn(managed_->start());
    }
    co_await loadHistory();
    spawn(refreshStoredKeys());
    // The model's first use: a file on disk that is not proven yet is hashed in the background, so the
    // hold key below is not kept waiting.
    if (ModelManager* models = modelManager())
        spawn(models->ensureDownloaded(true));
    spawn(ignoreFailure(configureWindow()));
    // Connected before the host learns the key, so the first press isn't missed. A refusal of the
    // key on the next line ends start-up there, without the steps below.
    connect(&bridge_, &NativeBridge::hotkeyEvents, this, [this](bool down) { handleHotkeyEvent(down); });
    co_await bridge_.setHoldKey(currentHotkeyChoice().keyCode);
    co_await refreshPermissions();
    spawn(applyLaunchAtLogin());
    spawn(warmUpWhisperServer());
    if (!settings().onboardingDone)
        spawn(ignoreFailure(bridge_.openSettings()));
    notifyListeners();
}

void AppController::log(const QString& message) {
    const QString line = toLocalDateTime(clock_.now()).toString("HH:mm:ss.zzz") + " " + message;
    printLine(line);
    logLines_.append(line);
    // Each call adds one line, so dropping one is enough: the 201st pushes out the first.
    if (logLines_.size() > maxLogLines)
        logLines_.removeFirst();
}

Task<> AppController::refreshPermissions() {
    accessibilityTrusted_ = co_await bridge_.isAccessibilityTrusted(false);
    microphoneStatus_ = co_await bridge_.microphoneStatus();
    notifyListeners();
}

bool AppController::permissionsGranted() const {
    return accessibilityTrusted_ && microphoneStatus_ == "authorized";
}

void AppController::openSettingsWindow() {
    if (showDictationSection)
        showDictationSection();
    // `self` is a parameter because a coroutine copies its parameters into its frame, while
    // captures would die with this temporary lambda at the end of the statement.
    spawn([](AppController* self) -> Task<> {
        try {
            co_await self->bridge_.openSettings();
        } catch (const std::exception& error) {
            self->log("설정 창을 열지 못했어요: " + errorText(error));
        }
    }(this));
}

Task<> AppController::configureWindow() {
    // The settings' language: at start-up the screens still speak the platform's, for they were built
    // before the settings were loaded.
    const QString appName = lookupAppLocalizations(languageOptionOfSettings(settings()).language).appName();
    return bridge_.configureWindow(appName, windowAppearance(), {880, 600}, {760, 520});
}

const SoundEffects& AppController::soundEffects() {
    // Created at first use. The callback reads `settings_` directly, so a sound asked for before
    // the settings are loaded stays silent.
    if (!soundEffects_) {
        soundEffects_ = std::make_unique<SoundEffects>(
            [this] { return settings_ && settings_->soundEffects; }, soundPlayer_);
    }
    return *soundEffects_;
}

} // namespace tovrin

/*
 * Gathers the program's state into a snapshot, builds the status menu from it and sends that to
 * the host when its JSON text differs from the last one sent. `start` reads the stored choices
 * first and only then subscribes to the controller, the model services and the bridge. Their
 * changes go through `scheduleRefresh`, which folds a burst of them into one `refreshMenu`. Chosen
 * items and the opening of the menu run as separate tasks under `handle`, which logs what fails.
 */
#include "app/menubar/menubar_controller.h"

#include "app/backend/managed_services.h"
#include "app/dictation/speech/model_manager.h"
#include "app/l10n/localizations.h"
#include "toolkit/text.h"

#include <QPointer>

namespace tovrin {
namespace {

constexpr qsizetype recentCount = 5;

} // namespace

MenuBarController::MenuBarController(AppController& controller, NativeBridge& bridge,
                                     RecorderService& recorder, const MenuBarWriter& writer)
    : controller_(controller), bridge_(bridge), recorder_(recorder), writer_(writer) {}

Task<> MenuBarController::start() {
    prefs_ = co_await writer_.read();
    // Applied before anything else is awaited, so that a stored "dictation off" or toggle mode
    // counts from the start. The device list is still empty here, so a chosen microphone goes by
    // its id alone until the reload below.
    applyMenuPrefs();
    notifyListeners();

    try {
        appVersion_ = nonBlank(co_await bridge_.appVersion());
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): the menu goes without a version
    }

    const auto refresh = [this] { scheduleRefresh(); };
    controller_.addListener(this, refresh);
    if (ModelManager* models = controller_.modelManager())
        models->addListener(this, refresh);
    if (ManagedServices* managed = controller_.managed())
        managed->addListener(this, refresh);
    connect(&bridge_, &NativeBridge::menuActions, this,
            [this](const QString& id) { handle(onMenuAction(id), "메뉴 동작"); });
    connect(&bridge_, &NativeBridge::menuWillOpenEvents, this,
            [this] { handle(onMenuWillOpen(), "메뉴 열기"); });
    connect(&bridge_, &NativeBridge::secureInputChanges, this, [this](const SecureInputState& state) {
        secureInput_ = state;
        scheduleRefresh();
    });

    try {
        secureInput_ = co_await bridge_.secureInputStatus();
    } catch (const std::exception&) { // NOLINT(bugprone-empty-catch): not blocked until the host says so
    }
    // Applies the choices a second time, now with the listed devices, so that the recorder gets
    // the full entry of the chosen microphone.
    co_await reloadInputDevices();
    refreshMenu();
}

void MenuBarController::refreshMenu() {
    // Leaves `lastSentMenu_` unset, so the first refresh after the settings are loaded does send.
    if (!controller_.hasSettings())
        return;
    const Json menu = menuToMap(buildMenu(takeMenuSnapshot(), menuLocalizations()));
    QByteArray text = encodeJson(menu);
    if (text == lastSentMenu_)
        return;
    // Kept before the answer comes: the same menu is never sent twice, and a failed send is not repeated.
    lastSentMenu_ = std::move(text);
    spawn(ignoreFailure(bridge_.setMenubar(menu)));
}

void MenuBarController::scheduleRefresh() {
    // Three changes in one go queue one refresh: the first sets the flag and posts, the other two
    // find it set and return.
    if (std::exchange(refreshPending_, true))
        return;
    // A refresh still queued when the controller goes is dropped.
    post([menu = QPointer(this)] {
        if (!menu)
            return;
        // Cleared before the refresh, so that a change reported while the menu is being built
        // queues a new one instead of being lost.
        menu->refreshPending_ = false;
        menu->refreshMenu();
    });
}

MenuSnapshot MenuBarController::takeMenuSnapshot() const {
    // Stands in for the settings until they are loaded, so that a snapshot can be taken at any
    // time.
    static const Settings unloaded;
    const Settings& settings = controller_.hasSettings() ? controller_.settings() : unloaded;
    const ManagedServices* managed = controller_.managed();
    const ModelManager* models = controller_.existingModelManager();
    const bool managedCanPolish = managed != nullptr && managedRefineAvailable(*managed);

    MenuSnapshot snapshot{
        .appName =
            resolveLanguageSetting(settings.appLanguage).language == AppLanguage::ko ? "토브린" : "Tovrin",
        .allowanceLine = controller_.allowanceNotice(menuLocalizations()),
        .appVersion = appVersion_,
        .state = controller_.dictationState(),
        .prefs = prefs(),
        .holdKeyCode = hotkeyChoiceFor(settings.holdKeyCode).keyCode,
        .accessibilityTrusted = controller_.accessibilityTrusted(),
        .microphoneStatus = controller_.microphoneStatus(),
        .refineAvailable = controller_.refineAvailable(),
        .openAiKeyMissing = controller_.openAiKeyMissing(managedCanPolish),
        .openAiKeyNeeded = controller_.openAiKeyNeeded(managedCanPolish),
        .refineOn = settings.engine.refine != RefineEngineId::noop,
        .inputDevices = inputDevices_,
        .appLanguageSetting = settings.appLanguage,
        .secureInput = secureInput_,
        .downloadProgress =
            models != nullptr && models->isBusy() ? std::optional(models->progress()) : std::nullopt,
        .missingPart = controller_.hasSettings() ? controller_.localEngineSettings().issue : std::nullopt,
    };
    // In the menu's language, which may run ahead of the current one.
    const AppLocalizations& t = menuLocalizations();
    for (const HotkeyChoice& choice : hotkeyChoices())
        snapshot.hotkeyChoices.push_back({choice.keyCode, hotkeyKeyName(choice, t), hotkeyLabel(choice, t)});
    // `mid` gives fewer entries when the history is shorter: with three dictations the menu offers
    // three.
    for (const HistoryEntry& entry : controller_.history().mid(0, recentCount))
        snapshot.recentTexts.append(entry.text);
    return snapshot;
}

const AppLocalizations& MenuBarController::menuLocalizations() const {
    // Without settings there is no language choice to follow, so the current texts serve.
    if (!controller_.hasSettings())
        return currentLocalizations();
    return lookupAppLocalizations(
        {.languageCode = nameOf(languageOptionOfSettings(controller_.settings()).language)});
}

void MenuBarController::handle(Task<> handling, const char* what) {
    // The lambda captures nothing and takes all it needs as parameters. Those are kept in the
    // coroutine's frame, whereas captures would go with the temporary lambda while the task still
    // runs.
    spawn([](Task<> inner, AppController& controller, QString name) -> Task<> {
        try {
            co_await inner;
        } catch (const std::exception& error) {
            controller.log(name + " 실패: " + errorText(error));
        }
    }(std::move(handling), controller_, what));
}

} // namespace tovrin

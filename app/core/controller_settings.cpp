// Applying settings, and what of them the host must know.
#include "app/core/app_controller.h"

#include "app/backend/managed_services.h"
#include "app/l10n/localizations.h"

namespace tovrin {

// Replaces the settings in memory, saves them and passes on to the host what has changed.
// settings() may be called once start-up has loaded them; code that can run earlier tests
// settings_ itself. applySettings is the common way in, and the helpers below it read the new
// values through settings().
const Settings& AppController::settings() const {
    Q_ASSERT_X(settings_, "AppController::settings", "read before start-up loaded them");
    return *settings_;
}

Task<> AppController::applySettings(Settings next) {
    const Settings old = settings();
    // The differences are worked out before settings_ is replaced, and each one later decides
    // whether its host call is made.
    const bool holdKeyChanged = old.holdKeyCode != next.holdKeyCode;
    const bool launchChanged = old.launchAtLogin != next.launchAtLogin;
    const bool appearanceChanged = old.appearance != next.appearance;
    // The window's title is the product's name in the language shown.
    const bool renamed = languageOptionOfSettings(old) != languageOptionOfSettings(next);
    settings_ = next;
    if (managed_ != nullptr)
        managed_->accountController().onSettingsChanged(next);
    notifyListeners();
    co_await settingsStore_.save(next);
    if (holdKeyChanged)
        co_await bridge_.setHoldKey(next.holdKeyCode);
    // An appearance override hides the setting, so a changed appearance then needs no new window
    // setup, but a new title still does.
    if ((appearanceChanged && !appearanceOverride) || renamed)
        co_await ignoreFailure(configureWindow());
    if (launchChanged)
        co_await applyLaunchAtLogin();
}

std::optional<QString> AppController::windowAppearance() const {
    if (appearanceOverride)
        return appearanceOverride;
    if (settings().appearance == "system")
        return std::nullopt;
    return settings().appearance;
}

HotkeyChoice AppController::currentHotkeyChoice() const {
    return hotkeyChoiceFor(settings().holdKeyCode);
}

Task<> AppController::applyLaunchAtLogin() {
    // Errors stop here, so a host that refuses the login item does not make applySettings fail.
    try {
        const std::optional<QString> reply = co_await bridge_.setLaunchAtLogin(settings().launchAtLogin);
        if (reply)
            log("launchAtLogin: " + *reply);
    } catch (const std::exception& error) {
        log("launchAtLogin failed: " + errorText(error));
    }
}

} // namespace tovrin

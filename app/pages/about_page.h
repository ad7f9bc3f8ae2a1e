// About: the app, its version and where the user's words go, and the general settings that belong to no
// other page: language, appearance, guide voice, sending to the phone, opening at login and the intro.
#pragma once

#include <QWidget>

#include <functional>

namespace tovrin {

class AppController;
class AppLocalizations;
template <typename T>
class Dropdown;
class SettingRow;
struct Settings;
class ToggleSwitch;

/// Where dictation runs and where polishing goes, as the next dictation would be polished: through the
/// Tovrin server, straight to OpenAI with the user's key, or nowhere.
QString aboutRouteText(const AppController& controller, const AppLocalizations& texts);

class AboutPage : public QWidget {
    Q_OBJECT

public:
    /// `openPhone` shows the phone page.
    AboutPage(AppController& controller, std::function<void()> openPhone, QWidget* parent = nullptr);

Q_SIGNALS:
    /// "Replay" was pressed: whoever shows the first-run flow opens it over the window in replay mode.
    void replayOnboardingRequested();

private:
    void refresh();
    void apply(const std::function<void(Settings&)>& edit);

    AppController& controller_;
    SettingRow* route_;
    Dropdown<QString>* language_;
    Dropdown<QString>* appearance_;
    ToggleSwitch* guideVoice_;
    ToggleSwitch* launchAtLogin_;
};

} // namespace tovrin

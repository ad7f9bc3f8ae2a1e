// The root view over a real controller and menu bar, on a scripted host with every permission, in a
// window of the main window's size. Animations run on a clock that the test moves.
#pragma once

#include "app/menubar/menubar_controller.h"
#include "app/shell/root_app.h"
#include "app/ui/motion.h"
#include "tests/core/controller_fixture.h"

#include <QAbstractButton>
#include <QTest>

namespace tovrin::test {

struct ShellTest : ControllerTest {
    void TearDown() override {
        root.reset();
        settle();
        await(menu.prefsWritten());
        ControllerTest::TearDown();
    }

    /// Settings of a user who is past the first run, with these on top.
    static Json pastFirstRun(const Json& extra = Json::object()) {
        Json settings = {{"aiConsent", "granted"}, {"onboardingDone", true}, {"appLanguage", "en"}};
        settings.update(extra);
        return settings;
    }

    /// The window, before the settings are loaded, as `main` gives it to the host.
    void showRoot() {
        root = std::make_unique<RootApp>(controller, &menu, [] { return AgentIntegrations(); });
        root->resize(880, 600);
        root->show();
        settle();
    }

    /// Start-up as `main` runs it, with the window already up.
    void startAll(const Json& settings) {
        writeSettings(settings);
        if (!root)
            showRoot();
        await(controller.startUp());
        await(menu.start());
        settle();
    }

    template <typename T = QWidget>
    T* find(const QString& key) const {
        T* found = nullptr;
        for (T* widget : root->findChildren<T*>(key)) {
            // Screens on their way out are hidden and deleted later.
            if (widget->isVisibleTo(root.get()))
                found = widget;
        }
        return found;
    }

    void click(const QString& key) const {
        QWidget* widget = find(key);
        ASSERT_NE(widget, nullptr) << key.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    /// Lets every animation run to its end.
    void finishAnimations() { frames.advance(1s); }

    ManualClock frames;
    ScopedAnimationClock animationClockInUse{frames};
    MenuBarWriter writer{folder + "/menubar.json"};
    MenuBarController menu{controller, bridge, recorder, writer};
    std::unique_ptr<RootApp> root;
};

} // namespace tovrin::test

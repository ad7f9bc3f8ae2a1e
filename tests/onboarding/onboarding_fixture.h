// A real controller on a scripted host with a usable model, and a window that follows its language the
// way the root view does.
#pragma once

#include "app/l10n/localizations.h"
#include "app/onboarding/onboarding_flow.h"
#include "app/ui/palette.h"
#include "tests/core/controller_fixture.h"
#include "tests/support/fake_guide_voice_player.h"

#include <QPlainTextEdit>
#include <QTest>

namespace tovrin::test {

struct OnboardingTest : ControllerTest {
    /// Starts a first run in English with the given settings on top.
    void begin(const Json& extra = Json::object()) {
        startWithModel({{"appLanguage", "en"}, {"language", "en"}, {"aiConsent", "declined"}}, extra);
        window.resize(760, 520);
        setPaletteScope(window, darkPalette);
        controller.addListener(&window, [this] { followLanguage(); });
        followLanguage();
    }

    void followLanguage() { setLocalizationScope(window, applyLanguageSetting(controller.settings())); }

    void TearDown() override {
        // The screens go before the controller they watch.
        qDeleteAll(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        ControllerTest::TearDown();
    }

    /// The flow in the window, shown, with a silent player that the test can watch.
    OnboardingFlow& openFlow(OnboardingFlow::Options options = {}) {
        options.createPlayer = [this] {
            auto made = std::make_shared<FakeGuideVoicePlayer>();
            made->holdsClips = holdClips;
            players.push_back(made);
            return made;
        };
        auto* flow = new OnboardingFlow(controller, std::move(options), &window);
        flow->resize(window.size());
        window.show();
        flow->show();
        window.activateWindow();
        settle();
        return *flow;
    }

    /// The first run as the root gate opens it, from the stored resume point.
    OnboardingFlow& openFirstRun() { return openFlow(OnboardingFlow::firstRunOptions(controller)); }

    template <typename T = QWidget>
    T* find(const QString& key) const {
        return window.findChild<T*>(key);
    }

    /// A real click on the element, which must be shown.
    void click(const QString& key) {
        QWidget* target = nullptr;
        for (QWidget* candidate : window.findChildren<QWidget*>(key)) {
            if (candidate->isVisible())
                target = candidate;
        }
        ASSERT_NE(target, nullptr) << key.toStdString();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }

    bool isShown(const QString& key) const {
        return std::ranges::any_of(window.findChildren<QWidget*>(key), &QWidget::isVisible);
    }

    QString labelOf(const QString& key) const {
        const auto* button = find<QAbstractButton>(key);
        return button ? button->text() : QString();
    }

    /// The host pastes into the practice's memo, as it does into the program's focused field.
    void pasteIntoMemo() {
        host.handle("paste", [this](const MethodCall& call) {
            if (auto* memo = find<QPlainTextEdit>("tryit.memo"))
                memo->insertPlainText(asText(member(call.arguments, "text")).value_or(""));
            return completed(Json(true));
        });
    }

    void keyDown() { host.send("hotkey", {{"down", true}}); }
    void keyUp(Duration held = 2s) {
        clock.advance(held);
        host.send("hotkey", {{"down", false}});
    }

    QWidget window;
    bool holdClips = true;
    std::vector<std::shared_ptr<FakeGuideVoicePlayer>> players;
};

} // namespace tovrin::test

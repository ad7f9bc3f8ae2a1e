// A page of the main window over a real controller on a scripted host, in a window of the minimum size,
// driven by its element keys with real mouse and key events.
#pragma once

#include "app/l10n/localizations.h"
#include "app/menubar/menubar_controller.h"
#include "app/settings/local_engine_files.h"
#include "app/ui/palette.h"
#include "tests/core/controller_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

namespace tovrin::test {

struct ControllerPageTest : ControllerTest {
    /// Starts with a usable model and speech program, English texts and the given settings on top.
    void begin(const Json& extra = Json::object()) {
        replaceFile(model, "lmgg" + QByteArray(60, '\0'));
        createPrivateFolder(scratchPath("tmp"));
        Json settings = {{"appLanguage", "en"},
                         {"language", "en"},
                         {"onboardingDone", true},
                         {"engine", {{"whisperModelPath", model}, {"whisperExecutable", cli}}}};
        settings.update(extra, true);
        writeSettings(settings);
        startUp();
        applyLanguageSetting(controller.settings());
    }

    /// The menu bar, started as `main` starts it, with these choices in menubar.json.
    void startMenu(const Json& prefs = Json::object()) {
        replaceFile(writer.path(), encodeJson(prefs));
        menu = std::make_unique<MenuBarController>(controller, bridge, recorder, writer);
        await(menu->start());
        settle();
    }
    Json savedPrefs() {
        await(menu->prefsWritten());
        return parseJson(readFile(writer.path()));
    }
    /// settings.json once it holds the settings in memory; the store writes on a thread of its own.
    Json savedAfterWrites() {
        Settings settings = controller.settings();
        auto& executable = settings.engine.whisperExecutable;
        if (executable == defaultWhisperCliPath())
            executable.reset();
        Json expected = settings.toJson();
        if (executable)
            expected["customWhisperExecutable"] = true;
        EXPECT_TRUE(eventually([&] { return savedSettings() == expected; }, 5s)) << "not saved";
        return savedSettings();
    }

    /// Shows the page alone in an active window of 760 × 520.
    template <typename Page>
    Page* show(Page* page) {
        window = std::make_unique<QWidget>();
        setPaletteScope(*window, darkPalette);
        auto* stack = new QVBoxLayout(window.get());
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(page);
        window->resize(760, 520);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return page;
    }

    template <typename W = QWidget>
    W* find(const QString& key) const {
        W* found = window ? window->findChild<W*>(key) : nullptr;
        EXPECT_TRUE(found) << "no " << key.toStdString();
        return found;
    }
    /// Shown on the page, not only present.
    bool showing(const QString& key) const {
        const auto* found = window ? window->findChild<QWidget*>(key) : nullptr;
        return found && found->isVisibleTo(window.get());
    }

    /// Scrolled into view first, as a user would.
    static void click(QWidget* widget) {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
        for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(above))
                scroll->ensureWidgetVisible(widget, 0, 0);
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    /// Chooses the item of that label from a drop-down's menu with a click on it.
    static void choose(QAbstractButton* dropdown, const QString& label) {
        click(dropdown);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << "no menu";
        for (QAction* action : menu->actions()) {
            if (action->text() == QString(label).replace('&', "&&")) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                settle();
                EXPECT_FALSE(QApplication::activePopupWidget()) << "the menu closes";
                return;
            }
        }
        FAIL() << "no item " << label.toStdString();
    }

    QString model = scratchPath("models/model.bin");
    QString cli = writeScript("bin/whisper-cli", "exit 9");
    MenuBarWriter writer{folder + "/menubar.json"};
    std::unique_ptr<MenuBarController> menu;
    std::unique_ptr<QWidget> window;
};

} // namespace tovrin::test

// A page in a window of the minimum size's page area, over a real controller on a scripted host, with a
// keychain in memory and, where a page needs one, the managed services against a loopback backend.
#pragma once

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/ui/palette.h"
#include "app/ui/toast.h"
#include "tests/support/fake_backend.h"
#include "tests/support/fake_host.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/memory_keychain.h"
#include "tests/support/support.h"
#include "toolkit/background.h"
#include "toolkit/files.h"

#include <QApplication>
#include <QTest>

namespace tovrin::test {

using testing::ElementsAre;
using testing::IsEmpty;

/// The page area of a main window at its minimum size, 760 × 520, beside the 200 px rail.
inline constexpr QSize pageArea{559, 520};

struct PageTest : testing::Test {
    explicit PageTest(bool withBackend = false) {
        if (withBackend)
            backend.emplace();
        controller = std::make_unique<AppController>(
            AppController::Services{bridge, historyStore, SecureStore(keychain),
                                    backend ? backend->services.get() : nullptr, recorder, settingsStore},
            AppControllerOptions{
                .clock = &clock,
                .soundPlayer = [](Sfx) { return completed(); },
                .createModelManager = [] { return nullptr; },
                .temporaryFolder = scratchPath("tmp"),
            });
        window.resize(pageArea);
        setPaletteScope(window, lightPalette);
        setLanguage(AppLanguage::en);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }

    void SetUp() override { startUp(); }

    void TearDown() override {
        delete page;
        settle();
        // What start-up began on the backend ends before the services it runs on.
        if (backend)
            await(backend->services->started());
        await(controller->historyWritten());
        diskThread().waitForDone();
        settle();
    }

    void startUp() {
        await(controller->startUp());
        settle();
    }

    void setLanguage(AppLanguage language) {
        setLocalizationScope(window, {language});
        Settings settings = controller->hasSettings() ? controller->settings() : Settings{};
        settings.appLanguage = nameOf(language);
        applyLanguageSetting(settings);
    }

    /// Puts the page into the window and shows it.
    template <typename Page>
    Page* show(Page* shown) {
        page = shown;
        window.layout()->addWidget(shown);
        window.show();
        settle();
        return shown;
    }

    /// The visible widget of that element key.
    template <typename W = QWidget>
    W* find(const QString& key) const {
        for (W* widget : key.isNull() ? window.findChildren<W*>() : window.findChildren<W*>(key)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    /// The visible widget of that type.
    template <typename W>
    W* find() const {
        return find<W>(QString());
    }
    bool shows(const QString& key) const { return find(key) != nullptr; }

    void click(const QString& key) {
        QWidget* widget = find(key);
        if (!widget)
            throw std::logic_error(("No visible " + key).toStdString());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    void type(const QString& key, const QString& text) {
        QWidget* widget = find(key);
        if (!widget)
            throw std::logic_error(("No visible " + key).toStdString());
        widget->setFocus();
        QTest::keyClicks(widget, text);
        settle();
    }

    void pressReturn(const QString& key) {
        QTest::keyClick(find(key), Qt::Key_Return);
        settle();
    }

    /// The message of the toast that shows, or empty.
    static QString toastText() {
        Toast* toast = currentToast();
        return toast && toast->isVisible() ? toast->message()->text() : QString();
    }

    void applySettings(const std::function<void(Settings&)>& edit) {
        await(controller->applySettings(controller->settings().copyWith(edit)));
        settle();
    }

    Json savedSettings() const { return parseJson(readFile(folder + "/settings.json")); }

    /// The window as it is drawn, for a look at it.
    void saveScreenshot(const QString& name) {
        const QString folderName = qEnvironmentVariable("TOVRIN_SCREENSHOTS");
        if (!folderName.isEmpty())
            window.grab().save(folderName + "/" + name + ".png");
    }

    std::optional<FakeBackend> backend;
    QString folder = scratchPath("support");
    FakeHost host;
    NativeBridge bridge{host.messenger()};
    MemoryKeychain keychain;
    FakeRecorder audio;
    ManualClock clock;
    RecorderService recorder{audio, defaultLevelFloor, clock};
    SettingsStore settingsStore{folder};
    HistoryStore historyStore{folder, clock};
    std::unique_ptr<AppController> controller;
    QWidget window;
    QPointer<QWidget> page;
};

} // namespace tovrin::test

// A page in a window of the page area of the smallest main window, over a real controller on a scripted
// host, with a keychain in memory and, where a page needs them, the managed services against a loopback
// backend. Tests drive it by element keys with real mouse and key events.
#pragma once

#include "app/l10n/localizations.h"
#include "app/menubar/menubar_controller.h"
#include "app/settings/local_engine_files.h"
#include "app/ui/palette.h"
#include "app/ui/text.h"
#include "app/ui/text_style.h"
#include "app/ui/toast.h"
#include "tests/core/controller_fixture.h"
#include "tests/support/fake_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace tovrin::test {

/// The page area of a main window at its minimum size, 760 × 520, beside the rail and its divider.
inline constexpr QSize pageArea{559, 520};

/// Made before the controller, which is given its services.
struct WithBackend {
    explicit WithBackend(bool withBackend) {
        if (withBackend)
            backend.emplace();
    }
    std::optional<FakeBackend> backend;
};

struct ShownPageTest : WithBackend, ControllerTest {
    explicit ShownPageTest(bool withBackend = false)
        : WithBackend(withBackend), ControllerTest(backend ? backend->services.get() : nullptr) {
        setCurrentLanguage(AppLanguage::en);
    }

    void TearDown() override {
        window.reset();
        settle();
        // What start-up began on the backend ends before the services it runs on.
        if (backend)
            await(backend->services->started());
        ControllerTest::TearDown();
    }

    /// The texts of code without a view, which pages built before their window read too.
    static void setCurrentLanguage(AppLanguage language) {
        applyLanguageSetting(
            Settings().copyWith([language](Settings& s) { s.appLanguage = nameOf(language); }));
    }

    /// The menu bar, started as `main` starts it, with these choices in menubar.json.
    void startMenu(const Json& prefs = Json::object()) {
        replaceFile(writer.path(), encodeJson(prefs));
        menu = std::make_unique<MenuBarController>(controller, bridge, recorder, writer);
        await(menu->start());
        settle();
    }
    Json savedPrefs() const {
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
    /// Until the settings that a page applied are saved and the host is told.
    void settleSaves() {
        for (int round = 0; round < 3; ++round) {
            settle();
            diskThread().waitForDone();
        }
        settle();
    }
    void applySettings(const std::function<void(Settings&)>& edit) {
        await(controller.applySettings(controller.settings().copyWith(edit)));
        settle();
    }

    /// A window of the page area in the palette given, not shown yet, with nothing in it. With a language,
    /// its texts are in that language, and so are those of code without a view; without one, it follows
    /// the current texts as they change.
    void newWindow(std::optional<LanguageOption> language = {}, const AppPalette& palette = darkPalette) {
        window.reset();
        settle();
        window = std::make_unique<QWidget>();
        QFont font = window->font();
        font.setFamilies(appFontFamilies());
        window->setFont(font);
        setPaletteScope(*window, palette);
        if (language) {
            setLocalizationScope(*window, *language);
            setCurrentLanguage(language->language);
        }
        auto* fill = new QVBoxLayout(window.get());
        fill->setContentsMargins(0, 0, 0, 0);
        window->resize(pageArea);
    }

    /// Shows, in a new active window, what `make` builds in it.
    template <typename Make>
    auto* open(Make make, std::optional<LanguageOption> language = {},
               const AppPalette& palette = darkPalette) {
        newWindow(language, palette);
        auto* page = make(window.get());
        window->layout()->addWidget(page);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return page;
    }
    /// Shows a page that was built without its window.
    template <typename Page>
    Page* show(Page* page) {
        return open([page](QWidget*) { return page; });
    }

    /// The shown widget of that element key, else any of that key, else null.
    template <typename W = QWidget>
    W* find(const QString& key) const {
        W* any = nullptr;
        for (W* widget : window->findChildren<W*>(key)) {
            if (showing(widget))
                return widget;
            any = any ? any : widget;
        }
        return any;
    }
    /// The shown widget of that type.
    template <typename W>
    W* find() const {
        for (W* widget : window->findChildren<W*>()) {
            if (showing(widget))
                return widget;
        }
        return nullptr;
    }

    /// Shown: the widget and its ancestors are visible, and none of them is squeezed to nothing or cut
    /// off by its parent, as a closed disclosure cuts off its body.
    bool showing(const QWidget* widget) const {
        if (!widget || !window || !widget->isVisibleTo(window.get()))
            return false;
        for (; widget && widget != window.get() && !widget->isWindow(); widget = widget->parentWidget()) {
            if (widget->width() <= 0 || widget->height() <= 0)
                return false;
            if (widget->parentWidget() && !widget->geometry().intersects(widget->parentWidget()->rect()))
                return false;
        }
        return true;
    }
    bool showing(const QString& key) const { return showing(find(key)); }

    /// Scrolled into view first, as a user would.
    void click(QWidget* widget) const {
        ASSERT_TRUE(widget);
        for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(above))
                scroll->ensureWidgetVisible(widget, 0, 0);
        }
        ASSERT_TRUE(showing(widget)) << widget->objectName().toStdString();
        ASSERT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }
    void click(const QString& key) const {
        QWidget* widget = find(key);
        ASSERT_TRUE(widget) << "no " << key.toStdString();
        click(widget);
    }

    /// Chooses the item of that label from a drop-down's menu with a click on it.
    void choose(QAbstractButton* dropdown, const QString& label) const {
        click(dropdown);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup) << "no menu";
        for (QAction* action : popup->actions()) {
            if (action->text() == QString(label).replace('&', "&&")) {
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
                settle();
                EXPECT_FALSE(QApplication::activePopupWidget()) << "the menu closes";
                return;
            }
        }
        FAIL() << "no item " << label.toStdString();
    }

    void type(const QString& key, const QString& text) const {
        QWidget* widget = find(key);
        ASSERT_TRUE(widget) << "no " << key.toStdString();
        widget->setFocus();
        QTest::keyClicks(widget, text);
        settle();
    }
    void pressReturn(const QString& key) const {
        QWidget* widget = find(key);
        ASSERT_TRUE(widget) << "no " << key.toStdString();
        QTest::keyClick(widget, Qt::Key_Return);
        settle();
    }

    /// The message of the toast that shows, or empty.
    static QString toastText() {
        Toast* toast = currentToast();
        return toast && toast->isVisible() ? toast->message()->text() : QString();
    }

    /// With TOVRIN_SCREENSHOTS set, the window and the whole scrolled page as PNGs in that folder, for a
    /// person to look at.
    void screenshot(const QString& name) const {
        const QString folder = qEnvironmentVariable("TOVRIN_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(250); // the switches and fades end where they are going
        QDir().mkpath(folder);
        window->grab().save(folder + "/" + name + ".png");
        if (const auto* scroll = window->findChild<QScrollArea*>(); scroll && scroll->widget())
            scroll->widget()->grab().save(folder + "/" + name + "-whole.png");
        for (QWidget* child : window->findChildren<QWidget*>())
            if (child->isWindow() && child->isVisible())
                child->grab().save(folder + "/" + name + "-" + child->objectName() + ".png");
    }

    /// The visible widgets that stick out of their parent sideways, by class, key and extent.
    QStringList overflowing() const {
        QStringList found;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window.get()) || widget->isWindow() || !widget->parentWidget())
                continue;
            const QRect box = widget->geometry();
            if (box.left() < 0 || box.right() >= widget->parentWidget()->width())
                found << QString("%1 '%2' %3..%4 in %5")
                             .arg(widget->metaObject()->className(), widget->objectName())
                             .arg(box.left())
                             .arg(box.right())
                             .arg(widget->parentWidget()->width());
        }
        return found;
    }

    /// The three languages and two palettes that every page is looked at in.
    static std::vector<std::tuple<QString, LanguageOption, const AppPalette*>> looks() {
        std::vector<std::tuple<QString, LanguageOption, const AppPalette*>> all;
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::de, AppLanguage::ko})
            for (const auto& [name, palette] :
                 {std::pair{"dark", &darkPalette}, std::pair{"light", &lightPalette}})
                all.emplace_back(QString("%1-%2").arg(nameOf(language), name), LanguageOption{language},
                                 palette);
        return all;
    }

    QString cli = writeScript("bin/whisper-cli", "exit 9");
    MenuBarWriter writer{folder + "/menubar.json"};
    std::unique_ptr<MenuBarController> menu;
    std::unique_ptr<QWidget> window;
};

} // namespace tovrin::test

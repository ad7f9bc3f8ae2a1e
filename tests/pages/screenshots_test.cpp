// Not a check: with TOVRIN_SCREENSHOTS set to a folder, draws every page empty and filled, light and dark,
// in English, German and Korean, at the page area of the smallest window, for a person to look at; and
// prints how long each page took to its first frame.
#include "app/dictation/speech/model_manager.h"
#include "app/pages/about_page.h"
#include "app/pages/account_page.h"
#include "app/pages/ai_consent_dialog.h"
#include "app/pages/api_keys_dialog.h"
#include "app/pages/dictation_page.h"
#include "app/pages/dictionary_page.h"
#include "app/pages/history_page.h"
#include "app/pages/phone_page.h"
#include "app/pages/placeholder_page.h"
#include "app/pages/refine_page.h"
#include "app/ui/disclosure.h"
#include "tests/pages/shown_page.h"

#include <QElapsedTimer>

namespace tovrin::test {
namespace {

// Takes its pictures in one long test that shares one controller, so the state set for one shot is
// still there for the shots after it. The backend is asked for in the constructor because the
// controller is given its services while the base classes are being built.
struct Screenshots : ShownPageTest {
    Screenshots() : ShownPageTest(true) {}

    void SetUp() override {
        // GTEST_SKIP() returns from here, so neither start-up nor the test body runs. TearDown
        // still does, which is why it has to cope with a fixture that was never started.
        if (qEnvironmentVariable("TOVRIN_SCREENSHOTS").isEmpty())
            GTEST_SKIP() << "TOVRIN_SCREENSHOTS names no folder";
        // Scripted before startUp(), so that the replies are there whenever the app first asks for
        // them.
        backend->peer.on("GET /v1/account", jsonReply(accountJson()));
        backend->peer.on("GET /v1/quota", jsonReply(usageJson()));
        // A fresh install: no model yet, and neither permission given.
        makeModels = [this] {
            return std::make_unique<ModelManager>(
                scratchPath("models/ggml.bin"),
                ModelSource{"http://127.0.0.1:9/none", QString(64, 'a'), 1'624'555'275}, clock);
        };
        host.answer("isAccessibilityTrusted", false);
        host.answer("microphoneStatus", "notDetermined");
        startUp();
        // Without this wait the first shots could catch the account page before the account has
        // arrived. A failure here also keeps the test body from running.
        ASSERT_TRUE(eventually([&] { return backend->services->accountController().account().has_value(); }));
    }

    /// Each look of what `build` makes in its window, after `fill` has filled it in, and the time to its
    /// first frame: the worst of the looks, leaving out the first page of the process, which loads fonts.
    void shoot(const QString& name, const std::function<QWidget*(QWidget*)>& build,
               const std::function<void()>& fill = {}, QSize size = pageArea) {
        // Holds one time per look. Three languages by two palettes make six looks.
        std::vector<qint64> times;
        for (const auto& [look, language, palette] : looks()) {
            newWindow(language, *palette);
            // newWindow() has already set the page area, and this replaces it for the dialogs,
            // which ask for 760 by 520.
            window->resize(size);
            QElapsedTimer timer;
            // Started once the window exists, so the time covers building the page, laying it out,
            // showing it and painting it, but not making the window.
            timer.start();
            window->layout()->addWidget(build(window.get()));
            window->show();
            // Delivers the layout requests that showing the page has posted. Without it the grab
            // could paint a page not yet laid out.
            QCoreApplication::sendPostedEvents();
            // The picture is thrown away. Grabbing paints the window at once, which puts the first
            // frame inside the measured time without waiting for the screen.
            window->grab();
            times.push_back(timer.elapsed());
            // Comes after the clock is read, so activation, filling in and the waits do not count
            // towards the first frame. The window has to be active before `fill` types or clicks
            // in it.
            QApplication::setActiveWindow(window.get());
            settle();
            if (fill)
                fill();
            // The rows' entrance and the switches have run their course.
            QTest::qWait(400);
            settle();
            screenshot(name + "-" + look);
        }
        // True just for the first call of shoot(), which then keeps five of its six times, while
        // later calls keep six. Some time is therefore left for max_element, whose result is
        // dereferenced below.
        if (std::exchange(firstPage, false))
            times.erase(times.begin());
        std::printf("[ measured ] %s: first frame drawn by %lld ms at worst\n", qPrintable(name),
                    static_cast<long long>(*std::ranges::max_element(times)));
    }
    /// Opens the disclosure, advanced part or the like with that key.
    void press(const QString& key) {
        // A key that no button has is passed over quietly, unlike click(key), which fails the
        // test. A button that exists but is hidden still fails, in click().
        if (auto* button = find<QAbstractButton>(key))
            click(button);
    }

    bool firstPage = true;
};

// The order of the shots matters: the empty pages come first, then the app is filled, then single
// things are taken away again. A new shot belongs where the state it shows holds.
TEST_F(Screenshots, EveryPage) {
    // Each call makes a new page, since the window owns it and newWindow() destroys it with the
    // window. `menu` is read when the lambda runs, so it is null for the empty shot and the
    // started menu for the filled one.
    const auto dictation = [&](QWidget*) { return new DictationPage(controller, menu.get(), [] {}); };
    const auto refine = [&](QWidget*) { return new RefinePage(controller); };
    const auto dictionary = [&](QWidget*) { return new DictionaryPage(controller); };
    const auto history = [&](QWidget*) { return new HistoryPage(controller); };
    const auto account = [&](QWidget*) { return new AccountPage(controller); };
    const auto phone = [&](QWidget*) { return new PhonePage(controller, [] {}); };
    const auto about = [&](QWidget*) { return new AboutPage(controller, [] {}); };

    shoot("dictation-empty", dictation);
    shoot("refine-empty", refine);
    shoot("dictionary-empty", dictionary);
    shoot("history-empty", history);
    shoot("account-signed-in", account);
    shoot("phone-empty", phone);
    shoot("about", about);
    shoot("messages", [](QWidget*) { return new MessagesPage; });
    shoot("calls", [](QWidget*) { return new CallsPage; });
    shoot("consent", [&](QWidget*) { return new AiConsentDialog(controller); }, {}, {760, 520});

    // A program in use: every permission, the model, the menu's choices, a key, rules and terms.
    host.answer("isAccessibilityTrusted", true);
    host.answer("microphoneStatus", "authorized");
    // Changing the host's answers does not tell the controller anything; it has to ask again.
    await(controller.refreshPermissions());
    // The file is written before the settings name it, so the path never points at nothing.
    replaceFile(model, fakeModelBytes());
    applySettings([&](Settings& settings) {
        settings.aiConsent = "granted";
        settings.engine.whisperModelPath = model;
        settings.engine.whisperExecutable = cli;
    });
    // Markup and great length in one name let the picture show whether tags are printed as plain
    // text and how the drop-down copes with a name too long for it.
    audio.devices = {{"usb", "USB Audio Device <b>Pro</b> & Co — a very long microphone name indeed"},
                     {"built-in", "MacBook Pro Microphone"}};
    startMenu({{"holdMode", "toggle"}});
    await(controller.saveOpenAiKey("sk-test"));
    applySettings([](Settings& settings) {
        // The repeated word is 21 letters long, so four of them make 84 characters with no space
        // to break at.
        settings.dictionary = {{"Claude Code", "Kubernetes", "Tovrin", "PostgreSQL", "토브린", "쿠버네티스",
                                "<b>markup</b> & more", QString("averyveryverylongterm").repeated(4)},
                               {{"tovrin", "Tovrin"},
                                {"클로드", "Claude"},
                                {"a heard phrase that goes on and on for a while", "<i>written</i>"}},
                               {}};
        // Both terms also stand in the first list of the dictionary above, so the page has
        // automatic terms beside ones that are not.
        settings.autoTerms = {"PostgreSQL", "쿠버네티스"};
        settings.toneRules.userRules = {{"slack", "chat"},
                                        {"com.example.a-very-long-bundle-identifier.for-testing", "formal"},
                                        {"gone", "retired-tone"}};
        settings.translateTo = "de";
    });
    // Read once, so the ages of the entries below are exact distances from the same moment.
    const TimePoint now = clock.now();
    const auto entry = [](TimePoint time, const QString& text, const QString& raw,
                          const std::optional<QString>& app, const std::optional<QString>& error = {}) {
        HistoryEntry made;
        made.time = time;
        made.text = text;
        made.rawText = raw;
        made.appName = app;
        made.polishError = error;
        return made;
    };
    // Entries go in oldest first, as dictations would. This one is 80 hours old, which is three
    // days and eight hours, so it lies on an earlier day than the recent ones whatever the time of
    // day.
    controller.addHistoryEntry(entry(now - 80h, "Earlier note.", "earlier note", "Notes"));
    controller.addHistoryEntry(
        entry(now - 20h, "raw words went in", "raw words went in", "Slack", "timeout"));
    controller.addHistoryEntry(entry(now - 2h, "회의는 내일 오후 세 시에 시작합니다.",
                                     "회의는 내일 오후 세시에 시작합니다", "KakaoTalk"));
    controller.addHistoryEntry(
        entry(now - 1h, "Let's meet at noon to go over the launch plan and the open questions.",
              "lets meet at noon to go over the launch plan and uh the open questions", "Mail"));
    controller.addHistoryEntry(entry(now - 30min, "<b>Markup</b> & " + QString("averylongword").repeated(8),
                                     "markup", "<i>App</i>"));
    settle();

    // `fill` runs anew for each look, because each look has a fresh page with an empty field and
    // closed disclosures.
    shoot("dictation-filled", dictation, [&] {
        type("dictation.test", "A note with some words in it.");
        click(find<Disclosure>("dictation.advanced")->headerButton());
    });
    shoot("refine-filled", refine, [&] {
        press("refine.advanced");
        click(find<Disclosure>("tone.defaults")->headerButton());
    });
    shoot("dictionary-filled", dictionary);
    shoot("history-filled", history, [&] {
        if (auto* card = find<HistoryEntryCard>())
            card->setExpanded(true);
    });
    shoot("phone-filled", phone, [&] {
        click("sync.includeKey.switch");
        click("sync.show");
    });
    shoot("about-own-key", about);
    // The dialog opens over an empty widget, and only in `fill`, so the time printed for this shot
    // is that of the empty widget. showApiKeysDialog() is spawned and not awaited, which lets the
    // shot go on while the dialog is open.
    shoot(
        "api-keys-dialog", [](QWidget*) { return new QWidget; },
        [&] { spawn(showApiKeysDialog(window.get(), controller)); }, {760, 520});

    applySettings([](Settings& settings) { settings.engine.refine = RefineEngineId::noop; });
    shoot("refine-off", refine, [&] { press("refine.advanced"); });

    const auto signOut = backend->services->accountController().unlinkDevice();
    backend->peer.on("POST /v1/account/unlink", jsonReply(Json::object()));
    // The signed-out page is drawn only once the controller is no longer busy, so no look catches
    // it halfway through unlinking.
    ASSERT_TRUE(eventually([&] { return !backend->services->accountController().busy(); }));
    shoot("account-signed-out", account, [&] { press("account.link.email"); });

    backend->google->available = false;
    shoot("account-without-google", account);
    // Makes the recorder refuse to start, so the key press sent below ends in the page's failure
    // state. It is reset after the shot so that it does not reach later ones.
    audio.startFailure = "no microphone";
    shoot("dictation-start-failed", dictation, [&] {
        host.send("hotkey", {{"down", true}});
        host.send("hotkey", {{"down", false}});
        settle();
    });
    audio.startFailure.reset();
    // The first look is open across midnight; the later ones are made after it.
    bool pastMidnight = false;
    // The exchange gives false on the first look alone, so the clock moves once and not six times.
    // It moves by the exact distance to midnight: at 15:00 that is nine hours on an ordinary day.
    shoot("history-after-midnight", history, [&] {
        if (!std::exchange(pastMidnight, true))
            clock.advance(nextLocalMidnight(clock.now()) - clock.now());
    });
}

} // namespace
} // namespace tovrin::test

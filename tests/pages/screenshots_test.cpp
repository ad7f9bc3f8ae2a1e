// Not a check: with TOVRIN_SCREENSHOTS set to a folder, draws every page empty and filled, light and dark,
// in English, German and Korean, at the page area of the smallest window, for a person to look at.
#include "app/pages/account_page.h"
#include "app/pages/api_keys_dialog.h"
#include "app/pages/dictionary_page.h"
#include "app/pages/history_page.h"
#include "tests/pages/page_fixture.h"

#include <QScrollArea>

namespace tovrin::test {
namespace {

const std::array languages{AppLanguage::en, AppLanguage::de, AppLanguage::ko};

struct Screenshots : PageTest {
    Screenshots() : PageTest(true) {}

    void SetUp() override {
        if (qEnvironmentVariable("TOVRIN_SCREENSHOTS").isEmpty())
            GTEST_SKIP() << "TOVRIN_SCREENSHOTS names no folder";
        backend->peer.on("GET /v1/account", jsonReply(accountJson()));
        PageTest::SetUp();
        ASSERT_TRUE(eventually([&] { return backend->services->accountController().account().has_value(); }));
    }

    /// The window as shown, and the whole page as it would scroll.
    void shoot(const std::function<QWidget*()>& build, const QString& name) {
        for (const AppLanguage language : languages) {
            for (const bool dark : {false, true}) {
                setLanguage(language);
                setPaletteScope(window, dark ? darkPalette : lightPalette);
                show(build());
                window.resize(pageArea);
                // The rows' entrance has run its course.
                QTest::qWait(400);
                settle();
                const QString suffix = name + "-" + nameOf(language) + (dark ? "-dark" : "-light");
                saveScreenshot(suffix);
                if (auto* scroll = page->findChild<QScrollArea*>())
                    scroll->widget()->grab().save(qEnvironmentVariable("TOVRIN_SCREENSHOTS") + "/" + suffix +
                                                  "-whole.png");
                delete page;
                settle();
            }
        }
    }
};

TEST_F(Screenshots, EveryPage) {
    shoot([&] { return new DictionaryPage(*controller); }, "dictionary-empty");
    shoot([&] { return new HistoryPage(*controller); }, "history-empty");
    shoot([&] { return new AccountPage(*controller); }, "account-signed-in");

    applySettings([](Settings& settings) {
        settings.dictionary = {{"Claude Code", "Kubernetes", "Tovrin", "PostgreSQL", "토브린", "쿠버네티스"},
                               {{"tovrin", "Tovrin"}, {"클로드", "Claude"}},
                               {}};
        settings.autoTerms = {"PostgreSQL", "쿠버네티스"};
    });
    shoot([&] { return new DictionaryPage(*controller); }, "dictionary-filled");

    const TimePoint now = clock.now();
    const auto entry = [](TimePoint time, QString text, QString raw, std::optional<QString> app,
                          std::optional<QString> error = {}) {
        HistoryEntry made;
        made.time = time;
        made.text = text;
        made.rawText = raw;
        made.appName = app;
        made.polishError = error;
        return made;
    };
    controller->addHistoryEntry(entry(now - 80h, "Earlier note.", "earlier note", "Notes"));
    controller->addHistoryEntry(
        entry(now - 20h, "raw words went in", "raw words went in", "Slack", "timeout"));
    controller->addHistoryEntry(entry(now - 2h, "회의는 내일 오후 세 시에 시작합니다.",
                                      "회의는 내일 오후 세시에 시작합니다", "KakaoTalk"));
    controller->addHistoryEntry(
        entry(now - 1h, "Let's meet at noon to go over the launch plan and the open questions.",
              "lets meet at noon to go over the launch plan and uh the open questions", "Mail"));
    settle();
    shoot([&] { return new HistoryPage(*controller); }, "history-filled");

    const auto signOut = backend->services->accountController().unlinkDevice();
    backend->peer.on("POST /v1/account/unlink", jsonReply(Json::object()));
    ASSERT_TRUE(eventually([&] { return !backend->services->accountController().busy(); }));
    shoot([&] { return new AccountPage(*controller); }, "account-signed-out");
    shoot(
        [&] {
            auto* holder = new QWidget;
            spawn(showApiKeysDialog(&window, *controller));
            return holder;
        },
        "api-keys-dialog");
}

} // namespace
} // namespace tovrin::test

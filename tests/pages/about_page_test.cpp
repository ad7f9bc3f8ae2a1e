/*
 * Opens the About page over a real controller and checks that what it shows and what it stores
 * agree. A test writes the settings file, starts the controller, opens the page and then reads
 * widgets by key or works them as a user would. Settings have to be written before startUp(),
 * while later changes go through the controller so that the open page has to follow them. Saves
 * finish asynchronously, so settleSaves() comes before a look at the file or at the host's calls.
 */
#include "app/pages/about_page.h"

#include "app/l10n/localizations.h"
#include "app/ui/dropdown.h"
#include "app/ui/setting_row.h"
#include "app/ui/toggle_switch.h"
#include "tests/pages/shown_page.h"

#include <QSignalSpy>

#include <atomic>

namespace tovrin::test {
namespace {

// Passes on whether the fixture has the program's own server behind it; without it, polishing can
// run only on the user's own key.
struct AboutPageTest : ShownPageTest {
    explicit AboutPageTest(bool withBackend = false) : ShownPageTest(withBackend) {}

    // Opens a new page and remembers it in page, so one test can open several in different looks.
    AboutPage* openPage(LanguageOption language = {AppLanguage::en},
                        const AppPalette& palette = darkPalette) {
        return page = open(
                   [this](QWidget* parent) {
                       return new AboutPage(
                           controller, [this] { ++phoneOpened; }, parent);
                   },
                   language, palette);
    }

    QString routeSubtitle() const { return find<SettingRow>("about.route")->subtitleText()->text(); }

    AboutPage* page = nullptr;
    int phoneOpened = 0;
};

const QString passwords = "Context from password fields is never sent.";

TEST_F(AboutPageTest, TheRouteFollowsWhatPolishesTheNextDictation) {
    struct Case {
        Json settings;
        bool key;
        QString route;
    };
    const QString ownKey =
        "Dictation runs on this Mac. Only polishing goes straight to OpenAI with your own key.";
    const QString off = "Dictation runs on this Mac. Polishing is off.";
    // The own-key route needs all three: consent, a stored key and an engine that is not "noop".
    // Each later row takes one of them away and has to read as off.
    for (const auto& [settings, key, route] : std::vector<Case>{
             {{{"aiConsent", "granted"}}, true, ownKey},
             {{{"aiConsent", "granted"}}, false, off},
             {{{"aiConsent", "declined"}}, true, off},
             {{{"aiConsent", "granted"}, {"engine", {{"refine", "noop"}}}}, true, off},
         }) {
        // Every row starts the controller anew on its own settings, so nothing in memory carries
        // over from the row before.
        writeSettings(settings);
        startUp();
        if (key)
            await(controller.saveOpenAiKey("sk-test"));
        else
            await(controller.removeOpenAiKey());
        // Opened after the key was saved or removed, so this covers the first display; changes on
        // an open page have tests of their own. The removal matters in the second row, as the
        // first one stored a key.
        openPage();
        EXPECT_EQ(routeSubtitle(), route + " " + passwords) << encodeJson(settings).toStdString();
    }
}

// TEST_F builds its fixture without arguments, so the choice of a backend needs a type of its own.
struct AboutPageWithBackend : AboutPageTest {
    AboutPageWithBackend() : AboutPageTest(true) {}
};

TEST_F(AboutPageWithBackend, TheRouteChangesInPlaceWhenTheIncludedUsageRunsOut) {
    std::atomic<int> used = 0;
    // The reply is made anew for each request, so a new value of used shows up at the next
    // refresh.
    backend->peer.on("GET /v1/quota", [&used](const PeerRequest&) { return jsonReply(usageJson(used)); });
    writeSettings({{"aiConsent", "granted"}});
    startUp();
    await(backend->services->refreshUsage());
    openPage();
    EXPECT_EQ(routeSubtitle(),
              "Dictation runs on this Mac. Only polishing goes to OpenAI through the Tovrin server, and "
              "your text isn't stored there. " +
                  passwords);
    // This uses up the whole allowance. No key is stored to fall back on, so the route goes to off
    // and not to the user's own key.
    used = 100;
    await(backend->services->refreshUsage());
    settle();
    EXPECT_EQ(routeSubtitle(), "Dictation runs on this Mac. Polishing is off. " + passwords);
}

TEST_F(AboutPageTest, TheRouteChangesInPlaceWhenTheKeyDoes) {
    writeSettings({{"aiConsent", "granted"}});
    startUp();
    openPage();
    EXPECT_EQ(routeSubtitle(), "Dictation runs on this Mac. Polishing is off. " + passwords);
    // The page stays open across the save, so the new text shows that it listens to the
    // controller.
    await(controller.saveOpenAiKey("sk-test"));
    settle();
    EXPECT_THAT(routeSubtitle().toStdString(), testing::HasSubstr("your own key"));
}

TEST_F(AboutPageTest, TheInterfaceLanguageTakesTheDictationLanguageAlong) {
    writeSettings({{"appLanguage", "ko"}, {"language", "ko"}});
    startUp();
    openPage();
    EXPECT_EQ(find<DropdownBase>("settings.language")->currentLabel(), "한국어");

    choose(find<DropdownBase>("settings.language"), "Deutsch");
    settleSaves();
    EXPECT_EQ(controller.settings().appLanguage, "de");
    // One choice writes both settings: the dictation language moves from "ko" to "de" although
    // just the interface language was picked.
    EXPECT_EQ(controller.settings().language, "de");
    EXPECT_EQ(savedSettings()["appLanguage"], "de");

    choose(find<DropdownBase>("settings.language"), "Use system language");
    EXPECT_EQ(controller.settings().appLanguage, "system");
    // The interface keeps the word "system", while dictation gets the language it stands for now.
    // The expected value is resolved in the same way, so the test holds on a machine in any
    // language.
    EXPECT_EQ(controller.settings().language, nameOf(resolveLanguageSetting("system").language));
}

TEST_F(AboutPageTest, SwitchesAndAppearanceStoreWhatTheyShow) {
    writeSettings({{"guideVoiceMuted", false}, {"launchAtLogin", false}});
    startUp();
    openPage();
    auto* guide = find<ToggleSwitch>("desktop.guideVoice");
    EXPECT_TRUE(guide->value());
    click("desktop.guideVoice");
    // The switch is the reverse of the setting: on means that the voice is not muted.
    EXPECT_TRUE(controller.settings().guideVoiceMuted);
    EXPECT_FALSE(guide->value());

    click("about.launchAtLogin");
    EXPECT_TRUE(controller.settings().launchAtLogin);
    EXPECT_TRUE(find<ToggleSwitch>("about.launchAtLogin")->value());
    settleSaves();
    // Storing the setting is not enough; the host has to be told as well. An empty list would make
    // back() below undefined, hence the assertion.
    ASSERT_FALSE(host.callsOf("setLaunchAtLogin").empty());
    EXPECT_EQ(host.callsOf("setLaunchAtLogin").back()["enabled"], true);

    choose(find<DropdownBase>("settings.appearance"), "Light");
    EXPECT_EQ(controller.settings().appearance, "light");
    EXPECT_EQ(find<DropdownBase>("settings.appearance")->currentLabel(), "Light");
}

TEST_F(AboutPageTest, VersionPhoneAndReplay) {
    startUp();
    openPage();
    EXPECT_EQ(find<QLabel>("about.version")->text(), "1.0.4");
    click("about.transfer");
    EXPECT_EQ(phoneOpened, 1);
    // The page asks for a replay with a signal, unlike the phone row, which calls the function
    // given to the constructor.
    QSignalSpy replays(page, &AboutPage::replayOnboardingRequested);
    click("about.replay");
    EXPECT_EQ(replays.count(), 1);
}

TEST_F(AboutPageTest, FitsTheSmallestWindowInEveryLanguageAndPalette) {
    writeSettings({{"aiConsent", "granted"}});
    startUp();
    for (const auto& [name, language, palette] : looks()) {
        openPage(language, *palette);
        // Checked in each look, since a longer translation can overflow where English fits; the
        // name tells which look failed.
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        screenshot("about-" + name);
    }
}

} // namespace
} // namespace tovrin::test

/*
 * Opens the voice page over a real controller and clicks its cards, gender buttons and play
 * buttons, then checks the settings, the labels and the clips asked of a fake player. Each test
 * writes the engine settings first, starts the app and only then opens the page. The fake records
 * what is played and keeps a clip current, so the playing state can be looked at. A choice counts
 * as stored once the saves have settled, because the settings file is written on another thread.
 */
#include "app/pages/voice_page.h"

#include "app/pages/voice_picker.h"
#include "app/ui/buttons.h"
#include "app/ui/term_chip.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"
#include "tests/pages/shown_page.h"
#include "tests/support/fake_guide_voice_player.h"

namespace tovrin::test {
namespace {

// The play button of this voice plays its greeting too, whereas nira has a clip of her own under
// the preview folder.
const QString marinGreeting = "assets/voices/guide/en/marin/greeting.wav";
const QString cedarGreeting = "assets/voices/guide/en/cedar/greeting.wav";
const QString niraPreview = "assets/voices/preview/en/nira.wav";

struct VoicePageTest : ShownPageTest {
    VoicePage* openPage(LanguageOption language = {AppLanguage::en},
                        const AppPalette& palette = darkPalette) {
        // Made here and not in the factory, so the test shares ownership and can read the player
        // after the page is gone. Each openPage() starts with a new fake whose list of played
        // clips is empty.
        auto fake = std::make_shared<FakeGuideVoicePlayer>();
        fake->holdsClips = true;
        player = fake;
        return page = open(
                   [this, fake](QWidget* parent) {
                       return new VoicePage(
                           controller, [fake] { return fake; }, parent);
                   },
                   language, palette);
    }

    // Has to come before openPage(), and once per test: the settings are written to disk first, so
    // that start-up loads them. Keys left out of `engine` take their defaults.
    void startWith(const Json& engine) {
        writeSettings({{"engine", engine}});
        startUp();
    }

    // Also answers for a card inside the closed list, because find() falls back to a hidden widget
    // when none is shown. The card must exist, though, as the result is dereferenced.
    bool selected(const QString& voice) const { return find<ChoiceCard>("voice.card." + voice)->selected(); }
    QString previewLabel(const QString& voice) const {
        return find<QAbstractButton>("voice.preview." + voice)->text();
    }

    // Owned by the window, so it is good until the next openPage() or window.reset().
    VoicePage* page = nullptr;
    std::shared_ptr<FakeGuideVoicePlayer> player;
};

TEST_F(VoicePageTest, TheDefaultVoiceLeadsWithTheListClosed) {
    startWith({});
    openPage();
    EXPECT_TRUE(showing("voice.card.marin"));
    EXPECT_TRUE(selected("marin"));
    EXPECT_FALSE(page->picker()->expanded());
    EXPECT_FALSE(showing("voice.card.nira"));
    // The label carries the number of further voices. For the male gender, which has none, it is
    // plain "More voices".
    EXPECT_EQ(find<QAbstractButton>("voice.more")->text(), "More voices  4");
    screenshot("voice-default");
}

TEST_F(VoicePageTest, ChoosingAnotherVoiceStoresItAndOpensTheListNextTime) {
    startWith({});
    openPage();
    click("voice.more");
    // Lets the list finish opening. click() insists that the card is showing, and a card still cut
    // off by the closed list is not.
    QTest::qWait(200);
    click("voice.card.nira");
    settleSaves();
    EXPECT_EQ(controller.settings().engine.callVoice, "nira");
    EXPECT_EQ(controller.settings().engine.voiceGender, VoiceGender::female);
    EXPECT_EQ(savedSettings()["engine"]["callVoice"], "nira");
    EXPECT_TRUE(selected("nira"));
    EXPECT_FALSE(selected("marin"));
    EXPECT_EQ(find("voice.card.nira")->accessibleName(), "Nira, Strong and clear");
    EXPECT_TRUE(player->played.isEmpty()) << "choosing plays nothing";

    // A new page has nothing but the stored settings to go by. The list is open because nira, who
    // is not the default, would otherwise be selected out of sight.
    openPage();
    EXPECT_TRUE(page->picker()->expanded());
    EXPECT_TRUE(showing("voice.card.marin"));
    EXPECT_FALSE(selected("marin"));
    EXPECT_TRUE(selected("nira"));
}

TEST_F(VoicePageTest, MaleHasOneVoiceAndGreetsInIt) {
    startWith({{"callVoice", "nira"}});
    openPage();
    click("voice.gender.male");
    settleSaves();
    EXPECT_EQ(controller.settings().engine.voiceGender, VoiceGender::male);
    // Changing the gender clears the voice instead of storing "cedar": no stored voice means the
    // default of the gender.
    EXPECT_EQ(controller.settings().engine.callVoice, std::nullopt);
    EXPECT_EQ(player->played, QStringList{cedarGreeting});
    EXPECT_TRUE(selected("cedar"));
    EXPECT_TRUE(page->picker()->expanded());
    EXPECT_TRUE(showing("voice.onlyVoice"));
    EXPECT_EQ(find<QLabel>("voice.onlyVoice")->text(), "Cedar is the only male voice for now.");
    EXPECT_FALSE(showing("voice.card.nira"));
    EXPECT_EQ(find<QAbstractButton>("voice.more")->text(), "More voices");
    screenshot("voice-male");
}

TEST_F(VoicePageTest, TheChosenGenderAgainReturnsToItsDefaultOnlyFromAnother) {
    startWith({});
    openPage();
    int changes = 0;
    const QObject listener;
    // Counts the controller's notifications, which is how the test tells that choosing the gender
    // already in force applies nothing at all.
    controller.addListener(&listener, [&] { ++changes; });
    click("voice.gender.female");
    settleSaves();
    EXPECT_TRUE(player->played.isEmpty());
    EXPECT_EQ(changes, 0) << "nothing applied";

    // Changes the voice behind the page's back, so this also checks that an open page follows the
    // controller. After it, the same click on female has something to undo.
    await(controller.applySettings(
        controller.settings().copyWithEngine([](EngineSettings& e) { e.callVoice = "nira"; })));
    settle();
    EXPECT_TRUE(selected("nira"));
    click("voice.gender.female");
    settleSaves();
    EXPECT_EQ(controller.settings().engine.callVoice, std::nullopt);
    EXPECT_TRUE(selected("marin"));
    // The list holds one clip although female was clicked twice, since the first click left the
    // default voice as it was.
    EXPECT_EQ(player->played, QStringList{marinGreeting});
}

TEST_F(VoicePageTest, PlayStopsItsOwnSampleAndSwitchesFromAnother) {
    // Any voice but the default opens the list from the start, so nira's play button can be
    // clicked without opening it.
    startWith({{"callVoice", "juni"}});
    openPage();
    click("voice.preview.marin");
    EXPECT_EQ(player->currentClip().value(), marinGreeting);
    EXPECT_EQ(previewLabel("marin"), "Stop");
    EXPECT_EQ(previewLabel("nira"), "Play");

    click("voice.preview.nira");
    EXPECT_EQ(player->currentClip().value(), niraPreview);
    EXPECT_EQ(previewLabel("marin"), "Play");
    EXPECT_EQ(previewLabel("nira"), "Stop");
    EXPECT_EQ(controller.settings().engine.callVoice, "juni") << "playing chooses nothing";

    click("voice.preview.nira");
    EXPECT_EQ(player->currentClip().value(), std::nullopt);
    EXPECT_EQ(previewLabel("nira"), "Play");

    click("voice.preview.nira");
    // Closes the page in the middle of a clip. The page merely lets go of its share of the player
    // and does not stop the clip, so the fake still reports it.
    window.reset();
    settle();
    EXPECT_EQ(player->currentClip().value(), niraPreview) << "the fake lives on in the test";
}

TEST_F(VoicePageTest, LeavingWhileASamplePlaysTakesThePlayerAlong) {
    startWith({});
    std::weak_ptr<FakeGuideVoicePlayer> owned;
    open([&](QWidget* parent) {
        return new VoicePage(
            controller,
            [&] {
                // Made inside the factory and kept by the test as a weak pointer alone, so the
                // page is the one owner. A shared pointer held here would keep the player alive
                // and defeat the last check.
                auto fake = std::make_shared<FakeGuideVoicePlayer>();
                fake->holdsClips = true;
                owned = fake;
                return fake;
            },
            parent);
    });
    click("voice.preview.marin");
    ASSERT_FALSE(owned.expired());
    // The pointer from lock() lasts until the end of this statement, so it does not keep the
    // player alive past the reset.
    EXPECT_EQ(owned.lock()->currentClip().value(), marinGreeting);
    window.reset();
    settle();
    EXPECT_TRUE(owned.expired()) << "the page's player goes with it, and its clip ends";
}

TEST_F(VoicePageTest, AnUnknownVoiceShowsTheDefaultAndAFailedSampleSaysSo) {
    // A voice the app does not know falls back to the default of the stored gender, here cedar for
    // male, and the list stays closed as it does for a default.
    startWith({{"callVoice", "harema"}, {"voiceGender", "male"}});
    openPage({AppLanguage::ko});
    EXPECT_TRUE(selected("cedar"));
    EXPECT_FALSE(page->picker()->expanded());
    EXPECT_EQ(find<QAbstractButton>("voice.card.cedar")->accessibleName(),
              "시더, " + localizationsOf(window.get()).calmLow());

    // The failure is raised by hand, without a click on play, so what is tested is the page's
    // answer to the player's signal.
    Q_EMIT player->errors("assets/voices/guide/ko/cedar/greeting.wav");
    settle();
    ASSERT_TRUE(currentToast());
    EXPECT_EQ(currentToast()->message()->text(), localizationsOf(window.get()).couldNotPlaySound());
}

TEST_F(VoicePageTest, TheDefaultBadgeIsInTheMutedColourOfThePalette) {
    startWith({});
    for (const AppPalette* palette : {&lightPalette, &darkPalette}) {
        // Opened again for each palette, so the badge is checked as it is first built, not after a
        // change of palette.
        openPage({AppLanguage::de}, *palette);
        const auto* badge = find("voice.card.marin")->findChild<TermChip*>();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->label()->text(), "Standard");
        EXPECT_EQ(badge->label()->style().colour, palette->textMuted);
    }
}

TEST_F(VoicePageTest, FitsTheSmallestWindowInEveryLanguageAndPalette) {
    startWith({{"callVoice", "noeul"}});
    for (const auto& [name, language, palette] : looks()) {
        openPage(language, *palette);
        QTest::qWait(200);
        // Checks the sides only, as a page may scroll downwards. Right edges are inclusive: in a
        // parent 559 wide, a child from 0 to 558 fits and one ending at 559 is reported.
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        screenshot("voice-" + name);
    }
}

} // namespace
} // namespace tovrin::test

/*
 * Checks how a voice is chosen, named and sampled, that the clips are built into the program, and
 * when the guide voice speaks. Settings hold an optional voice id and a gender; the catalogue
 * turns them into one voice for calls and one for the guide. From a voice and an interface
 * language come the asset paths, which the last two tests follow into the resources and into a
 * fake player.
 */
#include "app/audio/guide_voice.h"
#include "app/audio/voice_catalogue.h"
#include "tests/support/fake_guide_voice_player.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QSet>

namespace tovrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr LanguageOption korean{AppLanguage::ko};
constexpr LanguageOption german{AppLanguage::de};

Voice voice(const QString& id) {
    return voiceById(id).value();
}

// An id the catalogue knows wins for calls, while the guide takes the default voice of that
// voice's gender: nira with a stored male gender still gives marin. An unknown id falls back to
// the stored gender, and ids are case-sensitive, so Nira counts as unknown.
TEST(VoiceCatalogue, TheStoredVoiceWinsOverTheStoredGender) {
    const struct {
        std::optional<QString> stored;
        VoiceGender gender;
        QString call, guide;
    } cases[] = {
        {std::nullopt, VoiceGender::female, "marin", "marin"},
        {std::nullopt, VoiceGender::male, "cedar", "cedar"},
        {"nira", VoiceGender::male, "nira", "marin"},
        {"harema", VoiceGender::male, "cedar", "cedar"},
        {"Nira", VoiceGender::female, "marin", "marin"},
    };
    for (const auto& each : cases) {
        const EngineSettings engine{.voiceGender = each.gender, .callVoice = each.stored};
        EXPECT_EQ(callVoiceOf(engine).id, each.call);
        EXPECT_EQ(guideVoiceIdOf(engine), each.guide);
    }
    // The default voice of a gender is left out of its other voices, so the male list is empty.
    EXPECT_THAT(otherVoicesFor(VoiceGender::female),
                ElementsAre(voice("noeul"), voice("nuri"), voice("nira"), voice("juni")));
    EXPECT_THAT(otherVoicesFor(VoiceGender::male), IsEmpty());
}

TEST(VoiceCatalogue, NamesDescribesAndSamplesInTheInterfaceLanguage) {
    EXPECT_EQ(voiceDisplayName(korean, "juni"), "주니");
    EXPECT_EQ(voiceDisplayName(german, "juni"), "Juni");
    EXPECT_EQ(voiceDisplayName(german, "compas"), "Compás");
    EXPECT_EQ(voiceDisplayName(korean, ""), "");

    const AppLocalizations& english = lookupAppLocalizations({"en"});
    EXPECT_EQ(voiceTagline(voice("cedar"), english), "Calm and low");
    EXPECT_EQ(voiceTagline({"harema"}, english), "");

    // A default voice is sampled by its guide greeting, the others by a preview clip. German has
    // no recordings of its own here and uses the English ones.
    EXPECT_EQ(voiceSamplePath(voice("marin"), german), "assets/voices/guide/en/marin/greeting.wav");
    EXPECT_EQ(voiceSamplePath(voice("noeul"), korean), "assets/voices/preview/noeul.wav");
    EXPECT_EQ(voiceSamplePath(voice("noeul"), german), "assets/voices/preview/en/noeul.wav");
}

TEST(VoiceAssets, EveryClipIsCompiledInAndIsARecordingOfItsOwn) {
    QStringList assets;
    for (const LanguageOption option : {korean, german}) {
        for (const VoiceGender gender : enumValues<VoiceGender>()) {
            for (const char* clip : {"greeting", "practice_desktop", "keyboard_ios", "done"})
                assets += guideClipAssetPath(guideVoiceLanguage(option), defaultVoiceFor(gender).id, clip);
            for (const Voice& other : otherVoicesFor(gender))
                assets += voiceSamplePath(other, option);
        }
    }
    // Recordings are compared by content, so two paths holding the same bytes count once. Each
    // language has 2 genders with 4 guide clips and 4 other voices, 12 in all, which makes 24 for
    // two languages.
    QSet<QByteArray> recordings;
    for (const QString& asset : assets) {
        const QByteArray wav = readFile(":/" + asset);
        EXPECT_TRUE(wav.startsWith("RIFF") && wav.size() > 64'000) << asset.toStdString();
        recordings.insert(wav);
    }
    EXPECT_EQ(recordings.size(), 24);
}

TEST(GuideVoice, SpeaksOnlyWhileAvailableAndNotMuted) {
    FakeGuideVoicePlayer player;
    // Makes the player keep a clip as current, so that the last check can see it being stopped.
    player.holdsClips = true;
    GuideVoice muted(player, "marin", korean, true);
    muted.play("done");
    GuideVoice guide(player, "cedar", german, false);
    int changes = 0;
    guide.addListener(&guide, [&] { ++changes; });
    guide.play("done");
    // A clip asked for while the guide is unavailable is still remembered as current, though the
    // player gets nothing.
    EXPECT_EQ(guide.currentClip(), "done");
    EXPECT_EQ(guide.language(), "en");
    EXPECT_THAT(player.played, IsEmpty());

    for (int repeat = 0; repeat < 2; ++repeat) {
        guide.setLanguage("ko");
        guide.setAvailable(true);
    }
    // One change comes from play and two from the first pass of the loop; setting the same values
    // again notifies nobody.
    EXPECT_EQ(changes, 3);
    guide.play("practice_desktop");
    EXPECT_EQ(player.currentClip().value(), "assets/voices/guide/ko/cedar/practice_desktop.wav");
    guide.setAvailable(false);
    EXPECT_EQ(player.currentClip().value(), std::nullopt);
}

} // namespace
} // namespace tovrin::test

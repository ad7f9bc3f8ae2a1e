/*
 * Follows the settings file through loading, correcting and saving, then checks the rules that
 * work on settings in memory. Most file tests write raw bytes, load them through the store, save,
 * and parse the file again to see what was kept. Content that can't be loaded gives fresh settings
 * and must survive as a copy beside the file. Later tests make saves fail and let several
 * processes save together. The last ones cover copying settings, choosing a model file, replacing
 * words and picking a tone.
 */
#include "app/settings/local_engine_files.h"
#include "app/settings/settings_store.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QProcess>

#include <iostream>
#include <string>

namespace tovrin::test {
namespace {

using testing::ElementsAre;

struct SettingsFile : testing::Test {
    Settings load(const QByteArray& content) {
        writeFile(store.file(), content);
        return store.load();
    }
    Json saved() const { return parseJson(readFile(store.file())); }
    // QDir lists by name unless told otherwise, and the names carry the time, so the contents come
    // in the order they were put aside.
    QList<QByteArray> keptAside() const {
        QList<QByteArray> contents;
        for (const QFileInfo& kept : QDir(scratchPath("")).entryInfoList({"settings.json.corrupt-*"}))
            contents.append(readFile(kept.filePath()));
        return contents;
    }

    SettingsStore store{scratchPath("")};
};

TEST_F(SettingsFile, TheDefaultsAreWrittenInTheirFixedForm) {
    // No file exists yet, so this load gives the defaults and the save writes them all out.
    await(store.save(store.load()));
    Json written = saved();
    EXPECT_EQ(written["toneRules"]["profiles"].size(), 3U);
    // Only the number of profiles is checked; null stands in their place to keep the expected text
    // short.
    written["toneRules"]["profiles"] = nullptr;
    EXPECT_EQ(written, Json::parse(R"({
        "engine": {"stt": "whisper", "refine": "openai", "tts": "system", "call": "gptLive", "chat": "anthropic"},
        "toneRules": {"overrides": {}, "userRules": [], "profiles": null, "fallbackToneId": "chat"},
        "dictionary": {"terms": [], "replacements": {}},
        "holdKeyCode": 61, "language": "ko", "whisperMode": false, "hotkeyTested": false, "autoTerms": [],
        "managedCallModel": "signature", "callTurnMode": "radio", "onboardingDone": false, "soundEffects": true,
        "callBargeIn": true, "primaryMode": "both", "appLanguage": "system", "launchAtLogin": true})"));
    // Comparing parsed values says nothing about white space, so the indentation is checked on the
    // raw text.
    EXPECT_TRUE(readFile(store.file()).startsWith("{\n  \"engine\": {\n    \"stt\""));
}

TEST_F(SettingsFile, EveryKeySurvivesALoadAndASaveInItsOrder) {
    // The overrides and replacements put "z" before "a", so sorting their keys would show. Json
    // keeps keys in written order and compares them in that order. An explicit onboardingDone of
    // false stands beside hotkeyTested true; the value is derived only when the key is missing, as
    // the next test shows.
    const QByteArray content = R"({
        "engine": {"stt": "whisper", "whisperExecutable": "/my/whisper-cli", "refine": "noop", "refineModel": "m",
                   "refineBaseUrl": "u", "tts": "system", "ttsModel": "a", "ttsVoice": "b", "call": "gptLive",
                   "chat": "gemini", "chatModel": "c", "chatBaseUrl": "d", "callModel": "e", "callVoice": "f",
                   "voiceGender": "male", "callEndSilenceMs": 750, "callPlayerBufferMs": 90},
        "toneRules": {"overrides": {"z": "x", "a": "x"}, "userRules": [{"pattern": "p", "toneId": "x"}],
                      "profiles": [{"id": "x", "label": "X", "instruction": "i"}], "fallbackToneId": "x"},
        "dictionary": {"terms": ["깃"], "replacements": {"z": "1", "a": "2"}, "aliases": {"깃헙": "GitHub"}},
        "holdKeyCode": 57, "language": "auto", "whisperMode": true, "aiConsent": "granted", "translateTo": "de",
        "hotkeyTested": true, "autoTerms": ["깃"], "managedCallModel": "mini", "callTurnMode": "auto",
        "callPermissionsAsked": true, "onboardingDone": false, "soundEffects": false, "callBargeIn": false,
        "primaryMode": "call", "guideVoiceMuted": true, "appLanguage": "fr", "pipStandby": true,
        "standbyMethod": "pip", "pipOfferSeen": true, "launchAtLogin": false, "appearance": "system",
        "resumeAt": "onb:practice", "customWhisperExecutable": true})";
    await(store.save(load(content)));
    EXPECT_EQ(saved(), parseJson(content));
}

TEST_F(SettingsFile, StaleAndOddValuesAreCorrected) {
    // Each case names one value to look up after a load and a save. A bad value here is corrected
    // alone and the rest of the file still counts: a numeric appearance doesn't cost the language
    // "de". Some corrections depend on a second key, such as refineBaseUrl, which is dropped with
    // "openai" but kept with "noop", or the Homebrew path, which stays only when marked as custom.
    const struct {
        const char* content;
        const char* pointer;
        Json expected;
    } cases[] = {
        {R"({"translateTo": "it"})", "/translateTo", nullptr},
        {R"({"hotkeyTested": true})", "/onboardingDone", true},
        {R"({"managedCallModel": "focus"})", "/managedCallModel", "signature"},
        {R"({"managedCallModel": 3})", "/managedCallModel", "mini"},
        {R"({"appearance": 1, "language": "de"})", "/language", "de"},
        {R"({"engine": {"stt": "system"}})", "/engine/stt", "whisper"},
        {R"({"engine": {}})", "/engine/refine", "openai"},
        {R"({"engine": {"refine": "other"}})", "/engine/refine", "noop"},
        {R"({"engine": {"refine": "gemini"}})", "/engine/refine", "openai"},
        {R"({"engine": {"refine": "openai", "refineBaseUrl": "u"}})", "/engine/refineBaseUrl", nullptr},
        {R"({"engine": {"call": "cascade", "callVoice": "v"}})", "/engine/callVoice", nullptr},
        {R"({"engine": {"callEndSilenceMs": 750.9}})", "/engine/callEndSilenceMs", 750},
        {R"({"engine": {"whisperModelPath": "/gone.bin"}})", "/engine/whisperModelPath", nullptr},
        {R"({"engine": {"whisperExecutable": "/opt/homebrew/bin/whisper-cli"}})", "/engine/whisperExecutable",
         nullptr},
        {R"({"engine": {"whisperExecutable": "/opt/homebrew/bin/whisper-cli"}, "customWhisperExecutable": true})",
         "/engine/whisperExecutable", "/opt/homebrew/bin/whisper-cli"},
    };
    for (const auto& [content, pointer, expected] : cases) {
        await(store.save(load(content)));
        // Looking up a missing key yields null, so an expected nullptr also stands for a key that
        // was not written.
        EXPECT_EQ(saved()[Json::json_pointer(pointer)], expected) << content;
    }
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(SettingsFile, AFileThatIsNotJsonIsPutAsideAtOnce) {
    EXPECT_EQ(load("{"), freshSettings());
    // Loading alone moves the broken file away, unlike the files in the next test, which stay in
    // place until a save.
    EXPECT_FALSE(QFile::exists(store.file()));
    EXPECT_THAT(keptAside(), ElementsAre("{"));
    for (const QFileInfo& kept : QDir(scratchPath("")).entryInfoList({"settings.json.corrupt-*"}))
        EXPECT_LT(std::chrono::abs(systemClock().now() - setAsideTime(kept.fileName())), 1s);
}

TEST_F(SettingsFile, AFileThatCannotBeLoadedIsKeptBeforeASaveReplacesIt) {
    // Unlike the values corrected above, each of these makes the whole file unusable: a root that
    // is no object, invalid UTF-8, a key code of the wrong type or out of range, terms nested 300
    // deep, a term that is a number, and a rule that is no object.
    const QList<QByteArray> contents = {"[]",
                                        "{\"language\": \"\xff\"}",
                                        R"({"holdKeyCode": "61", "dictionary": {"terms": ["mine"]}})",
                                        R"({"holdKeyCode": 99999999999999999999})",
                                        R"({"holdKeyCode": 1e999})",
                                        R"({"dictionary": {"terms": )" + QByteArray(300, '[') +
                                            QByteArray(300, ']') + "}}",
                                        R"({"dictionary": {"terms": [1]}})",
                                        R"({"toneRules": {"userRules": [3]}})"};
    for (const QByteArray& content : contents) {
        const Settings settings = load(content);
        EXPECT_EQ(settings, freshSettings());
        EXPECT_EQ(readFile(store.file()), content);
        // The first save puts the unreadable file aside. The second finds a good file and must not
        // make another copy, since the list below expects one for each content.
        await(store.save(settings));
        await(store.save(settings));
    }
    EXPECT_EQ(keptAside(), contents);
}

TEST_F(SettingsFile, TextsAndNumbersBeyondWhatAValueHoldsStillLoad) {
    // A lone surrogate becomes U+FFFD, while the escaped pair is read as one emoji. Milliseconds
    // out of range are held at the 64-bit limits, unlike holdKeyCode, where such a number rejects
    // the file. The 100,000 nested brackets sit under an unknown key and do no harm.
    const QByteArray content = R"({"dictionary": {"terms": ["a\ud800", "\ud83d\ude00"]},
        "engine": {"callEndSilenceMs": 10e9223372036854775807, "callPlayerBufferMs": -1e999}, "holdKeyCode": 58,
        "unknown": )" + QByteArray(100'000, '[') +
                               QByteArray(100'000, ']') + "}";
    const Settings settings = load(content);
    EXPECT_EQ(settings.dictionary.terms, QStringList({"a\uFFFD", "😀"}));
    EXPECT_EQ(settings.engine.callEndSilenceMs, INT64_MAX);
    EXPECT_EQ(settings.engine.callPlayerBufferMs, INT64_MIN);
    EXPECT_EQ(settings.holdKeyCode, 58);
    EXPECT_TRUE(keptAside().isEmpty());
}

TEST_F(SettingsFile, AFailedSaveLeavesTheOldFileAndTheNextOneWorks) {
    await(store.save({.language = "old"}));
    {
        // The disk counts as full only inside this block, so the checks after it run under normal
        // conditions.
        const FullDisk full;
        EXPECT_THAT([&] { await(store.save({.language = "lost"})); },
                    testing::ThrowsMessage<FileSystemError>(
                        testing::StartsWith(("Cannot write file: " + store.file() + " (").toStdString())));
    }
    EXPECT_EQ(store.load().language, "old");
    EXPECT_EQ(fileNames(scratchPath("")), QStringList{"settings.json"}) << "no temporary file is left";

    QFile::remove(store.file());
    // With a folder in its place the file can't be replaced. The save must fail and also clear
    // away its temporary file, so the list of files is empty.
    QDir().mkdir(store.file());
    EXPECT_THROW(await(store.save({.language = "lost"})), FileSystemError) << "a folder in the file's place";
    EXPECT_EQ(fileNames(scratchPath("")), QStringList());

    QDir().rmdir(store.file());
    // This save is started without being awaited. The second must still be the one that remains,
    // so saves of one store take effect in the order they were asked for, even after failed ones.
    spawn(store.save({.language = "first"}));
    await(store.save({.language = "second"}));
    EXPECT_EQ(store.load().language, "second");
}

// Not a test of its own: the one below runs it in other processes, which start saving together.
TEST(SettingsWriter, DISABLED_SavesAgainAndAgain) {
    SettingsStore store(qEnvironmentVariable("WRITER_FOLDER"));
    const QString name = qEnvironmentVariable("WRITER_NAME");
    std::string start;
    // Waits for the line the parent sends once all writers are running.
    std::getline(std::cin, start);
    for (int round = qEnvironmentVariableIntValue("WRITER_COUNT"); round > 0; --round) {
        // Large enough that a write takes several steps of the system.
        await(store.save({.language = name, .autoTerms = QStringList(2000, name + QString::number(round))}));
        // Another writer may have replaced the file since the save, so only its wholeness is
        // checked, not whose content it holds. A half-written file would fail to parse here.
        const auto stored = tryParseJson(readFile(store.file()));
        ASSERT_TRUE(stored && stored->is_object()) << "round " << round;
    }
}

TEST_F(SettingsFile, ProcessesSavingAtOnceLeaveOneWholeFile) {
    const ScopedEnvironment folder("WRITER_FOLDER", scratchPath(""));
    const ScopedEnvironment count("WRITER_COUNT", "50");
    QProcess writers[3];
    for (int index = 0; index < 3; ++index) {
        // Lives for one turn of the loop, past start(), so each child gets its own name: writer0,
        // writer1 or writer2.
        const ScopedEnvironment name("WRITER_NAME", QString("writer%1").arg(index));
        // Shows the children's failure messages in the output of this test.
        writers[index].setProcessChannelMode(QProcess::ForwardedChannels);
        writers[index].start(QCoreApplication::applicationFilePath(),
                             {"--gtest_also_run_disabled_tests", "--gtest_filter=SettingsWriter.*"});
    }
    // All writers must be running before the first gets its line, or one could finish its 50 saves
    // before another begins.
    for (QProcess& writer : writers)
        ASSERT_TRUE(writer.waitForStarted());
    for (QProcess& writer : writers) {
        writer.write("start\n");
        ASSERT_TRUE(writer.waitForBytesWritten());
    }
    for (QProcess& writer : writers) {
        writer.waitForFinished(-1);
        EXPECT_EQ(writer.exitStatus(), QProcess::NormalExit);
        // A failed check inside a child makes its exit code nonzero, and this is how it reaches
        // this test.
        EXPECT_EQ(writer.exitCode(), 0);
    }
    // Any of the three may save last. The single file name then shows that no temporary file is
    // left and that nothing was put aside as unreadable.
    EXPECT_THAT(store.load().language.toStdString(), testing::StartsWith("writer"));
    EXPECT_EQ(fileNames(scratchPath("")), QStringList{"settings.json"});
}

TEST(Settings, CopyWithCleansWhatItIsGiven) {
    // A blank refineModel counts as not set, and the path loses its outer spaces. An unsupported
    // translateTo is cleared here just as it is on loading.
    const Settings settings =
        Settings{.engine = {.refineModel = "m"}}.copyWithEngine([](EngineSettings& engine) {
            engine.refineModel = "  ";
            engine.whisperExecutable = " /bin/cli ";
        });
    EXPECT_EQ(settings.engine, EngineSettings{.whisperExecutable = "/bin/cli"});
    EXPECT_EQ(settings.copyWith([](Settings& copy) { copy.translateTo = "it"; }).translateTo, std::nullopt);

    Settings read;
    // Set directly on the fields, because copyWith and copyWithEngine don't let their callbacks
    // change callBargeIn or chatModel. Other fields, such as callVoice and language, do take the
    // new value.
    read.callBargeIn = false;
    read.engine.chatModel = "m";
    const Settings changed = read.copyWithEngine([](EngineSettings& engine) {
                                     engine.chatModel = "other";
                                     engine.callVoice = "v";
                                 })
                                 .copyWith([](Settings& copy) {
                                     copy.callBargeIn = true;
                                     copy.language = "de";
                                 });
    EXPECT_EQ(changed.engine.chatModel, "m") << "carried fields keep what the file held";
    EXPECT_FALSE(changed.callBargeIn);
    EXPECT_EQ(changed.engine.callVoice, "v");
    EXPECT_EQ(changed.language, "de");
}

TEST(ModelFile, NeedsTheMagicAndAWholeHeader) {
    const QString path = scratchPath("model.bin");
    const auto accepts = [&](const QByteArray& magic, int size) {
        // Pads the magic with zero bytes up to the given size. The accepted "lmgg" is "ggml" with
        // its bytes reversed, as a little-endian machine writes the number 0x67676d6c. 48 bytes
        // are enough and 47 are not.
        writeFile(path, magic.leftJustified(size, '\0'));
        return pickModelFile(path, defaultModelFilePath()) == path;
    };
    EXPECT_FALSE(accepts("lmgg", 47));
    EXPECT_FALSE(accepts("ggml", 48));
    EXPECT_TRUE(accepts("lmgg", 48));
    // The file still holds the 48 bytes accepted one line earlier. Passing the same path as the
    // default model is what makes them too few.
    EXPECT_EQ(pickModelFile(path, path), std::nullopt) << "the default model must also have its full size";
}

TEST(Dictionary, ReplacementsChainInTheirOrder) {
    // The new value for "a" keeps the old place in the list. "ab A" becomes "bb A", then "cc A";
    // with "a" moved to the end the result would be "bc A". The empty key is skipped, and the
    // capital A shows that case matters.
    const Dictionary dictionary =
        Dictionary{.replacements = {{"a", "x"}, {"", "!"}, {"b", "c"}}}.withReplacement("a", "b");
    EXPECT_EQ(applyReplacements("ab A", dictionary), "cc A");
}

TEST(ToneRules, TheFirstRuleWithAProfileDecides) {
    // An override needs the exact id, case included, and wins over patterns: "org.Exact" gives
    // command even for an app named Mail, while "org.exact" falls through to chat. User patterns
    // ignore case, so "slack" fits "Slack". The rule for "mail" names a profile that doesn't exist
    // and is passed over, which leaves com.apple.mail to the built-in rules.
    const ToneRules rules{.overrides = {{"org.Exact", "command"}},
                          .userRules = {{"mail", "missing"}, {"Slack", "formal"}}};
    const std::pair<DictationContext, const char*> cases[] = {
        {{.appId = "com.apple.Terminal"}, "command"},
        {{.appId = "com.apple.mail"}, "formal"},
        {{.appName = "slack"}, "formal"},
        {{.appName = "Mail", .appId = "org.Exact"}, "command"},
        {{.appId = "org.exact"}, "chat"},
        {{.appId = "com.kakao.KakaoTalkMac"}, "chat"},
        {{.appName = "Keyword Tool"}, "formal"},
        {{}, "chat"},
    };
    for (const auto& [context, toneId] : cases)
        EXPECT_EQ(toneFor(rules, context).id, toneId)
            << context.appId.value_or(context.appName.value_or("")).toStdString();
    const ToneRules catchAll{.userRules = {{"", "command"}}, .fallbackToneId = "formal"};
    EXPECT_EQ(toneFor(catchAll, {.appName = "Anything"}).id, "command")
        << "an empty pattern matches every app";
    // Without an app name or id there is nothing to match, so even the empty pattern doesn't apply
    // and the fallback decides.
    EXPECT_EQ(toneFor(catchAll, {}).id, "formal");
    // With no profiles of its own, a rule set takes the default ones.
    EXPECT_EQ(toneFor({.profiles = {}}, {.appId = "terminal"}), defaultToneProfiles()[1]);
}

} // namespace
} // namespace tovrin::test

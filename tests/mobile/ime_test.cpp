/*
 * Plays the phone keyboard against an ImeEntry in the same process: requests go over a method
 * channel, and a scripted peer stands in for the speech, polish and backend services. A test calls
 * start, sends a dictation, and then checks the reply, the events sent back, the requests the peer
 * received and the history file. Time stands still until a test moves the manual clock, so a time
 * limit is tested by waiting for the request to reach the peer and then advancing the clock. The
 * tests at the end call the request parser, the deadline rule, the list of cancelled ids and the
 * error codes directly, without a channel.
 */
#include "app/backend/api_exception.h"
#include "app/dictation/checks/audio_checks.h"
#include "app/dictation/polish/refiner.h"
#include "app/dictation/speech/speech_engine.h"
#include "app/mobile/ime_entry.h"
#include "app/mobile/ime_request.h"
#include "app/platform/secure_store.h"
#include "app/settings/history_store.h"
#include "tests/support/cloud_peer.h"
#include "tests/support/fake_backend.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/memory_keychain.h"
#include "toolkit/files.h"

#include <future>

namespace tovrin::test {
namespace {

// The same text is put in the keychain, expected in the authorization header, and searched for in
// the log and the history.
const QString key = "sk-personal-0123456789";
// A request answered with this does not finish by itself; the test has to end it with the clock or
// a cancel.
const PeerReply silence{.ending = PeerReply::Ending::neverAnswered};
constexpr auto quotaRoute = "GET /v1/quota";

/// The phone keyboard's side of the channel, with App's entry in this process.
class Keyboard : public testing::Test {
protected:
    // The handler is set before start builds the entry, so the first event is caught too. The
    // answers are defaults: a test replaces one by calling peer.on for the same route.
    Keyboard() {
        createPrivateFolder(folder);
        keyboard.setHandler([this](MethodCall call) {
            events.push_back({{"method", call.method}, {"arguments", call.arguments}});
            return completed(Json());
        });
        writeFile(wav, speechWav());
        peer.on(openAiSpeechRoute, textReply("깃허브에 올려 줘"));
        peer.on(chatRoute, chatReply("GitHub에 올려 줘."));
        peer.on(backendSpeechRoute, textReply("깃허브에 올려 줘"));
        peer.on(refineRoute, textReply("GitHub에 올려 줘."));
    }

public:
    // The body of a destructor runs before the members go, so work still under way can finish
    // while the entry, the peer and the clock exist.
    ~Keyboard() override { settle(); }

protected:
    /// The consent and a personal key; `managed` adds the backend.
    void start(bool managed = false, const Json& settings = {{"aiConsent", "granted"}}) {
        writeSettings(settings);
        // The space and the line break are there to be trimmed: the authorization header is
        // expected to hold the bare key.
        keychain.items[apiKeyStorageKey(ApiProvider::openai)] = " " + key + "\n";
        // A member holds the override, so it lasts as long as the fixture and not just until start
        // returns.
        if (!managed)
            noBackend.emplace("TOVRIN_BACKEND_URL", "");
        createPrivateFolder(scratchPath("temp"));
        entry = std::make_unique<ImeEntry>(messengers.app,
                                           ImeEnvironment{folder, &keychain, &clock, scratchPath("temp")});
    }
    void writeSettings(const Json& settings) const {
        writeFile(folder + "/settings.json", encodeJson(settings));
    }

    // Waits for the reply, so it suits requests that need no movement of the clock; dictate hands
    // back the task instead, so that a test can act while it runs.
    Json call(const QString& method, Json arguments = nullptr) {
        return await(keyboard.invoke(method, std::move(arguments)));
    }
    Task<Json> dictate(Json request) const {
        request["wavPath"] = wav;
        // A pressedMs of null counts as present and is left alone, which is how a test can send a
        // dictation without a usable length.
        if (!request.contains("pressedMs"))
            request["pressedMs"] = 2000;
        return keyboard.invoke("dictate", std::move(request));
    }

    // Read from the disk at each call, so it shows what was really stored and not what the entry
    // holds in memory.
    QList<HistoryEntry> history() const { return HistoryStore::read(folder + "/history.json").items; }
    std::vector<Json> stages() const {
        std::vector<Json> found;
        for (const Json& event : events) {
            if (event["method"] == "stage")
                found.push_back(event["arguments"]);
        }
        return found;
    }
    std::size_t count(const QString& route) const { return peer.requests(route).size(); }
    // Message 0 holds the instructions and message 1 the user's text. At least one polish request
    // must have arrived, since back() on an empty list is undefined.
    QString lastUserMessage() const {
        const auto asked = peer.requests(chatRoute);
        return QString::fromStdString(asked.back().json()["messages"][1]["content"].get<std::string>());
    }

    CloudPeer peer;
    std::optional<ScopedEnvironment> noBackend;
    ManualClock clock;
    MemoryKeychain keychain;
    MessengerPair messengers;
    MethodChannel keyboard{messengers.host, "app.brisko/ime"};
    std::vector<Json> events;
    QString folder = scratchPath("support");
    QString wav = scratchPath("speech.wav");
    // Declared last and so destroyed first: the entry holds pointers to the keychain and the clock
    // and uses the channel's messenger, which must outlive it.
    std::unique_ptr<ImeEntry> entry;
};

TEST_F(Keyboard, SaysReadyAndAnswersWhatItKnows) {
    start();
    settle();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Json({{"method", "ready"}, {"arguments", nullptr}}));

    EXPECT_EQ(call("status"), Json({{"hasKey", true}, {"refineOn", true}, {"managed", false}}));
    EXPECT_EQ(call("debugImportKey"), Json({{"ok", false}}));
    EXPECT_EQ(call("debugClearKey", {{"key", key}}), Json({{"ok", false}}));
    // A cancel is acknowledged even without a usable id: null and the string "7" get the same
    // answer as the number 7. An unknown method, in contrast, fails.
    for (const Json& arguments : {Json(), Json({{"requestId", "7"}}), Json({{"requestId", 7}})})
        EXPECT_EQ(call("cancel", arguments), Json({{"ok", true}}));
    EXPECT_THROW(call("paste"), NotImplementedError);
}

TEST_F(Keyboard, WithoutConsentNothingLeavesTheMachine) {
    // Missing consent and declined consent count the same. A key and a backend are both set up
    // here, yet the status reports neither.
    for (const Json& settings : {Json::object(), Json({{"aiConsent", "declined"}})}) {
        start(true, settings);
        EXPECT_EQ(call("status"), Json({{"hasKey", false}, {"refineOn", false}, {"managed", false}}));
        // The given transcript would need no speech request, and the dictation is still refused.
        EXPECT_EQ(await(dictate({{"transcript", "안녕"}})), Json({{"status", "error"}, {"code", "no_key"}}));
        // Without this, the next start would build the new entry while the old one was still
        // alive, because the assignment destroys the old one last.
        entry.reset();
    }
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(Keyboard, DictatesWithTheUsersKeyAndKeepsOnlyTheHistory) {
    start();
    const QByteArray settingsBefore = readFile(folder + "/settings.json");
    const Json reply = await(dictate({{"appName", "Terminal"},
                                      {"appId", "com.apple.Terminal"},
                                      {"textBeforeCursor", "앞 <글>"},
                                      {"selectedText", "고를 글"},
                                      {"requestId", 7}}));
    // The dumps are compared as text, so the form of a number counts too: 0.0 would not pass for
    // 0. Both times are 0 because the clock does not move during the call.
    EXPECT_EQ(reply.dump(), Json({{"status", "ok"},
                                  {"text", "GitHub에 올려 줘."},
                                  {"raw", "깃허브에 올려 줘"},
                                  {"refineError", nullptr},
                                  {"sttMs", 0},
                                  {"refineMs", 0}})
                                .dump());
    EXPECT_EQ(stages(), std::vector<Json>({{{"stage", "refining"}, {"requestId", 7}}}));

    // The settings name no language, so the "ko" expected below is the default.
    const PeerRequest heard = peer.requests(openAiSpeechRoute).at(0);
    EXPECT_EQ(heard.headers.at("authorization"), "Bearer " + key);
    EXPECT_EQ(heard.form.at("model"), "gpt-4o-mini-transcribe");
    EXPECT_EQ(heard.form.at("language"), "ko");
    // Polishing sees the text before the cursor, and nothing else of the field.
    EXPECT_EQ(lastUserMessage(),
              "문맥 (참고만 하고 출력에 넣지 않는다):\n<before_cursor>앞 &lt;글&gt;</before_cursor>\n\n"
              "<terms>\n깃허브 → GitHub\n</terms>\n\n<transcript>깃허브에 올려 줘</transcript>");
    // The tone of the application.
    EXPECT_THAT(peer.requests(chatRoute).at(0).json()["messages"][0]["content"].get<std::string>(),
                testing::HasSubstr("터미널·코드 편집기"));

    ASSERT_EQ(history().size(), 1);
    const HistoryEntry kept = history().at(0);
    // The stored time comes from the manual clock, which is why it can be compared exactly.
    EXPECT_EQ(kept.time, clock.now());
    EXPECT_EQ(kept.rawText, "깃허브에 올려 줘");
    EXPECT_EQ(kept.text, "GitHub에 올려 줘.");
    EXPECT_EQ(kept.appName, "Terminal");
    EXPECT_EQ(kept.polishError, std::nullopt);
    EXPECT_EQ(kept.toneId, std::nullopt);
    EXPECT_EQ(kept.duration, std::nullopt);
    // What was learned stays with the desktop, which alone writes the settings.
    EXPECT_EQ(readFile(folder + "/settings.json"), settingsBefore);
}

TEST_F(Keyboard, APolishThatFailsGivesTheRawTranscript) {
    start();
    // The first five answers are failures and are reported as "refine", including one that parses
    // well but was stopped at its length limit. The last is a valid answer that is merely set
    // aside, 200 characters for a transcript of 9, so refineError stays null.
    const std::vector<std::pair<PeerReply, Json>> cases{
        {{.status = 500, .body = "busy"}, "refine"},
        {{.body = R"({"choices":[{"finish_reason":"length","message":{"content":"GitHub"}}]})"}, "refine"},
        {{.body = R"({"choices":[{"message":{"content":"GitHub","refusal":"no"}}]})"}, "refine"},
        {{.body = "<html>"}, "refine"},
        {{.body = R"({"choices": [])", .ending = PeerReply::Ending::cutOff}, "refine"},
        // Far longer than what was said: the model answered instead of polishing.
        {chatReply(QString(200, u'긴')), nullptr},
    };
    for (const auto& [answer, refineError] : cases) {
        peer.on(chatRoute, answer);
        // Nothing is kept from this loop, so the single history entry expected at the end can only
        // come from the dictation that times out.
        const Json reply = await(dictate({{"keepHistory", false}}));
        EXPECT_EQ(reply["status"], "ok") << answer.body.toStdString();
        EXPECT_EQ(reply["text"], "깃허브에 올려 줘") << answer.body.toStdString();
        EXPECT_EQ(reply["refineError"], refineError) << answer.body.toStdString();
    }

    peer.on(chatRoute, silence);
    Task<Json> waiting = dictate({});
    // Six requests came from the loop and this is the seventh. The clock may move only once it is
    // under way: a limit that began after the advance would not run out.
    ASSERT_TRUE(peer.receives(chatRoute, cases.size() + 1));
    settle();
    // The limit is worked out from the transcript, so the test asks for it with the same text the
    // peer returns.
    clock.advance(polishTimeout("깃허브에 올려 줘"));
    const Json reply = await(std::move(waiting));
    EXPECT_EQ(reply["text"], "깃허브에 올려 줘");
    EXPECT_EQ(reply["refineError"], "refine");
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().at(0).polishError, "refine");
}

TEST_F(Keyboard, WhatTheFieldAllowsDecidesWhatIsSentAndKept) {
    start();
    // A number field is not polished, and its selection is not the polish's business.
    EXPECT_EQ(await(dictate({{"numeric", true}, {"selectedText", "12"}}))["text"], "깃허브에 올려 줘");
    EXPECT_EQ(count(chatRoute), 0U);

    await(dictate({{"collectContext", false}, {"textBeforeCursor", "비밀"}, {"appName", "Slack"}}));
    EXPECT_EQ(lastUserMessage(),
              "<terms>\n깃허브 → GitHub\n</terms>\n\n<transcript>깃허브에 올려 줘</transcript>");
    const PeerRequest heard = peer.requests(openAiSpeechRoute).back();
    // The text before the cursor could also leave with the recording, so the fields of the speech
    // request are searched as well as the polish message.
    for (const auto& [name, value] : heard.form)
        EXPECT_FALSE(value.contains("비밀")) << name.toStdString();
    // The number field and the dictation without context were both kept: closing the context does
    // not close the history. The next two, incognito and keepHistory false, add nothing, so the
    // count stays at 2.
    ASSERT_EQ(history().size(), 2);

    await(dictate({{"incognito", true}, {"textBeforeCursor", "비밀"}}));
    EXPECT_THAT(lastUserMessage().toStdString(), testing::Not(testing::HasSubstr("비밀")));
    await(dictate({{"keepHistory", false}}));
    EXPECT_EQ(history().size(), 2);
}

TEST_F(Keyboard, AGivenTranscriptServesOnlyInTheLanguagesScript) {
    // Polishing is switched off, so the replies below show the recognized or given text unchanged.
    start(false, {{"aiConsent", "granted"}, {"language", "en"}, {"engine", {{"refine", "noop"}}}});
    peer.on(openAiSpeechRoute, textReply("Push it"));
    EXPECT_EQ(await(dictate({{"transcript", "Ship it"}}))["text"], "Ship it");
    EXPECT_EQ(count(openAiSpeechRoute), 0U);

    // Hangul does not fit a dictation in English, so the given transcript is set aside and the
    // recording is sent after all.
    EXPECT_EQ(await(dictate({{"transcript", "올려"}}))["text"], "Push it");
    EXPECT_EQ(count(openAiSpeechRoute), 1U);

    // When the recognized text has the wrong script too, there is nothing left to fall back on and
    // the dictation fails.
    peer.on(openAiSpeechRoute, textReply("올려"));
    EXPECT_EQ(await(dictate({})), Json({{"status", "error"}, {"code", "script"}}));
    EXPECT_EQ(count(chatRoute), 0U);
}

TEST_F(Keyboard, TheRequestsWhisperModeDecidesWhetherAQuietRecordingIsRaised) {
    start(false, {{"aiConsent", "granted"}, {"whisperMode", true}});
    const QByteArray quiet = speechWav(2s, 0.01);
    writeFile(wav, quiet);
    // Three dictations, two speech requests: the first names no mode and takes the one in the
    // settings, the second overrules it, and the third brings its own transcript and sends no
    // recording.
    await(dictate({}));
    await(dictate({{"whisperMode", false}}));
    await(dictate({{"whisperMode", true}, {"transcript", "올려 줘"}}));
    const auto heard = peer.requests(openAiSpeechRoute);
    ASSERT_EQ(heard.size(), 2U);
    // If raising the level left this recording unchanged, the two comparisons below could not tell
    // the modes apart.
    ASSERT_NE(normalizeWavPeak(quiet), quiet);
    EXPECT_EQ(heard.at(0).form.at("file"), normalizeWavPeak(quiet));
    EXPECT_EQ(heard.at(1).form.at("file"), quiet);
    // Whatever was put in the temporary folder along the way must be gone once the replies are in.
    EXPECT_EQ(QDir(scratchPath("temp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(Keyboard, ADroppedRecordingIsCancelledWithItsReason) {
    start();
    EXPECT_EQ(await(dictate({{"pressedMs", nullptr}})),
              Json({{"status", "cancelled"}, {"reason", "tooShort"}}));
    // The fraction is dropped and not rounded, so this counts as 299 and not as 300.
    EXPECT_EQ(await(dictate({{"pressedMs", 299.9}})),
              Json({{"status", "cancelled"}, {"reason", "tooShort"}}));
    // The press is long enough here, so the recording itself is the reason for dropping it.
    writeFile(wav, silentWav());
    EXPECT_EQ(await(dictate({})), Json({{"status", "cancelled"}, {"reason", "noSpeechEnergy"}}));
    EXPECT_TRUE(peer.requests().empty());

    // Sent without the helper, which would fill in wavPath. A missing path, arguments that are no
    // map, and a path that is a folder all come back as a coded reply, not as an exception on the
    // channel.
    EXPECT_EQ(call("dictate", {{"pressedMs", 2000}}), Json({{"status", "error"}, {"code", "other"}}));
    EXPECT_EQ(call("dictate", "wavPath"), Json({{"status", "error"}, {"code", "other"}}));
    EXPECT_EQ(call("dictate", {{"wavPath", folder}, {"pressedMs", 2000}}),
              Json({{"status", "error"}, {"code", "other"}}));
}

TEST_F(Keyboard, ACancelIsHonouredBeforeAndDuringTheWork) {
    start();
    // The cancel arrives before the dictation it names and has to be remembered until then.
    call("cancel", {{"requestId", 5}});
    EXPECT_EQ(await(dictate({{"requestId", 5}})), Json({{"status", "cancelled"}, {"reason", "user"}}));
    EXPECT_EQ(count(chatRoute), 0U) << "cancelled before the polish began";

    // The id is forgotten when its call ends, so it can serve again.
    peer.on(chatRoute, silence);
    Task<Json> waiting = dictate({{"requestId", 5}});
    ASSERT_TRUE(peer.receives(chatRoute));
    // The number may arrive as 5.0 and must still match the 5 of the dictation.
    call("cancel", {{"requestId", 5.0}});
    // Even with a minute gone on the clock, the reply names the cancel and does not give the raw
    // transcript as a polish that timed out would.
    clock.advance(60s);
    EXPECT_EQ(await(std::move(waiting)), Json({{"status", "cancelled"}, {"reason", "user"}}));
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(Keyboard, TheKeyboardsDeadlineAnswersAtOnceAndDropsTheLateResult) {
    std::promise<void> release;
    // The speech answer is held back until the promise is fulfilled, while the test goes on in its
    // own thread. A shared_future is used because it can be copied along with the lambda, which a
    // plain future cannot.
    peer.on(openAiSpeechRoute, [released = release.get_future().share()](const PeerRequest&) {
        released.wait();
        return textReply("깃허브에 올려 줘");
    });
    start();
    const ConsoleCapture console;
    Task<Json> waiting = dictate({{"timeoutMs", 2500}});
    ASSERT_TRUE(peer.receives(openAiSpeechRoute));
    settle();
    // 2500 ms less the margin of 2 s leaves 500 ms, which is raised to the least limit of 1 s. So
    // the reply is still open at 999 ms and comes with the next millisecond.
    clock.advance(999ms);
    EXPECT_FALSE(waiting.isReady());
    clock.advance(1ms);
    EXPECT_EQ(await(std::move(waiting)), Json({{"status", "error"}, {"code", "network"}}));

    // The work goes on, as cancelled: it polishes nothing and keeps nothing.
    release.set_value();
    // This log line shows that the late transcript has reached the point where polishing would
    // begin. Without waiting for it, the zero count below might only mean that the work was not
    // there yet.
    ASSERT_TRUE(eventually([&] { return !console.lines.filter("refine skipped").isEmpty(); }));
    settle();
    EXPECT_EQ(count(chatRoute), 0U);
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(Keyboard, RewritesTheSelectionAndKeepsNoHistory) {
    start();
    peer.on(openAiSpeechRoute, textReply("영어로 번역해"));
    peer.on(chatRoute, chatReply("“Good morning”"));
    const Json reply = await(dictate({{"mode", "rewrite"},
                                      {"selectedText", "좋은 아침"},
                                      {"textBeforeCursor", "인사: "},
                                      {"appName", "Notes"},
                                      {"requestId", 3}}));
    // The quotation marks around the model's answer are removed, and raw repeats the finished
    // text; what was spoken is returned as the instruction.
    EXPECT_EQ(reply.dump(), Json({{"status", "ok"},
                                  {"text", "Good morning"},
                                  {"raw", "Good morning"},
                                  {"instruction", "영어로 번역해"},
                                  {"sttMs", 0},
                                  {"refineMs", 0}})
                                .dump());
    // Unlike the polish of a dictation, a rewrite sends the application's name and the selection.
    // The space at the end of the text before the cursor is trimmed.
    EXPECT_EQ(lastUserMessage(), "<app>Notes</app>\n<before>인사:</before>\n<selected>좋은 아침</selected>\n"
                                 "<instruction>영어로 번역해</instruction>");
    EXPECT_EQ(stages(), std::vector<Json>({{{"stage", "refining"}, {"requestId", 3}}}));
    EXPECT_TRUE(history().isEmpty());

    // A rewrite has no raw transcript to fall back on, so a failure of the model becomes an error
    // with its own code.
    peer.on(chatRoute, PeerReply{.status = 401, .body = "invalid_api_key"});
    EXPECT_EQ(await(dictate({{"mode", "rewrite"}, {"selectedText", "글"}}))["code"], "auth");
    // Once the code fence is taken off nothing remains, and an empty result must not replace the
    // selection.
    peer.on(chatRoute, chatReply("```\n\n```"));
    EXPECT_EQ(await(dictate({{"mode", "rewrite"}, {"selectedText", "글"}}))["code"], "other");

    peer.on(chatRoute, silence);
    Task<Json> waiting = dictate({{"mode", "rewrite"}, {"selectedText", "글"}});
    // Three rewrites have asked the model already, so the fourth request is the one left waiting.
    ASSERT_TRUE(peer.receives(chatRoute, 4));
    settle();
    clock.advance(10s);
    EXPECT_EQ(await(std::move(waiting)), Json({{"status", "error"}, {"code", "network"}}));
}

TEST_F(Keyboard, ARewriteThatCannotBeDoneIsRefusedBeforeAnythingIsSent) {
    start();
    // The first two have nothing to rewrite; the other three have a selection that must not be
    // sent. The refusal comes before the speech request, so not even the recording leaves.
    for (const Json& request : {
             Json({{"mode", "rewrite"}}),
             Json({{"mode", "rewrite"}, {"selectedText", " \n"}}),
             Json({{"mode", "rewrite"}, {"selectedText", "글"}, {"numeric", true}}),
             Json({{"mode", "rewrite"}, {"selectedText", "글"}, {"collectContext", false}}),
             Json({{"mode", "rewrite"}, {"selectedText", "글"}, {"incognito", true}}),
         })
        EXPECT_EQ(await(dictate(request)), Json({{"status", "error"}, {"code", "other"}})) << request;
    // The entry is already running, so this also shows that changed settings count from the next
    // request on.
    writeSettings({{"aiConsent", "granted"}, {"engine", {{"refine", "noop"}}}});
    EXPECT_EQ(await(dictate({{"mode", "rewrite"}, {"selectedText", "글"}}))["code"], "other");
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(Keyboard, ManagedRequestsAtTheSameTimeShareOneRegistration) {
    // Atomic because the peer's handlers run outside the test's thread.
    std::atomic_int registrations = 0;
    peer.on("POST /v1/device/register", [&](const PeerRequest&) {
        ++registrations;
        return jsonReply({{"token", "device-token"}});
    });
    start(true);
    std::vector<Task<Json>> replies;
    replies.reserve(3);
    // Kept out of the history, whose lock would wait for the clock.
    for (int i = 0; i < 3; ++i)
        replies.push_back(dictate({{"requestId", i}, {"keepHistory", false}}));
    // The replies are awaited only after all three dictations have been started. Awaiting each one
    // in the loop above would let the first registration finish before the second dictation began,
    // and the sharing would go untested.
    for (Task<Json>& reply : replies)
        EXPECT_EQ(await(std::move(reply))["text"], "GitHub에 올려 줘.");
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(count(backendSpeechRoute), 3U);
    EXPECT_EQ(count(openAiSpeechRoute), 0U) << "the personal key waits while the allowance lasts";
    // Context that the request does not give is sent as null and not left out.
    EXPECT_EQ(peer.requests(refineRoute).at(0).json()["context"],
              Json({{"app", nullptr}, {"before", nullptr}, {"selected", nullptr}}));
    EXPECT_EQ(call("status"), Json({{"hasKey", true}, {"refineOn", true}, {"managed", true}}));
}

TEST_F(Keyboard, AUsedUpAllowanceFallsBackToTheKeyAndIsLookedUpAgainOnlyAfterTenMinutes) {
    // 600 of 600 seconds are used up, while the polish has its 100 left: the dictation part alone
    // is enough to close the backend.
    const Json usedUp = {{"dictation", {{"usedSec", 600}, {"limitSec", 600}}},
                         {"refine", {{"used", 0}, {"limit", 100}}}};
    peer.on(backendSpeechRoute,
            jsonReply({{"error", "quota"}, {"kind", "dictation"}, {"quota", usedUp}}, 429));
    peer.on(quotaRoute, jsonReply(usedUp));
    start(true);
    // The dictation that runs into the limit fails even though a personal key is there; the key
    // serves from the next one on.
    EXPECT_EQ(await(dictate({})), Json({{"status", "error"}, {"code", "managed_quota"}}));

    EXPECT_EQ(call("status"), Json({{"hasKey", true}, {"refineOn", true}, {"managed", false}}));
    // Asked a second time, the status is answered from the quota already looked up, so the route
    // has been called just once.
    EXPECT_EQ(call("status")["managed"], false);
    EXPECT_EQ(count(quotaRoute), 1U);
    EXPECT_EQ(await(dictate({}))["text"], "GitHub에 올려 줘.");
    EXPECT_EQ(count(openAiSpeechRoute), 1U);

    // At exactly 600 s the remembered quota no longer counts. The new answer has no part for the
    // polish, which is why refineOn turns false while managed turns true.
    clock.advance(600s);
    peer.on(quotaRoute, jsonReply({{"dictation", {{"usedSec", 0}, {"limitSec", 600}}}}));
    EXPECT_EQ(call("status"), Json({{"hasKey", true}, {"refineOn", false}, {"managed", true}}));
    EXPECT_EQ(count(quotaRoute), 2U);
}

TEST_F(Keyboard, EveryReplyOfTheBackendGivesOneOfTheCodes) {
    start(true);
    // A complete but unusable answer is "other", a broken connection or a 502 is "network", and a
    // 429 is told apart by its error name. A 401 of the backend is not "auth". A used-up polish
    // quota does not send later dictations to the personal key, as the script_mismatch after it
    // still comes through.
    const std::vector<std::pair<PeerReply, QString>> cases{
        {jsonReply(Json::array({1})), "other"},
        {jsonReply({{"text", 5}}), "other"},
        {{.body = "<html>"}, "other"},
        {{.body = R"({"text": "깃허)", .ending = PeerReply::Ending::cutOff}, "network"},
        {{.status = 502, .body = "<html>bad gateway</html>"}, "network"},
        {errorReply(429, "rate_limited", {{"retryAfterSec", 9}}), "network"},
        {errorReply(429, "quota", {{"kind", "refine"}}), "managed_quota"},
        {errorReply(422, "script_mismatch"), "script"},
        {errorReply(401, "expired_token"), "other"},
        {errorReply(400, "bad_audio", {{"kind", 5}}), "other"},
    };
    for (const auto& [answer, code] : cases) {
        peer.on(backendSpeechRoute, answer);
        EXPECT_EQ(await(dictate({})), Json({{"status", "error"}, {"code", code}}))
            << answer.body.toStdString();
    }
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(Keyboard, NoKeyReachesTheLogOrTheHistory) {
    start();
    const ConsoleCapture console;
    // The answer repeats the key, so a log or history entry that copied the body would give it
    // away.
    peer.on(chatRoute, PeerReply{.status = 401, .body = ("Incorrect API key provided: " + key).toUtf8()});
    EXPECT_EQ(await(dictate({}))["refineError"], "refine");
    peer.on(openAiSpeechRoute, PeerReply{.status = 401, .body = ("invalid key " + key).toUtf8()});
    EXPECT_EQ(await(dictate({})), Json({{"status", "error"}, {"code", "auth"}}));

    // Shows that the failures were logged at all; on an empty log the next check would pass
    // without meaning anything.
    EXPECT_THAT(console.lines.join(u'\n').toStdString(), testing::HasSubstr("HTTP 401"));
    EXPECT_FALSE(console.lines.join(u'\n').contains(key));
    EXPECT_FALSE(readFile(folder + "/history.json").contains(key.toUtf8()));
}

TEST(ImeRequest, TakesOnlyValuesOfTheRightType) {
    // A value of the wrong type counts as absent and leaves the default: 0 does not switch
    // collectContext off, and 1 does not make a field numeric. Numbers lose their fraction, so
    // 1500.9 becomes 1500, and "Rewrite" with a capital is not the rewrite mode.
    const ImeRequest odd = ImeRequest::fromJson({{"wavPath", 3},
                                                 {"pressedMs", 1500.9},
                                                 {"mode", "Rewrite"},
                                                 {"incognito", "true"},
                                                 {"numeric", 1},
                                                 {"collectContext", 0},
                                                 {"keepHistory", nullptr},
                                                 {"whisperMode", "yes"},
                                                 {"requestId", "9"},
                                                 {"timeoutMs", 2500.5}});
    EXPECT_EQ(odd.wavPath, std::nullopt);
    EXPECT_EQ(odd.pressedMs, 1500);
    EXPECT_FALSE(odd.rewrite);
    EXPECT_FALSE(odd.incognito);
    EXPECT_FALSE(odd.numeric);
    EXPECT_TRUE(odd.collectContext);
    EXPECT_TRUE(odd.keepHistory);
    EXPECT_EQ(odd.whisperMode, std::nullopt);
    EXPECT_EQ(odd.cancelId(), std::nullopt);
    EXPECT_EQ(odd.timeoutMs, 2500);

    const ImeRequest exact = ImeRequest::fromJson(
        {{"mode", "rewrite"}, {"incognito", true}, {"collectContext", false}, {"keepHistory", false}});
    EXPECT_TRUE(exact.rewrite && exact.incognito && !exact.collectContext && !exact.keepHistory);
    EXPECT_FALSE(exact.contextAllowed());
    EXPECT_EQ(ImeRequest::fromJson("not a map").pressedMs, 0);
}

TEST(ImeRequest, TheKeyboardsDeadlineLeavesAMarginOfTwoSeconds) {
    // The limit is the keyboard's time less 2 s, but at least 1 s: 10000 gives 8 s, 3001 gives
    // 1001 ms, and 0 or a negative time gives 1 s. A huge time is first cut to 2^40 ms, about 35
    // years. Without a time there is no limit.
    const std::vector<std::pair<std::optional<std::int64_t>, std::optional<Duration>>> cases{
        {std::nullopt, std::nullopt},
        {2500, 1s},
        {3000, 1s},
        {3001, 1001ms},
        {10000, 8s},
        {0, 1s},
        {-5000, 1s},
        {INT64_MAX, (std::int64_t{1} << 40) * 1ms - 2s},
    };
    for (const auto& [timeoutMs, limit] : cases)
        EXPECT_EQ(imeTimeLimit(timeoutMs), limit) << timeoutMs.value_or(-1);
}

TEST(ImeRequest, OnlyThe32LatestCancelsAreRemembered) {
    CancelledIds ids;
    // 33 ids for 32 places: 1 drops out, and 2 to 33 remain.
    for (int id = 1; id <= 33; ++id)
        ids.add(id);
    EXPECT_EQ(ids.ids().size(), 32);
    EXPECT_FALSE(ids.contains(1));
    // Adding a known id moves it to the end and takes no further place, so the order runs from 3
    // to 33 and then 2.
    ids.add(2);
    EXPECT_EQ(ids.ids().back(), 2);
    ids.add(34);
    EXPECT_FALSE(ids.contains(3)) << "2 moved to the newest place, so 3 was the oldest";
    EXPECT_TRUE(ids.contains(2));
}

TEST(ImeRequest, EveryFailureHasItsCode) {
    // For the engine's errors the status weighs first: "invalid_api_key" with 404 is still
    // "other". The text decides for 400 or when there is no status. For the backend's errors a 429
    // means nothing by itself: "slow_down" is "other", while "rate_limited" is "network".
    const std::vector<std::pair<std::exception_ptr, QString>> cases{
        {std::make_exception_ptr(MissingApiKeyException("openai")), "no_key"},
        {std::make_exception_ptr(BriskoApiException(429, "quota", "dictation")), "managed_quota"},
        {std::make_exception_ptr(BriskoApiException(422, "script_mismatch")), "script"},
        {std::make_exception_ptr(BriskoApiException(429, "rate_limited")), "network"},
        {std::make_exception_ptr(BriskoApiException(502, "http_502")), "network"},
        {std::make_exception_ptr(BriskoApiException(429, "slow_down")), "other"},
        {std::make_exception_ptr(BriskoApiException(401, "http_401")), "other"},
        {std::make_exception_ptr(EngineException("openai", "nope", 403)), "auth"},
        {std::make_exception_ptr(EngineException("openai", "Incorrect API key provided", 400)), "auth"},
        {std::make_exception_ptr(EngineException("openai", "API key not valid")), "auth"},
        {std::make_exception_ptr(EngineException("openai", "invalid_api_key", 404)), "other"},
        {std::make_exception_ptr(EngineException("openai", "slow down", 429)), "quota"},
        {std::make_exception_ptr(EngineException("openai", "busy", 503)), "network"},
        {std::make_exception_ptr(EngineException("openai", "odd")), "other"},
        {std::make_exception_ptr(NetworkError("refused")), "network"},
        {std::make_exception_ptr(TimeoutError()), "network"},
        {std::make_exception_ptr(FormatError("<html>")), "other"},
        {std::make_exception_ptr(std::bad_alloc()), "other"},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(imeErrorCode(error), code) << code.toStdString();
}

} // namespace
} // namespace tovrin::test

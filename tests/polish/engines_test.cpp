/*
 * Tests polishing, rewriting and transcribing on two roads: `personal` goes to the provider with
 * the user's key, `managed` goes through BackendClient. One CloudPeer answers for both, and the
 * tests check the results together with the requests that arrived, often to the last byte.
 * Failures are compared as text, because the wording reaches the user and must not contain the
 * key. Time is moved by hand through the shared clock. The choice of reasoning effort and the
 * script check are plain functions, tested on tables without a network.
 */
#include "app/backend/backend_client.h"
#include "app/dictation/polish/cloud_engines.h"
#include "app/dictation/polish/openai_refiner.h"
#include "app/dictation/polish/polish_prompt.h"
#include "app/dictation/speech/script_check.h"
#include "tests/support/cloud_peer.h"
#include "tests/support/manual_clock.h"
#include "tests/support/memory_keychain.h"
#include "toolkit/files.h"

namespace tovrin::test {
namespace {

const QString key = "secret-0123456789-key";
const ToneProfile tone{"chat", "", "편하게"};
const PeerReply silence{.ending = PeerReply::Ending::neverAnswered};

// Turns the outcome into text, so that an action which does not throw shows up as a mismatch
// instead of ending the test.
QString failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return errorText(error);
    }
    return "no failure";
}

class Engines : public testing::Test {
protected:
    CloudEngines personal(const std::optional<QString>& translateTo = {}) const {
        return buildEngines(KeyAccess(key), http, "o3-mini", translateTo);
    }
    CloudEngines managed(const std::optional<QString>& translateTo = {}) {
        return buildEngines(ManagedChoice{&backend, true}, http, "unused", translateTo);
    }
    static QString polish(const std::shared_ptr<Refiner>& refiner, const QString& transcript = "말") {
        return await(refiner->refine(transcript, {}, tone, {}));
    }
    // Writes to the same file every time, so a new call replaces the recording of the one before.
    static QString recording(const QByteArray& bytes = "RIFF") {
        writeFile(scratchPath("in.wav"), bytes);
        return scratchPath("in.wav");
    }
    PeerRequest last(const QString& route) const {
        return peer.requests(route).at(peer.requests(route).size() - 1);
    }
    QString lastBody(const QString& route) const { return QString::fromUtf8(last(route).body); }

    /// The task, which is never answered, ends after exactly that long.
    void expectTimeout(Task<QString> task, Duration limit) {
        // The timer must exist before the clock moves. If the clock were advanced earlier, the
        // limit would count from the later time and the task would still be waiting at the end.
        ASSERT_TRUE(eventually([&] { return clock.untilNextTimer().has_value(); }));
        clock.advance(limit - 1ms);
        EXPECT_FALSE(task.isReady());
        clock.advance(1ms);
        EXPECT_THROW(await(std::move(task)), TimeoutError);
    }

    CloudPeer peer;
    ManualClock clock;
    MemoryKeychain keychain;
    HttpClient http{clock};
    // Built from the peer, the keychain and the clock, so it has to stand below them.
    BackendClient backend{peer.url(), ManagedSecureStore(keychain), clock};
};

TEST_F(Engines, PolishesWithTheUsersKeyEvenWhenTheRefinerIsDropped) {
    peer.on(chatRoute, chatReply(" GitHub에 올려.\n"));
    const DictationContext context{.appName = "Mail"};
    const Dictionary dictionary{.terms = {"Qt"}};
    // The refiner is a temporary that is gone at the end of this statement, before the answer
    // arrives. The task must hold by itself what it still needs.
    auto task = createRefiner({}, key, builtInRefineKit(), "en", http)
                    ->refine("깃허브에 올려", context, tone, dictionary);
    EXPECT_EQ(await(std::move(task)), "GitHub에 올려.");

    // Built again from the same arguments: the test fixes where the two parts of the prompt go,
    // not how they are worded.
    const Prompt prompt =
        buildPolishPrompt("깃허브에 올려", context, tone, dictionary, builtInRefineKit(), "en");
    EXPECT_EQ(last(chatRoute).json(), Json({{"model", "gpt-5.4-mini"},
                                            {"reasoning_effort", "none"},
                                            {"messages",
                                             {{{"role", "system"}, {"content", prompt.system}},
                                              {{"role", "user"}, {"content", prompt.user}}}}}));
    EXPECT_EQ(last(chatRoute).headers["authorization"], "Bearer " + key);
    EXPECT_EQ(last(chatRoute).headers["content-type"], "application/json");
}

TEST_F(Engines, TheFactoryFollowsTheSettings) {
    const auto create = [&](const EngineSettings& engine, const std::optional<QString>& personalKey = key) {
        return createRefiner(engine, personalKey, builtInRefineKit(), {}, http);
    };
    EXPECT_TRUE(std::dynamic_pointer_cast<NoRefiner>(create({.refine = RefineEngineId::noop}, {})));
    // A blank key counts as none.
    EXPECT_EQ(failureOf([&] { create({}, " "); }), errorText(MissingApiKeyException("openai")));
    // `create` passes a key by default, and this engine still reports its own as missing.
    EXPECT_EQ(failureOf([&] { create({.refine = RefineEngineId::anthropic}); }),
              errorText(MissingApiKeyException("anthropic")));
    EXPECT_TRUE(
        failureOf([&] { create({.refineModel = " "}); }).endsWith("OpenAI 교정 모델을 지정해야 한다"));
    // Another base address needs a model named with it, and the message has to say which setting
    // is absent.
    EXPECT_TRUE(failureOf([&] { create({.refineBaseUrl = "http://x"}); }).contains("refineModel"));

    peer.on("POST /own/chat/completions", chatReply("말."));
    EXPECT_EQ(polish(create({.refineModel = "llama", .refineBaseUrl = peer.url("/own")})), "말.");
    // `model` is followed directly by `messages`: for a model that is not known to reason, no
    // effort is sent.
    EXPECT_TRUE(lastBody({}).startsWith(R"({"model":"llama","messages":)"));
}

TEST(ChatModel, AsksForTheLeastReasoning) {
    // Capitals do not matter, but the place does: `omni-o3` merely ends in `o3` and gets no
    // effort. `gpt-5.4-mini` must not be taken for a `gpt-5`, as it gets `none` instead of
    // `minimal`.
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"O3-mini", "low"},       {"gpt-5", "minimal"},     {"GPT-5-mini", "minimal"},
        {"gpt-5.4-mini", "none"}, {"gpt-4o", std::nullopt}, {"omni-o3", std::nullopt},
    };
    for (const auto& [model, effort] : cases)
        EXPECT_EQ(reasoningEffortFor(model), effort) << model.toStdString();
}

TEST_F(Engines, AnAnswerWithoutUsableContentFailsAPolishAndEmptiesARewrite) {
    // Valid JSON throughout, but with a wrong shape, blank content, a refusal, or an answer cut
    // off at its length limit. Even where the content reads `a`, a refusal or a bad finish reason
    // makes it unusable.
    for (const char* body : {
             R"({})",
             R"({"choices":[]})",
             R"({"choices":{"message":{"content":"a"}}})",
             R"({"choices":[7]})",
             R"({"choices":[{"message":"a"}]})",
             R"({"choices":[{"message":{"content":["a"]}}]})",
             R"({"choices":[{"message":{"content":" \n"}}]})",
             R"({"choices":[{"message":{"content":"a","refusal":"no"}}]})",
             R"({"choices":[{"finish_reason":"length","message":{"content":"a"}}]})",
             R"({"choices":[{"finish_reason":[1],"message":{"content":"a"}}]})",
         }) {
        peer.on(chatRoute, PeerReply{.body = body});
        EXPECT_EQ(failureOf([&] { polish(personal().refiner); }), "교정을 끝내지 못했습니다.") << body;
        // A rewrite gives an empty text here where a polish throws, so its caller has to check for
        // that.
        EXPECT_EQ(await(personal().rewriter->rewrite({"줄여", {}, "글", {}})), "") << body;
    }
    // A refusal of `null` means that there was none.
    peer.on(chatRoute, PeerReply{.body = R"({"choices":[{"message":{"content":"a","refusal":null}}]})"});
    EXPECT_EQ(polish(personal().refiner), "a");
}

TEST_F(Engines, ABrokenAnswerFails) {
    // Handed out in this order: JSON of the wrong type, text that is no JSON, and an answer that
    // breaks off. Each must end in an exception of its own kind.
    peer.onEach(
        chatRoute,
        {{.body = "[]"}, {.body = "<html>"}, {.body = "{     }", .ending = PeerReply::Ending::cutOff}});
    EXPECT_THROW(polish(personal().refiner), EngineException);
    EXPECT_THROW(polish(personal().refiner), FormatError);
    EXPECT_THROW(polish(personal().refiner), NetworkError);
}

TEST_F(Engines, NoErrorQuotesTheKey) {
    // The second quotation straddles the place where an error's body is cut.
    const QString padding(255, u'.');
    // The body holds a key already shortened with asterisks, then the full key, 255 dots and the
    // full key again.
    const PeerReply refusal{401, ("sk-proj-ab****6789, " + key + padding + key).toUtf8()};
    peer.on(chatRoute, refusal);
    peer.on(openAiSpeechRoute, refusal);

    // Every quotation has become `***`, the shortened one too. Masking has to come before the body
    // is cut, or a piece of the last key would remain that a search for the whole key does not
    // find.
    const QString rest = ", HTTP 401): ***, ***" + padding + "***";
    const CloudEngines engines = personal();
    EXPECT_EQ(failureOf([&] { polish(engines.refiner); }), "EngineException(openai" + rest);
    EXPECT_EQ(failureOf([&] { await(engines.rewriter->rewrite({})); }),
              "EngineException(openai-rewrite" + rest);
    EXPECT_EQ(failureOf([&] { await(engines.speech->transcribe(recording(), "ko", {})); }),
              "EngineException(openai-transcribe" + rest);
}

TEST_F(Engines, NothingIsSentForABlankTranscript) {
    // Blank text returns empty on both roads before a request is made.
    EXPECT_EQ(polish(personal().refiner, " \n"), "");
    EXPECT_EQ(polish(managed().refiner, " \n"), "");
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(Engines, AnAnswerFarLongerThanTheTranscriptIsDropped) {
    // Each emoji takes two UTF-16 units, so these 10 characters have a size of 20.
    const QString spoken = QString("😀").repeated(10);
    // For 10 spoken characters an answer of 50 passes and one of 51 does not. Translating into
    // `en` raises the limit to 90, while `ru` still fails at 51.
    const std::vector<std::tuple<std::optional<QString>, int, bool>> cases{
        {std::nullopt, 50, true}, {std::nullopt, 51, false}, {"ru", 51, false},
        {"en", 90, true},         {"en", 91, false},
    };
    for (const auto& [target, length, passes] : cases) {
        const QString answer = QString("🙂").repeated(length);
        peer.on(chatRoute, chatReply(answer + " "));
        peer.on(refineRoute, textReply(answer + " "));
        // A dropped answer is replaced by the transcript itself, trimmed of the space put before
        // it here.
        for (const CloudEngines& engines : {personal(target), managed(target)})
            EXPECT_EQ(polish(engines.refiner, " " + spoken), passes ? answer : spoken) << length;
    }
}

TEST_F(Engines, ARequestThatIsNeverAnsweredEnds) {
    peer.on(chatRoute, silence);
    peer.on(openAiSpeechRoute, silence);
    const CloudEngines engines = personal();
    // The limit grows with the transcript: 20 s for one syllable, 34 s for 2000 emoji, 60 s for
    // 3900 syllables. The requests run one after another because they share the clock.
    expectTimeout(engines.refiner->refine("말", {}, tone, {}), 20s);
    expectTimeout(engines.refiner->refine(QString("😀").repeated(2000), {}, tone, {}), 34s);
    expectTimeout(engines.refiner->refine(QString(3900, u'말'), {}, tone, {}), 60s);
    expectTimeout(engines.rewriter->rewrite({}), 30s);
    // Transcribing has a limit of its own, 32 s for these 204,800 bytes.
    expectTimeout(engines.speech->transcribe(recording(QByteArray(204'800, 0)), "ko", {}), 32s);
}

TEST_F(Engines, TheBackendGetsTheMaterialOfAPolish) {
    peer.on(refineRoute, textReply("끝."));
    // The app's name is empty, so the body names the app by `org.mail`. Nothing is selected, which
    // is sent as `null` and not left out.
    DictationContext context{"", "org.mail", "앞", std::nullopt};
    const Dictionary dictionary{{"Qt"}, {{"가", "나"}}, {{"큐트", "Qt"}}};
    EXPECT_EQ(await(managed("ja").refiner->refine("끝", context, tone, dictionary)), "끝.");
    EXPECT_EQ(lastBody(refineRoute),
              R"({"raw":"끝","mode":"dictate","translate":"ja","tone":"편하게",)"
              R"("context":{"app":"org.mail","before":"앞","selected":null},"dictionary":)"
              R"({"terms":["Qt"],"replacements":{"가":"나"},"aliases":{"큐트":"Qt"}}})");

    // The context still holds the app and the text before the cursor, but once it is marked secure
    // neither may leave the machine; the body carries just the mark. Without a target language
    // `translate` is absent as well.
    context.secure = true;
    await(managed().refiner->refine("끝", context, tone, {}));
    EXPECT_EQ(lastBody(refineRoute),
              R"({"raw":"끝","mode":"dictate","tone":"편하게","context":{"secure":true},"dictionary":{}})");
}

TEST_F(Engines, RewritesOnBothRoads) {
    // The text before is 1000 characters long and must arrive whole at the backend. The blank last
    // field is left out of the body.
    const RewriteRequest request{"줄여", QString(1000, u'앞'), "긴 글", " "};
    // Models like to wrap a text in quotation marks or a code fence. Both must be gone from the
    // result.
    peer.on(chatRoute, chatReply(" “글” "));
    peer.on(refineRoute, textReply("```\n글\n```"));

    EXPECT_EQ(await(personal().rewriter->rewrite(request)), "글");
    const Json asked = last(chatRoute).json();
    EXPECT_EQ(asked["model"], "o3-mini");
    EXPECT_EQ(asText(asked["messages"][1]["content"]), buildRewritePrompt(request).user);

    // A target language is set, yet the body below has no `translate`: a rewrite ignores it.
    EXPECT_EQ(await(managed("en").rewriter->rewrite(request)), "글");
    EXPECT_EQ(lastBody(refineRoute),
              R"({"raw":"줄여","mode":"rewrite","context":{"selected":"긴 글","before":")" + *request.before +
                  R"("}})");
}

TEST_F(Engines, TranscribesWithTheUsersKey) {
    using Form = std::map<QString, QByteArray>;
    // Three answers in turn: text to be trimmed, an object without `text`, which gives an empty
    // transcript, and a `text` that is a number, which throws TypeError.
    peer.onEach(openAiSpeechRoute,
                {textReply(" 안녕 "), jsonReply(Json::object()), jsonReply({{"text", 1}})});
    const auto speech = personal().speech;
    const QByteArray audio("RIFF\0\r\n--", 9);
    Form form{{"model", "gpt-4o-mini-transcribe"}, {"response_format", "json"}, {"file", audio}};

    // `auto` and a blank prompt are not sent. The whole form is compared, so an extra field would
    // fail the test.
    EXPECT_EQ(await(speech->transcribe(recording(audio), "auto", " ")), "안녕");
    EXPECT_EQ(last(openAiSpeechRoute).form, form);
    EXPECT_EQ(last(openAiSpeechRoute).fileNames["file"], "speech.wav");
    EXPECT_EQ(last(openAiSpeechRoute).headers["authorization"], "Bearer " + key);

    EXPECT_EQ(await(speech->transcribe(recording(audio), "ko", " Qt.")), "");
    // The prompt keeps its leading space; blankness decides whether it is sent, but it is not
    // trimmed.
    form.insert({{"language", "ko"}, {"prompt", " Qt."}});
    EXPECT_EQ(last(openAiSpeechRoute).form, form);

    EXPECT_THROW(await(speech->transcribe(recording(), "ko", {})), TypeError);
}

TEST(ScriptCheck, TellsATranscriptInAnotherScript) {
    // `true` means a mismatch. One fitting character is enough, so Korean with some Chinese
    // passes, and text without letters passes too. Japanese may be Chinese characters alone, but
    // Chinese may not be kana alone. Case and region are ignored in `KO_kr`. English rejects
    // Hangul but lets Cyrillic through, while `ru` and `auto` accept even Hangul. The character in
    // the `en-US` case lies outside the basic plane and needs two UTF-16 units to be recognised.
    const std::vector<std::tuple<QString, QString, bool>> cases{
        {"ko", "こんにちは", true}, {"KO_kr", "漢字", true}, {"ko", "한글 漢字", false},
        {"ko", "123 …", false},     {"ja", "漢字", false},   {"ja", "한글", true},
        {"ja", "한글 カナ", false}, {"zh", "한글", true},    {"zh", "カナ", true},
        {"zh", "カナ 漢", false},   {"en-US", "𠮷", true},   {"de", "ㅋㅋ", true},
        {"en", "한글 é", false},    {"en", "привет", false}, {"ru", "한글", false},
        {"auto", "한글", false},
    };
    for (const auto& [language, transcript, mismatch] : cases)
        EXPECT_EQ(checkTranscriptScript(transcript, language), mismatch)
            << (language + transcript).toStdString();
}

} // namespace
} // namespace tovrin::test

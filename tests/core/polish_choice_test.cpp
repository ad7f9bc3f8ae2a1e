/*
 * Checks which refiner and rewrite engine the controller builds from consent, chosen engine,
 * stored keys and the backend's allowance, and what it learns from a finished dictation. Settings
 * are changed through the controller, then an engine is built and its concrete type inspected.
 * When no engine can be built, polishing falls back to NoRefiner, while rewriting yields a null
 * pointer. The last log line tells why polishing was left out.
 */
#include "app/backend/managed_services.h"
#include "app/dictation/dictation_pipeline.h"
#include "app/dictation/polish/backend_refiner.h"
#include "app/dictation/polish/openai_refiner.h"
#include "app/dictation/polish/rewrite_engine.h"
#include "tests/core/controller_fixture.h"
#include "tests/support/fake_backend.h"
#include "tests/support/http_peer.h"

namespace tovrin::test {
namespace {

using testing::EndsWith;
using testing::HasSubstr;

const QString openAiItem = apiKeyStorageKey(ApiProvider::openai);

// A null pointer gives false, so a missing engine fails the expectation instead of crashing the
// test.
template <typename Wanted, typename T>
bool is(const std::shared_ptr<T>& object) {
    return dynamic_cast<const Wanted*>(object.get()) != nullptr;
}

struct PolishChoice : ControllerTest {
    // Edits a copy of the current settings, so earlier changes in the same test stay in force, and
    // waits until the new ones are applied.
    void change(const std::function<void(Settings&)>& edit) {
        await(controller.applySettings(controller.settings().copyWith(edit)));
    }
    // Builds anew at each call, so the result reflects the settings and keys of that moment.
    std::shared_ptr<Refiner> refiner() { return await(controller.buildRefiner()); }
    std::shared_ptr<RewriteEngine> rewriter() { return await(controller.buildRewriteEngine()); }
    // For an empty log the index is -1, for which value() returns an empty string where at() would
    // assert.
    QString lastLogLine() const { return controller.logLines().value(controller.logLines().size() - 1); }
};

TEST_F(PolishChoice, WithoutConsentNothingCanReachAModel) {
    keychain.items[openAiItem] = "sk-stored";
    startUp();
    // The key is present throughout, so consent alone decides. "Granted" shows that the comparison
    // is exact, including case.
    for (const std::optional<QString>& consent : {std::optional<QString>(), {"declined"}, {"Granted"}}) {
        change([&](Settings& s) { s.aiConsent = consent; });
        EXPECT_TRUE(is<NoRefiner>(refiner())) << consent.value_or("none").toStdString();
        EXPECT_EQ(rewriter(), nullptr);
        EXPECT_FALSE(controller.refineAvailable());
    }
    change([](Settings& s) { s.aiConsent = "granted"; });
    EXPECT_TRUE(is<OpenAiRefiner>(refiner()));
    EXPECT_TRUE(is<OpenAiRewriteEngine>(rewriter()));
}

TEST_F(PolishChoice, WhatCannotBeBuiltLeavesTheDictationUnpolished) {
    writeSettings({{"aiConsent", "granted"}});
    startUp();
    EXPECT_TRUE(is<NoRefiner>(refiner()));
    // Section 1 onwards drops the time of day, which ends at the first space.
    EXPECT_EQ(lastLogLine().section(' ', 1, -1),
              "MissingApiKeyException: openai 엔진에는 API 키가 필요하다 — 교정 없이 진행");
    EXPECT_EQ(rewriter(), nullptr);

    // The item is put into the keychain behind the controller's back, so the controller has to
    // read its keys again.
    keychain.items[openAiItem] = "sk-stored";
    await(controller.refreshStoredKeys());
    change([](Settings& s) { s.engine.refine = RefineEngineId::anthropic; });
    EXPECT_TRUE(is<NoRefiner>(refiner()));
    EXPECT_THAT(lastLogLine().toStdString(), HasSubstr("MissingApiKeyException: anthropic "));
    // Rewriting needs only the key.
    EXPECT_TRUE(is<OpenAiRewriteEngine>(rewriter()));

    // With a base URL of its own the engine also needs a model name, and none is set here.
    change([](Settings& s) {
        s.engine.refine = RefineEngineId::openai;
        s.engine.refineBaseUrl = "http://127.0.0.1:1/v1";
    });
    EXPECT_TRUE(is<NoRefiner>(refiner()));
    EXPECT_THAT(lastLogLine().toStdString(), HasSubstr(" 교정 엔진 설정 오류: "));
    EXPECT_THAT(lastLogLine().toStdString(),
                EndsWith("Invalid argument (refineModel): Must not be null — 교정 없이 진행"));

    change([](Settings& s) { s.engine.refine = RefineEngineId::noop; });
    EXPECT_TRUE(is<NoRefiner>(refiner()));
    EXPECT_EQ(rewriter(), nullptr) << "turning polishing off turns rewriting off";

    change([](Settings& s) { s.engine.refine = RefineEngineId::openai; });
    keychain.failure = "locked";
    EXPECT_TRUE(is<NoRefiner>(refiner()));
    EXPECT_THAT(lastLogLine().toStdString(), HasSubstr(" 교정 엔진 설정 오류: "));
    // The key is still in the keychain, but one that cannot be read counts as none for rewriting.
    EXPECT_EQ(rewriter(), nullptr);
}

TEST_F(PolishChoice, TheAllowanceDecidesWhetherTheBackendPolishes) {
    HttpPeer backend;
    auto noGoogle = std::make_unique<FakeGoogleSignIn>();
    noGoogle->available = false;
    // Declared before the controller that holds a pointer to it, so it is destroyed after that
    // controller.
    ManagedServices managed(QUrl(backend.url()), keychain, clock, std::move(noGoogle));
    AppController withBackend(
        {bridge, historyStore, SecureStore(keychain), &managed, recorder, settingsStore},
        {.clock = &clock, .soundPlayer = {}, .temporaryFolder = scratchPath("tmp")});
    writeSettings({{"aiConsent", "granted"}, {"onboardingDone", true}, {"engine", {{"refine", "gemini"}}}});
    // A locked keychain ends the managed services' start-up work at once, before the test does.
    keychain.failure = "locked";
    await(withBackend.startUp());
    settle();
    keychain.failure.reset();

    // The loader takes engines that are no longer offered back to OpenAI; any but "noop" polishes.
    EXPECT_TRUE(is<BackendRefiner>(await(withBackend.buildRefiner())));
    EXPECT_TRUE(is<BackendRewriteEngine>(await(withBackend.buildRewriteEngine())));

    // The refine count is used up, 100 of 100, while all 600 seconds of dictation remain:
    // polishing depends on its own allowance. With no personal key stored yet, nothing can take
    // over.
    managed.backend().applyUsageStatus(
        {{"dictation", {{"usedSec", 0}, {"limitSec", 600}}}, {"refine", {{"used", 100}, {"limit", 100}}}});
    EXPECT_TRUE(is<NoRefiner>(await(withBackend.buildRefiner())));
    EXPECT_EQ(await(withBackend.buildRewriteEngine()), nullptr);
    keychain.items[openAiItem] = "sk-stored";
    await(withBackend.refreshStoredKeys());
    // Once the allowance is spent, a personal key takes the backend's place.
    EXPECT_TRUE(is<OpenAiRefiner>(await(withBackend.buildRefiner())));
    EXPECT_TRUE(is<OpenAiRewriteEngine>(await(withBackend.buildRewriteEngine())));
    // Runs what is still queued while the local objects it may use exist.
    settle();
}

TEST_F(PolishChoice, LearnsFromAPolishButNotFromARewrite) {
    writeSettings({{"aiConsent", "granted"}, {"dictionary", {{"terms", {"Claude"}}}}});
    startUp();
    // The two texts differ in two names, and each pair of old and new spelling is a candidate for
    // an alias.
    const PipelineResult polished{.rawText = "클로드 쓰고 깃허브에 올려 줘",
                                  .text = "Claude 쓰고 GitHub에 올려 줘"};

    // Each variant differs from the good result in one field, so that field alone must be what
    // stops the learning.
    PipelineResult rewritten = polished;
    rewritten.rewrite = true;
    PipelineResult failed = polished;
    failed.polishError = "EngineException(openai, HTTP 500): busy";
    PipelineResult secure = polished;
    secure.context.secure = true;
    for (const PipelineResult& result : {rewritten, failed, secure})
        await(controller.learnFromResult(result));
    change([](Settings& s) { s.translateTo = "en"; });
    await(controller.learnFromResult(polished));
    change([](Settings& s) { s.translateTo.reset(); });
    EXPECT_EQ(controller.settings().dictionary.terms, QStringList{"Claude"});

    // The same result now teaches both names, which proves that the cases above were held back by
    // their one difference.
    await(controller.learnFromResult(polished));
    const Dictionary learned = controller.settings().dictionary;
    EXPECT_EQ(learned.terms, QStringList({"Claude", "GitHub"}));
    // The term already in the dictionary gains an alias too, though it is not added a second time.
    EXPECT_EQ(learned.aliases.toJson(), Json({{"클로드", "Claude"}, {"깃허브", "GitHub"}}));
    // A term the user typed is no learned one.
    EXPECT_EQ(controller.settings().autoTerms, QStringList{"GitHub"});
    EXPECT_EQ(savedSettings()["autoTerms"], Json({"GitHub"}));
}

} // namespace
} // namespace tovrin::test

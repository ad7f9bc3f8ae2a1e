/*
 * Runs the managed services against a scripted peer and an in-memory keychain, then checks what
 * was requested, stored and printed. Tests plant keychain items, script a reply per route, await
 * an operation and read back the requests, items and console lines. Ends of live sessions wait as
 * JSON under a key derived from the device; a flush reports them, and those that are settled leave
 * the keychain.
 */
#include "app/backend/live_settlements.h"
#include "tests/backend/backend_fixture.h"

namespace tovrin::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

const QString kitRoute = "GET /v1/prompts/refine";
const QString endRoute = "POST /v1/live/end";

RefineKit kitOf(const QString& version) {
    return {{{"Tovrin", {"토브린"}}}, {}, version};
}

struct Services : BackendFixture {
    void storeEnds(const QString& json) {
        // The device id has to match the one endsKey was built from, or a flush would look under
        // another key.
        keychain.items["brisko.managed.deviceId"] = "device-1";
        keychain.items[endsKey] = json;
    }
    QByteArrayList reportedEnds() const {
        QByteArrayList bodies;
        for (const PeerRequest& request : peer.requests(endRoute))
            bodies.append(request.body);
        return bodies;
    }

    // Taken from the base's backend, which is constructed before these members. endsKey calls
    // settlements in its own initializer, so it has to stay below.
    LiveSettlements& settlements = LiveSettlements::of(backend);
    QString endsKey = settlements.storageKey("device-1");
};

TEST_F(Services, ExistOnlyWithABackend) {
    const ScopedEnvironment blank("TOVRIN_BACKEND_URL", "  ");
    EXPECT_EQ(createManagedServices(keychain, clock), nullptr);

    // Outer spaces and trailing slashes are dropped before the path is joined on, which leaves a
    // single slash between base and v1.
    const ScopedEnvironment configured("TOVRIN_BACKEND_URL", " https://api.example/base// ");
    const ScopedEnvironment noClient("TOVRIN_GOOGLE_CLIENT_ID", "");
    const auto created = createManagedServices(keychain, clock);
    EXPECT_EQ(created->backend().uri("/v1/quota").toString(), "https://api.example/base/v1/quota");
    EXPECT_EQ(failureOf(created->accountController().signInWith("google")), "Google sign-in is unavailable");
    // ["https://api.example/base","macos","d~~~>"]
    EXPECT_EQ(LiveSettlements::of(created->backend()).storageKey("d~~~>"),
              "brisko.live.pending.WyJodHRwczovL2FwaS5leGFtcGxlL2Jhc2UiLCJtYWNvcyIsImR-fn4-Il0=");
}

TEST_F(Services, StartLooksUpTheUsageBeforeTheRest) {
    storeEnds(R"({"A": 30})");
    peer.on("GET /v1/quota", jsonReply(usageJson(3)));
    peer.on("GET /v1/account", jsonReply(accountJson()));
    peer.on(kitRoute, jsonReply({{"kit", kitOf("2").toJson()}}));
    peer.on(endRoute, PeerReply{});
    std::optional<UsageStatus> heard;
    services->addListener(services.get(), [&] { heard = services->usageStatus(); });

    await(services->start());
    EXPECT_EQ(heard, UsageStatus::fromJson(usageJson(3)));
    EXPECT_EQ(services->refineKit(), kitOf("2"));
    EXPECT_FALSE(keychain.items.contains(endsKey));
    // The account may arrive after start() has finished, so this wait must come before the request
    // count.
    ASSERT_TRUE(eventually([&] { return account.account().has_value(); }));
    EXPECT_EQ(peer.requests().size(), 5);
    EXPECT_EQ(peer.requests()[1].path, "/v1/quota");
    EXPECT_THAT(console.lines, IsEmpty());
}

TEST_F(Services, FailuresAtStartAreOnlyPrintedAndShowNoToken) {
    storeEnds(R"({"A": 30})");
    for (const QString& route : QStringList{"GET /v1/quota", "GET /v1/account", kitRoute, endRoute}) {
        // Echoes the caller's authorization header as the error text, so a message that quoted the
        // reply would print the token and break the exact match below.
        peer.on(route, [](const PeerRequest& request) {
            return jsonReply({{"error", request.headers.at("authorization")}}, 500);
        });
    }
    await(services->start());
    // The order of the failures is left open, hence the unordered match. The failed kit fetch adds
    // no line; it shows in the built-in kit staying in use.
    ASSERT_TRUE(eventually([&] { return console.lines.size() >= 3; }));
    EXPECT_THAT(console.lines,
                UnorderedElementsAre("[brisko] 관리형 사용량 조회 실패: BriskoApiException",
                                     "[brisko] account lookup: BriskoApiException",
                                     "[brisko] Live settlement still pending: BriskoApiException"));
    EXPECT_EQ(services->refineKit(), builtInRefineKit());
    EXPECT_TRUE(services->usageError());

    peer.on("GET /v1/quota", jsonReply(usageJson()));
    await(services->refreshUsage());
    EXPECT_FALSE(services->usageError());
}

TEST_F(Services, TheGatesFollowTheUsage) {
    EXPECT_TRUE(managedAiUsable(*services) && managedRefineAvailable(*services));
    const auto withPool = [](Json usage, int used) {
        usage["sharedAi"] = {{"usedSec", used}, {"limitSec", 10}};
        return usage;
    };
    // Without a pool, 600 in the second argument closes both gates, while 100 in the first closes
    // refine alone. With a pool, refine follows the pool instead: 10 of 10 closes it, and 9 of 10
    // leaves it open even at 100 and 600.
    const struct {
        Json usage;
        bool ai;
        bool refine;
    } cases[] = {
        {usageJson(99, 599), true, true},
        {usageJson(100, 0), true, false},
        {usageJson(0, 600), false, false},
        {withPool(usageJson(), 10), true, false},
        {withPool(usageJson(100, 600), 9), false, true},
    };
    for (const auto& each : cases) {
        backend.applyUsageStatus(each.usage);
        EXPECT_EQ(managedAiUsable(*services), each.ai) << each.usage;
        EXPECT_EQ(managedRefineAvailable(*services), each.refine) << each.usage;
    }
}

TEST_F(Services, AFetchedKitServesTheNextStartAndItsVersionIsEncoded) {
    const RefineKit kit = kitOf("3&admin=1#+ %41/한");
    // The second reply says unchanged, so its kit 4 must be ignored; the third has a version and
    // nothing else, and must not replace the stored kit.
    peer.onEach(kitRoute, {jsonReply({{"kit", kit.toJson()}}),
                           jsonReply({{"unchanged", true}, {"kit", kitOf("4").toJson()}}),
                           jsonReply({{"kit", {{"version", 5}}}})});
    await(services->refreshRefineKit());
    EXPECT_EQ(last(kitRoute).target, "/v1/prompts/refine");

    for (int start = 0; start < 2; ++start) {
        ManagedServices next(QUrl(peer.url()), keychain, clock, std::make_unique<FakeGoogleSignIn>());
        await(next.refreshRefineKit());
        // Reserved characters are escaped so that the version stays one query value. The percent
        // sign becomes %25, so a literal %41 is not read as A.
        EXPECT_EQ(last(kitRoute).target, "/v1/prompts/refine?v=3%26admin%3D1%23%2B%20%2541%2F%ED%95%9C");
        EXPECT_EQ(next.refineKit(), kit);
    }
    EXPECT_THAT(console.lines, IsEmpty());
}

TEST_F(Services, AnUnreadableCachedKitEndsTheRefresh) {
    // The first item is not valid JSON; the second parses but is not an object. Either way the
    // refresh stops before it asks the peer.
    for (const char* cached : {"{", "[]"}) {
        keychain.items["brisko.refine.kit"] = cached;
        await(services->refreshRefineKit());
    }
    EXPECT_THAT(console.lines, ElementsAre("[brisko] 교정 KIT 조회 실패: FormatError",
                                           "[brisko] 교정 KIT 조회 실패: TypeError"));
    EXPECT_EQ(services->refineKit(), builtInRefineKit());
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(Services, EachEndIsReportedOnceInOrderHoweverManyFlush) {
    storeEnds(R"({"B": 30, "A": 12})");
    keychain.items["brisko.managed.token"] = "token";
    backend.applyUsageStatus(usageJson());
    peer.on(endRoute, jsonReply({{"call", {{"usedSec", 42}}}, {"sharedAi", {{"usedSec", 43}}}}));
    BackendClient second(QUrl(peer.url("/")), ManagedSecureStore(keychain), clock);

    // All three flushes exist before the first is awaited, so they compete for the same stored
    // ends.
    for (auto& flush :
         std::array{settlements.flush(), settlements.flush(), LiveSettlements::of(second).flush()})
        await(std::move(flush));
    EXPECT_THAT(reportedEnds(),
                ElementsAre(R"({"sessionId":"B","usedSec":30})", R"({"sessionId":"A","usedSec":12})"));
    EXPECT_FALSE(keychain.items.contains(endsKey));
    EXPECT_EQ(backend.usageStatus()->call.used, 42);
    EXPECT_EQ(backend.usageStatus()->sharedAi.value().used, 43);
}

TEST_F(Services, OnlyAnEndThatFailedStaysStored) {
    storeEnds(R"({"A": 1, "B": 2})");
    // B is stored with 2 and also pending with 99; C is pending alone. The reports go A, B, C: 404
    // settles A for good, 500 keeps B, 200 settles C. What remains has the stored 2, not 99.
    settlements.pendingEnds[endsKey] = {{"B", 99}, {"C", 3}};
    peer.onEach(endRoute, {{404}, {500}, {200}});
    await(settlements.flush());
    EXPECT_EQ(count(endRoute), 3);
    EXPECT_EQ(keychain.items[endsKey], R"({"B":2})");
    EXPECT_TRUE(settlements.pendingEnds.empty());
    EXPECT_THAT(console.lines, ElementsAre("[brisko] Live settlement still pending: BriskoApiException"));
}

TEST_F(Services, NoEndIsReportedForAnotherDeviceOrFromABrokenItem) {
    await(settlements.flush());
    EXPECT_TRUE(keychain.items.empty());

    storeEnds(R"({"A": 1})");
    const SharedResult<> gate;
    // Holds the keychain read open so that the device can change in the middle of a flush.
    // settle() lets the flush get as far as that read before the id is swapped.
    keychain.readGate = gate;
    auto flush = settlements.flush();
    settle();
    keychain.items["brisko.managed.deviceId"] = "device-2";
    gate.complete();
    await(std::move(flush));
    EXPECT_THAT(console.lines, IsEmpty());

    // Not JSON, not an object, and a fraction for B. One bad entry spoils the whole item, so A
    // goes unreported too.
    for (const char* stored : {"?", "[1]", R"({"A": 1, "B": 1.5})"}) {
        storeEnds(stored);
        await(settlements.flush());
        EXPECT_TRUE(std::exchange(console.lines, {})
                        .value(0)
                        .startsWith("[brisko] Could not read live settlements: "));
    }
    EXPECT_TRUE(peer.requests().empty());
}

} // namespace
} // namespace tovrin::test

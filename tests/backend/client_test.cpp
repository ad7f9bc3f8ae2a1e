/*
 * Exercises the HTTP client from the first registration to the time-out of a request that gets no
 * answer. A request takes its token from the keychain or registers the device, and may be repeated
 * after a refused token or a short rate limit. Replies become values, usage updates or errors, and
 * the tests compare the exact error texts. Waiting runs on the manual clock, so a test first has
 * to see the timer before it moves the time.
 */
#include "tests/backend/backend_fixture.h"
#include "toolkit/files.h"

#include <QRegularExpression>

#include <ctime>

namespace tovrin::test {
namespace {

const QString registration = "POST /v1/device/register";
const QString quota = "GET /v1/quota";

struct Client : BackendFixture {
    // Keeps one entry per request, in order, so a repeated request and a change of token both
    // show.
    QStringList bearers(const QString& route) const {
        QStringList result;
        for (PeerRequest& request : peer.requests(route))
            result.append(request.headers["authorization"]);
        return result;
    }
};

TEST_F(Client, TheFirstRequestRegistersTheDevice) {
    // Seven characters are too few for a device id, so a random UUID replaces it. The next test
    // keeps its id of eight.
    keychain.items["brisko.managed.deviceId"] = "1234567";
    peer.on(registration, jsonReply({{"token", "secret"}, {"quota", usageJson(5)}}));
    peer.on(quota, PeerReply{});
    EXPECT_EQ(await(backend.get("/v1/quota")), Json::object());

    const QString id = keychain.items["brisko.managed.deviceId"];
    // The fixed 4 is the UUID version, and 8, 9, a or b in the fourth group is its variant.
    EXPECT_TRUE(id.contains(
        QRegularExpression(R"(\A[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\z)")));
    EXPECT_EQ(last(registration).json(),
              (Json{{"platform", "macos"}, {"deviceId", id}, {"appVersion", "1.0.0"}}));
    EXPECT_EQ(last(registration).headers["content-type"], "application/json");
    EXPECT_FALSE(last(registration).headers.contains("authorization"));
    EXPECT_EQ(last(quota).headers["authorization"], "Bearer secret");
    EXPECT_FALSE(last(quota).headers.contains("content-type"));
    EXPECT_EQ(keychain.items["brisko.managed.token"], "secret");
    EXPECT_EQ(backend.usageStatus().value().refine.used, 5);
}

// The refused token is sent along when registering again, and the device id stays. The second 401
// is reported, as one request replaces its token no more than once.
TEST_F(Client, ARefusedTokenIsReplacedOnce) {
    keychain.items = {{"brisko.managed.deviceId", "12345678"}, {"brisko.managed.token", "old"}};
    peer.on(quota, errorReply(401, "unauthorized"));
    EXPECT_EQ(failureOf(backend.fetchUsage()), "BriskoApiException(401 unauthorized)");
    EXPECT_EQ(bearers(quota), (QStringList{"Bearer old", "Bearer token-1"}));
    EXPECT_EQ(bearers(registration), QStringList{"Bearer old"});
    EXPECT_EQ(last(registration).json()["deviceId"], "12345678");
    EXPECT_EQ(keychain.items["brisko.managed.token"], "token-1");
}

TEST_F(Client, SimultaneousRequestsShareOneRegistrationAndItsFailure) {
    peer.on(quota, PeerReply{});
    const auto threeAtOnce = [&] {
        // All three requests are created before the first is awaited, so they overlap.
        std::array tasks{backend.fetchUsage(), backend.fetchUsage(), backend.fetchUsage()};
        QStringList failures;
        for (auto& task : tasks)
            failures.append(failureOf(std::move(task)));
        return failures;
    };
    peer.on(registration, PeerReply{503});
    EXPECT_THAT(threeAtOnce(), testing::Each(QString("BriskoApiException(503 http_503)")));
    EXPECT_EQ(count(registration), 1);

    // A failed registration is not remembered: the next three requests register once more, which
    // brings the count to 2.
    serveRegistration(peer);
    EXPECT_THAT(threeAtOnce(), testing::Each(QString()));
    EXPECT_EQ(count(registration), 2);
    EXPECT_EQ(bearers(quota), QStringList(3, "Bearer token-1"));
}

TEST_F(Client, ASlowKeychainCausesNoSecondRegistration) {
    const SharedResult<> gate;
    keychain.readGate = gate;
    auto slow = backend.token();
    // Lets the first caller reach the gated keychain read. Lifting the gate from the keychain then
    // lets the second caller pass it and register first.
    settle();
    keychain.readGate.reset();
    EXPECT_EQ(await(backend.token()), "token-1");
    gate.complete();
    // The late reader has to take the token registered meanwhile; registering again would have
    // produced another one.
    EXPECT_EQ(await(std::move(slow)), "token-1");
}

TEST_F(Client, ARegistrationWithoutAUsableTokenStoresNone) {
    // Missing, empty and non-text tokens are refused, and so is one with a line break, which
    // cannot stand in a header line.
    for (const Json& token : {Json(), Json(""), Json(5), Json("a\r\nb")}) {
        peer.on(registration, jsonReply({{"token", token}}));
        EXPECT_EQ(failureOf(backend.token()), "BriskoApiException(200 bad_response)");
    }
    EXPECT_FALSE(keychain.items.contains("brisko.managed.token"));
    keychain.failure = "locked";
    EXPECT_THROW(await(backend.token()), PlatformError);
}

// The wait in the body goes before the Retry-After header, so 2 wins over 60; the header counts
// when the body gives none. A hugely negative wait becomes 0 and the request is repeated at once.
// A wait of 3 seconds is already too long, and the code quota is not waited for even with a wait
// of 1.
TEST_F(Client, OnlyAShortRateLimitIsSatOut) {
    const auto limited = [](const Json& wait, HttpHeaders headers = {}) {
        return PeerReply{429, encodeJson({{"error", "rate_limited"}, {"retryAfterSec", wait}}),
                         std::move(headers)};
    };
    const struct {
        PeerReply reply;
        std::optional<Duration> wait;
    } cases[] = {
        {limited(2, {{"Retry-After", "60"}}), 2s},
        {limited(nullptr, {{"Retry-After", "1"}}), 1s},
        {limited(-1e300), 0s},
        {limited(3)},
        {limited(1e300)},
        {limited(nullptr, {{"Retry-After", "tomorrow"}})},
        {errorReply(429, "quota", {{"retryAfterSec", 1}})},
    };
    for (const auto& [reply, wait] : cases) {
        SCOPED_TRACE(reply.body.constData());
        const auto before = count(quota);
        peer.on(quota, reply);
        auto request = backend.fetchUsage();
        // An empty optional compares less than any value, so the cases without a wait skip this
        // block too.
        if (wait > 0s) {
            const Duration expected = *wait;
            // Until the reply has arrived, the next timer may be the request's own time-out.
            // Moving the clock earlier would not release the retry.
            ASSERT_TRUE(eventually([&] { return clock.untilNextTimer() == expected; }));
            clock.advance(expected);
        }
        EXPECT_THROW(await(std::move(request)), BriskoApiException);
        // The repeated request is limited again and then fails, so a case with a wait counts 2
        // requests, the others 1.
        EXPECT_EQ(count(quota) - before, wait ? 2 : 1);
    }
}

// The 401 and the rate limit have separate allowances: one call sends three requests, and the
// third still uses the token gained by the second registration.
TEST_F(Client, BothRetriesCanServeOneRequest) {
    peer.onEach(quota,
                {{401}, errorReply(429, "rate_limited", {{"retryAfterSec", 0}}), jsonReply(usageJson(9))});
    EXPECT_EQ(await(backend.fetchUsage()).refine.used, 9);
    EXPECT_EQ(bearers(quota), (QStringList{"Bearer token-1", "Bearer token-2", "Bearer token-2"}));
}

// Error replies without a readable code are named after their status, and a redirect is not
// followed. A broken UTF-8 byte becomes the replacement character. The number 1e999 exceeds a
// double but is still reported as a number, and 100,000 open brackets must end as invalid JSON
// rather than exhaust the stack.
TEST_F(Client, AReplyOfAnyShapeIsAnError) {
    const std::pair<PeerReply, QString> cases[] = {
        {{502, "<html>"}, "BriskoApiException(502 http_502)"},
        {{500, "[1]"}, "BriskoApiException(500 http_500)"},
        {{302, "", {{"Location", "/elsewhere"}}}, "BriskoApiException(302 http_302)"},
        {{422, "{\"error\": \"bad\xff\", \"kind\": \"k\"}"}, "BriskoApiException(422 bad\uFFFD k)"},
        {{400, R"({"kind": 5})"}, "Expected a text, found number"},
        {{200, "[1]"}, "BriskoApiException(200 bad_response)"},
        {{200, "null"}, "BriskoApiException(200 bad_response)"},
        {{200, "fine"}, "Not valid JSON"},
        {{200, R"({"text": 1e999})"}, "Expected a text, found number"},
        {{200, QByteArray(100'000, '[')}, "Not valid JSON"},
        {{200, R"({"text": ["a"]})"}, "Expected a text, found array"},
        {{200, R"({"text": "a", "quota": {"refine": {"limit": true}}})"}, "Expected a number, found boolean"},
    };
    for (const auto& [reply, failure] : cases) {
        peer.on("POST /v1/refine", reply);
        EXPECT_EQ(failureOf(backend.refine(Json::object(), "words")), failure);
    }
}

// A quota error makes the managed AI unusable even when it brings no usage, and a later successful
// report makes it usable again. Usage that does come with the error is stored before the exception
// reaches the caller.
TEST_F(Client, AUsedUpAllowanceIsKnownBeforeTheErrorArrives) {
    peer.onEach(quota,
                {errorReply(429, "quota", {{"kind", "dictation"}}), jsonReply(usageJson()),
                 errorReply(429, "quota", {{"quota", usageJson(100)}, {"sharedAi", {{"limitSec", 9}}}})});
    EXPECT_EQ(failureOf(backend.fetchUsage()), "BriskoApiException(429 quota dictation)");
    EXPECT_FALSE(managedAiUsable(*services));

    await(backend.fetchUsage());
    EXPECT_TRUE(managedAiUsable(*services));

    EXPECT_THROW(await(backend.fetchUsage()), BriskoApiException);
    EXPECT_TRUE(backend.usageStatus()->refine.exhausted());
    EXPECT_EQ(backend.usageStatus()->sharedAi.value().limit, 9);
}

TEST_F(Client, RefineSendsWhatIsGivenAndTakesTheUsage) {
    const QString route = "POST /v1/refine";
    const Json shared{{"usedSec", 4}, {"limitSec", 9}};
    peer.onEach(route, {jsonReply({{"text", " 안녕 "}, {"quota", usageJson(1)}, {"sharedAi", shared}}),
                        jsonReply({{"sharedAi", shared}})});

    EXPECT_EQ(await(backend.refine({{"app", "Mail"}}, "a", {"rewrite", "en", "kind", Json::object()})),
              " 안녕 ");
    // The body is compared as text, so the order of its keys counts as well.
    EXPECT_EQ(
        last(route).body,
        R"({"raw":"a","mode":"rewrite","translate":"en","tone":"kind","context":{"app":"Mail"},"dictionary":{}})");
    // With a quota in the reply, the usage is that report alone. The second reply has no quota, so
    // its sharedAi is merged into the known usage and refine stays at 1.
    EXPECT_EQ(backend.usageStatus(), UsageStatus::fromJson(usageJson(1)));

    EXPECT_EQ(await(backend.refine(Json::object(), "b")), "");
    // Without options the mode is dictate, and translate, tone and dictionary are left out. A
    // reply without text gives an empty string.
    EXPECT_EQ(last(route).body, R"({"raw":"b","mode":"dictate","context":{}})");
    EXPECT_EQ(backend.usageStatus()->refine.used, 1);
    EXPECT_EQ(backend.usageStatus()->sharedAi.value().used, 4);
}

TEST_F(Client, TranscribeUploadsTheRecordingAgainAfterA401) {
    const QString route = "POST /v1/transcribe";
    // The length is given because the data contains a zero byte. The line break and dashes
    // resemble a multipart delimiter and must arrive unchanged.
    const QByteArray audio("RIFF\0\xff\r\n--", 10);
    writeFile(scratchPath("a.wav"), audio);
    backend.applyUsageStatus(usageJson(7));
    // The 401 makes the client send the form twice; the second upload must again hold the whole
    // recording.
    peer.onEach(
        route,
        {{401}, jsonReply({{"text", " hello\n"}, {"dictation", {{"usedSec", 30}, {"limitSec", 600}}}})});

    EXPECT_EQ(await(backend.transcribe(scratchPath("a.wav"), "ko", " terms ")), "hello");
    using Form = std::map<QString, QByteArray>;
    EXPECT_EQ(last(route).form, (Form{{"file", audio}, {"language", "ko"}, {"prompt", " terms "}}));
    EXPECT_EQ(last(route).fileNames["file"], "speech.wav");
    // The dictation part of the reply is merged, so the refine count of 7 set above survives.
    EXPECT_EQ(backend.usageStatus(), UsageStatus::fromJson(usageJson(7, 30)));

    // The language auto and a blank prompt are left out of the form, whereas the prompt with text
    // went out untrimmed above.
    await(backend.transcribe(scratchPath("a.wav"), "auto", " "));
    EXPECT_EQ(last(route).form, (Form{{"file", audio}}));
    EXPECT_THROW(await(backend.transcribe(scratchPath("missing.wav"), "ko", {})), FileSystemError);
}

TEST_F(Client, SilenceEndsInATimeOutThatGrowsWithTheRecording) {
    const auto expectTimeout = [&](const QString& route, const auto& start, Duration limit) {
        peer.on(route, PeerReply{.ending = PeerReply::Ending::neverAnswered});
        auto request = start();
        // Waits until the request has reached the peer, so that its time-out is the timer being
        // read.
        ASSERT_TRUE(eventually([&] { return count(route) == 1; }));
        EXPECT_EQ(clock.untilNextTimer(), limit);
        clock.advance(limit);
        EXPECT_THROW(await(std::move(request)), TimeoutError);
    };
    writeFile(scratchPath("a.wav"), QByteArray(102'400, 'a'));
    expectTimeout(
        quota, [&] { return backend.fetchUsage(); }, 20s);
    expectTimeout(
        "POST /v1/transcribe", [&] { return backend.transcribe(scratchPath("a.wav"), "", {}); }, 31s);
    // The limit is 30 seconds plus one for each full 102,400 bytes, up to 170. The file above has
    // exactly that size and gets 31; one byte less gives 30, and 14,335,999 bytes give 30 + 139 =
    // 169.
    EXPECT_EQ(transcriptionTimeout(102'399), 30s);
    EXPECT_EQ(transcriptionTimeout(14'335'999), 169s);
    EXPECT_EQ(transcriptionTimeout(99'000'000), 170s);
}

TEST_F(Client, TheTimeZoneIsSentInWholeHoursOnly) {
    peer.on(quota, PeerReply{});
    // Both TZ strings and Etc names count hours west of Greenwich as positive, so KST-9, nine
    // hours ahead of UTC, becomes Etc/GMT-9. Half-hour zones have no such name and give no value.
    const std::pair<const char*, QString> cases[] = {
        {"UTC0", "UTC"}, {"KST-9", "Etc/GMT-9"}, {"EST5", "Etc/GMT+5"}, {"IST-5:30", ""}};
    for (const auto& [zone, header] : cases) {
        const ScopedEnvironment local("TZ", zone);
        // The C library keeps the zone it has read, so a changed TZ needs this call to take
        // effect.
        tzset();
        await(backend.fetchUsage());
        EXPECT_EQ(last(quota).headers["x-timezone"], header);
    }
    // Runs after the last override has ended, so that later tests do not keep its zone.
    tzset();
}

} // namespace
} // namespace tovrin::test

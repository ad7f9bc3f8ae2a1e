/*
 * Tests signing in and out and the syncing of settings, with a scripted peer in place of the
 * server. Accounts supplies the default replies for the account, link and quota routes; Sync adds
 * the pull and push routes and connects local settings to the controller. A change to the settings
 * starts a wait on the manual clock, after which a push goes out with the revision last received.
 * The tests read the recorded requests to see what was sent, how often and against which revision.
 */
#include "tests/backend/backend_fixture.h"

namespace tovrin::test {
namespace {

using testing::ElementsAre;

const QString lookup = "GET /v1/account";
const QString link = "POST /v1/account/link";
const QString unlink = "POST /v1/account/unlink";
const QString pull = "GET /v1/account/sync";
const QString push = "PUT /v1/account/sync";

struct Accounts : BackendFixture {
    Accounts() {
        peer.on(lookup, jsonReply(accountJson()));
        peer.on(link, jsonReply(accountJson()));
        peer.on("GET /v1/quota", jsonReply(usageJson(42)));
    }

    // The usage has to equal the quota route's reply of 42, so signing out must also have replaced
    // the usage known before.
    bool isSignedOutWithFreshUsage() const {
        return !account.account() && account.devices().isEmpty() &&
               backend.usageStatus() == UsageStatus::fromJson(usageJson(42));
    }
};

TEST_F(Accounts, AnEmailCodeSignsIn) {
    Json signedIn = accountJson();
    // The usage inside the sign-in reply is taken over: 8 is expected at the end, while the quota
    // route would give 42.
    signedIn["quota"] = usageJson(8);
    // The numeric id would be a type error if this reply were read as an account, so a pass shows
    // that the body is not used.
    peer.on("POST /v1/account/email/start", jsonReply({{"account", {{"id", 5}}}}));
    peer.onEach("POST /v1/account/email/verify", {errorReply(422, "bad_code"), jsonReply(signedIn)});
    QList<bool> busyStates;
    account.addListener(&account, [&] { busyStates.append(account.busy()); });

    await(account.startEmailSignIn(" me@example.com ", "ko"));
    EXPECT_EQ(peer.requests().back().body, R"({"email":"me@example.com","lang":"ko"})");

    EXPECT_EQ(failureOf(account.verifyEmailCode("me@example.com", "000000", "  ")),
              "BriskoApiException(422 bad_code)");
    EXPECT_EQ(peer.requests().back().body, R"({"email":"me@example.com","code":"000000"})");
    EXPECT_FALSE(account.account());
    // Each action turns busy on and off once, also when it ends in an error.
    EXPECT_THAT(busyStates, ElementsAre(true, false, true, false));

    // The address, the code and the invite code are trimmed before sending; an invite code of
    // blanks, as above, is left out of the body.
    await(account.verifyEmailCode(" me@example.com", "123456 ", " FRIEND "));
    EXPECT_EQ(peer.requests().back().body,
              R"({"email":"me@example.com","code":"123456","inviteCode":"FRIEND"})");
    EXPECT_EQ(account.account(), (Account{"a1", {{"email", "me@example.com"}}}));
    EXPECT_EQ(backend.usageStatus().value().refine.used, 8);
}

TEST_F(Accounts, GoogleSignsInWhileOtherActionsAreIgnored) {
    // Holds the Google sign-in open, so that the deletion meets a busy controller. It then
    // finishes at once without sending a request.
    google->gate.emplace();
    auto signingIn = account.signInWith("google", "FRIEND");
    await(account.deleteAccount());
    EXPECT_TRUE(account.busy());

    google->gate->complete();
    await(std::move(signingIn));
    EXPECT_EQ(last(link).body, R"({"provider":"google","idToken":"google-id-token","inviteCode":"FRIEND"})");
    EXPECT_EQ(count("POST /v1/account/delete"), 0);
    EXPECT_TRUE(account.account() && !account.busy());
}

TEST_F(Accounts, WithoutAnIdentityTokenNothingIsSent) {
    const ScopedEnvironment client("TOVRIN_GOOGLE_CLIENT_ID", "desktop");
    const ScopedEnvironment server("TOVRIN_GOOGLE_SERVER_CLIENT_ID", "server");
    EXPECT_EQ(failureOf(account.signInWith("apple")), "Apple sign-in is unavailable");
    EXPECT_THROW(await(account.signInWith("other")), ArgumentError);

    google->failsToInitialize = true;
    EXPECT_THROW(await(account.signInWith("google")), PlatformError);
    google->failsToInitialize = false;
    google->idToken = "";
    EXPECT_EQ(failureOf(account.signInWith("google")), "The provider returned no identity token");
    // No token at all ends the sign-in without an error, unlike an empty token, which is reported
    // as a failure.
    google->idToken.reset();
    await(account.signInWith("google"));

    // Three Google sign-ins lead to two initializations: the failed one is repeated, the
    // successful one is kept for the last attempt.
    EXPECT_EQ(google->initializations, QList<QStringList>(2, {"desktop", "server"}));
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_FALSE(account.busy());
}

TEST_F(Accounts, UnlinkingSignsOutOnlyForThisDevice) {
    peer.on(unlink, PeerReply{});
    await(account.refreshAccount());
    await(account.unlinkDevice("phone"));
    EXPECT_EQ(last(unlink).body, R"({"deviceId":"phone"})");
    EXPECT_THAT(account.devices(), ElementsAre(AccountDevice{"this", "macos", true}));
    EXPECT_TRUE(account.account());

    // Naming the current device signs out, as does naming none, which sends an empty object.
    // Removing another device just drops it from the list.
    await(account.unlinkDevice("this"));
    EXPECT_TRUE(isSignedOutWithFreshUsage());

    await(account.refreshAccount());
    await(account.unlinkDevice());
    EXPECT_EQ(last(unlink).body, "{}");
    EXPECT_TRUE(isSignedOutWithFreshUsage());
}

TEST_F(Accounts, OnlyADeletionThatSucceededSignsOut) {
    const QString deletion = "POST /v1/account/delete";
    peer.onEach(deletion, {{500}, {204}});
    // The usage refresh that follows the deletion gets a page that is not JSON. That failure is
    // logged and must not undo the sign-out or reach the caller.
    peer.on("GET /v1/quota", PeerReply{200, "<html>"});
    await(account.refreshAccount());
    EXPECT_THROW(await(account.deleteAccount()), BriskoApiException);
    EXPECT_TRUE(account.account());

    await(account.deleteAccount());
    EXPECT_EQ(last(deletion).body, "");
    EXPECT_EQ(last(deletion).headers["content-type"], "application/json");
    EXPECT_FALSE(account.account());
    EXPECT_THAT(console.lines, ElementsAre("[brisko] account quota refresh: FormatError"));
}

// The shape in which the server hands out a copy: the settings and their revision, which a later
// push returns as baseUpdatedAt.
Json record(const Json& blob, const char* revision) {
    return {{"blob", blob}, {"updatedAt", revision}};
}

Json languageBlob(const char* language) {
    return {{"version", 1}, {"language", language}};
}

struct Sync : Accounts {
    Sync() {
        // The first copy equals the local settings, so pulling it applies nothing unless a test
        // sets another reply.
        peer.on(pull, jsonReply(record(settingsSyncBlob(settings), "r1")));
        peer.on(push, jsonReply(record(nullptr, "r2")));
        peer.on("POST /v1/account/email/start", PeerReply{});
        account.attach([this] { return settings; },
                       [this](const Settings& merged) {
                           ++applied;
                           // Applying a remote copy goes through change and so reports back to the
                           // controller, which must not take it for a local edit and push it.
                           change([&](Settings& s) { s = merged; });
                       });
    }

    void change(const std::function<void(Settings&)>& edit) {
        // The settings are replaced before the controller hears of it, since it can also read them
        // through the getter given to attach.
        settings = settings.copyWith(edit);
        account.onSettingsChanged(settings);
    }
    void addTerm(const QString& term) {
        change([&](Settings& s) { s.dictionary.terms.append(term); });
    }
    /// Lets the time pass, and waits for what it set off by queueing an action behind that.
    void pass(Duration duration) {
        clock.advance(duration);
        await(account.startEmailSignIn("me@example.com", "en"));
    }

    Settings settings;
    int applied = 0;
};

// A push waits for 2 seconds without a change. The terms come at 0, 1 and 2 seconds, so nothing
// has been sent at 3 and one push carries all three at 4. The key code before them is not a synced
// setting and causes no push.
TEST_F(Sync, ABurstOfChangesIsPushedOnceAgainstTheLastRevision) {
    await(account.refreshAccount());
    change([](Settings& s) { s.holdKeyCode = 54; });
    pass(2s);
    for (const char* term : {"a", "b", "c"}) {
        addTerm(term);
        pass(1s);
    }
    EXPECT_EQ(count(push), 0);
    pass(1s);
    EXPECT_EQ(count(push), 1);
    EXPECT_EQ(last(push).json(), (Json{{"blob", settingsSyncBlob(settings)}, {"baseUpdatedAt", "r1"}}));

    addTerm("d");
    pass(2s);
    // The revision in the reply to the first push becomes the base of the second.
    EXPECT_EQ(last(push).json()["baseUpdatedAt"], "r2");
    EXPECT_EQ(applied, 0);
}

TEST_F(Sync, AnAccountWithoutACopyGetsTheLocalOne) {
    peer.on(pull, PeerReply{});
    addTerm("mine");
    pass(2s);
    // Without an account, a change leads to neither a pull nor a push.
    EXPECT_EQ(count(pull) + count(push), 0);
    await(account.signInWith("google"));
    // A null base tells the server that no earlier copy was known. The push belongs to the sign-in
    // itself and needs no move of the clock.
    EXPECT_EQ(last(push).json(), (Json{{"blob", settingsSyncBlob(settings)}, {"baseUpdatedAt", nullptr}}));
}

TEST_F(Sync, TheRemoteCopyIsAppliedAndNotPushedBack) {
    peer.on(pull, jsonReply(record(languageBlob("fr"), "r1")));
    await(account.signInWith("google"));
    pass(2s);
    EXPECT_EQ(settings.language, "fr");
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(count(push), 0);
}

TEST_F(Sync, AConflictTakesTheRemoteCopyAndItsRevision) {
    // The conflict reply carries the server's copy, so no extra pull is needed to take it over.
    peer.onEach(push, {errorReply(409, "conflict", record(languageBlob("de"), "r7")), {}});
    await(account.refreshAccount());
    addTerm("a");
    pass(2s);
    pass(2s);
    EXPECT_EQ(settings.language, "de");
    // The remote copy has no dictionary, so the local term survives. The conflicting push is not
    // repeated, even after another 2 seconds; r7 is used when the next change comes.
    EXPECT_EQ(settings.dictionary.terms, QStringList{"a"});
    EXPECT_EQ(count(push), 1);

    addTerm("b");
    pass(2s);
    EXPECT_EQ(last(push).json()["baseUpdatedAt"], "r7");
}

// After a failed pull the next change pulls again rather than overwriting a copy it has not seen.
// The refresh gets the 503, the change to a gets the malformed copy and the change to b gets r3.
// The version 2 copy is not imported, so the local terms stay, but its revision is the base for c.
TEST_F(Sync, NothingIsPushedUntilAPullHasSucceeded) {
    const Json malformed{{"version", 1}, {"dictionary", {{"terms", 5}}}};
    peer.onEach(pull, {errorReply(503, "down"), jsonReply(record(malformed, "r1")),
                       jsonReply(record({{"version", 2}}, "r3"))});
    await(account.refreshAccount());
    for (const char* term : {"a", "b"}) {
        addTerm(term);
        pass(2s);
    }
    EXPECT_THAT(console.lines,
                ElementsAre("[brisko] account sync: down", "[brisko] account sync: TypeError"));
    EXPECT_EQ(count(push), 0);

    addTerm("c");
    pass(2s);
    EXPECT_EQ(last(push).json()["baseUpdatedAt"], "r3");
    EXPECT_EQ(settings.dictionary.terms, (QStringList{"a", "b", "c"}));
}

TEST_F(Sync, AStepQueuedBehindAChangeOfAccountIsDropped) {
    await(account.refreshAccount());
    google->gate.emplace();
    auto signingIn = account.signInWith("google");
    addTerm("a");
    // Moves the clock directly, so that the sync step falls due while the sign-in is still held at
    // the gate.
    clock.advance(2s);
    google->gate->complete();
    await(std::move(signingIn));
    pass(2s);
    // One pull belongs to the refresh and one to the sign-in. The step queued for the earlier
    // account adds neither a pull nor a push.
    EXPECT_EQ(count(pull), 2);
    EXPECT_EQ(count(push), 0);
}

TEST_F(Sync, ADeviceThatWasRemovedElsewhereSignsOut) {
    // The status is the same as for a conflict; the error code decides that this one signs out.
    peer.on(push, errorReply(409, "no_account"));
    await(account.refreshAccount());
    addTerm("a");
    pass(2s);
    EXPECT_TRUE(isSignedOutWithFreshUsage());
}

} // namespace
} // namespace tovrin::test

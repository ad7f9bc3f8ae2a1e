/*
 * Drives the account page as a user would, typing and clicking widgets found by key, and checks
 * both what it then shows and which JSON requests reached the test backend. The fixture registers
 * replies on backend->peer, starts the app, waits for the account state to settle and then shows
 * the page, in that order, because the app already asks for the account while it starts. Google
 * sign-in has its own test double at backend->google, which decides whether it is offered, what it
 * returns and, through a gate, when it finishes.
 */
#include "app/backend/api_exception.h"
#include "app/pages/account_page.h"
#include "app/ui/buttons.h"
#include "app/ui/dialog.h"
#include "app/ui/notice.h"
#include "app/ui/setting_row.h"
#include "tests/pages/shown_page.h"

#include <QInputMethodEvent>

namespace tovrin::test {
namespace {

TEST(AccountErrors, EachRefusalHasItsText) {
    const AppLocalizations& t = lookupAppLocalizations({"en"});
    // The text depends on status and code together. With 422, "expired" means that the emailed
    // code ran out; the same word with 400 gets the general text, as does http_500.
    const std::vector<std::tuple<int, const char*, QString>> cases{
        {422, "bad_identity", "That account could not be linked."},
        {422, "bad_code", "That code is not correct."},
        {422, "expired", "That code expired. Send a new one."},
        {422, "too_many_attempts", "Too many attempts. Try again later."},
        {429, "rate_limited", "Please wait a moment and try again."},
        {400, "invalid_invite", "Check the invite code. Leave it blank for an existing account."},
        {403, "account_required", "Link an account first."},
        {400, "expired", "Couldn’t update your account. Try again."},
        {500, "http_500", "Couldn’t update your account. Try again."},
    };
    for (const auto& [status, code, text] : cases)
        EXPECT_EQ(accountErrorText(BriskoApiException(status, code), t), text) << status << " " << code;
    EXPECT_EQ(providerLabel("apple", t), "Apple");
    EXPECT_EQ(providerLabel("email", t), "Email");
    EXPECT_EQ(providerLabel("github", t), "github");
}

struct GuestAccountPageTest : ShownPageTest {
    void SetUp() override { startUp(); }
};

TEST_F(GuestAccountPageTest, WithoutABackendOnlyTheGuestRowShows) {
    auto* page = show(new AccountPage(controller));
    const auto rows = page->findChildren<SettingRow*>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->titleText()->text(), "Guest · This device only");
    EXPECT_TRUE(page->findChildren<QLineEdit*>().isEmpty());
    EXPECT_TRUE(page->findChildren<PillButton*>().isEmpty());
}

struct AccountPageTest : ShownPageTest {
    AccountPageTest() : ShownPageTest(true) {}

    void SetUp() override {
        // Replies are registered before startUp, since the app sends requests while it starts. A
        // test can register the same route again later, and the newer reply is then the one used.
        backend->peer.on("GET /v1/quota", jsonReply(usageJson()));
        backend->peer.on("POST /v1/account/email/start", jsonReply(Json::object()));
        backend->peer.on("POST /v1/account/email/verify", jsonReply(accountJson()));
        backend->peer.on("POST /v1/account/unlink", jsonReply(Json::object()));
        backend->peer.on("POST /v1/account/delete", jsonReply(Json::object()));
        if (signedIn)
            backend->peer.on("GET /v1/account", jsonReply(accountState));
        startUp();
        AccountController& account = backend->services->accountController();
        // Both halves matter: a guest has no account even before the startup work ends, so without
        // the busy check the page could be built too early.
        ASSERT_TRUE(eventually([&] { return account.account().has_value() == signedIn && !account.busy(); }));
        page = show(new AccountPage(controller));
    }

    AccountController& account() const { return backend->services->accountController(); }
    std::vector<PeerRequest> requests(const QString& route) const { return backend->peer.requests(route); }
    void untilIdle() const {
        ASSERT_TRUE(eventually([&] { return !account().busy(); }));
        settle();
    }
    // Gives an empty string when no notice is found, so a test can compare with "" to say that no
    // error is shown.
    QString errorShown() const {
        auto* notice = find<Notice>("account.error");
        return notice ? notice->text()->text() : QString();
    }
    QString rowTitle(const QString& key) const { return find<SettingRow>(key)->titleText()->text(); }

    QPointer<AccountPage> page;
    // Read in SetUp, so it has to be set before that, in a derived fixture's constructor; a change
    // in the test body comes too late.
    bool signedIn = false;
    Json accountState = accountJson();
};

TEST_F(AccountPageTest, SignsInWithACodeSentByEmail) {
    EXPECT_TRUE(showing("account.guest"));
    EXPECT_FALSE(showing("account.email"));
    type("account.invite.input", "FRIEND");
    click("account.link.email");
    EXPECT_EQ(rowTitle("account.email"), "Email");
    EXPECT_FALSE(showing("account.code.input"));

    // A blank address sends nothing.
    type("account.email.input", "   ");
    click("account.email.send");
    EXPECT_TRUE(requests("POST /v1/account/email/start").empty());
    EXPECT_EQ(errorShown(), "");

    type("account.email.input", "me@example.com ");
    click("account.email.send");
    untilIdle();
    ASSERT_EQ(requests("POST /v1/account/email/start").size(), 1u);
    EXPECT_EQ(requests("POST /v1/account/email/start")[0].json(),
              parseJson(R"({"email":"me@example.com","lang":"en"})"));
    EXPECT_EQ(rowTitle("account.email"), "6-digit code");
    EXPECT_TRUE(showing("account.code.verify"));

    // Return in the address field asks for a new code.
    pressReturn("account.email.input");
    untilIdle();
    EXPECT_EQ(requests("POST /v1/account/email/start").size(), 2u);

    // Only digits, and five of them are not enough.
    type("account.code.input", "12a345");
    EXPECT_EQ(find<QLineEdit>("account.code.input")->text(), "12345");
    click("account.code.verify");
    EXPECT_TRUE(requests("POST /v1/account/email/verify").empty());
    // type adds to what the field holds, so 12345 and 67 would make 1234567; the seventh digit is
    // refused and 123456 remains.
    type("account.code.input", "67");
    EXPECT_EQ(find<QLineEdit>("account.code.input")->text(), "123456");
    pressReturn("account.code.input");
    untilIdle();
    ASSERT_EQ(requests("POST /v1/account/email/verify").size(), 1u);
    EXPECT_EQ(requests("POST /v1/account/email/verify")[0].json(),
              parseJson(R"({"email":"me@example.com","code":"123456","inviteCode":"FRIEND"})"));

    EXPECT_FALSE(showing("account.guest"));
    EXPECT_EQ(rowTitle("account.identity.email"), "Email");
    EXPECT_EQ(find<SettingRow>("account.identity.email")->subtitleText()->text(), "me@example.com");
    EXPECT_EQ(rowTitle("account.device.this"), "Mac");
    EXPECT_EQ(find<SettingRow>("account.device.this")->subtitleText()->text(), "This device");
    EXPECT_FALSE(showing("account.device.this.remove"));
    EXPECT_EQ(rowTitle("account.device.phone"), "iPhone");
    EXPECT_TRUE(showing("account.device.phone.remove"));
    // The invite code served its purpose.
    EXPECT_FALSE(showing("account.invite.input"));
    // The field is no longer shown but still exists, so it is looked up as a child of the page. It
    // must be empty, or the used code would be there again at the next sign-in.
    EXPECT_EQ(page->findChild<QLineEdit*>("account.invite.input")->text(), "");
    screenshot("account-signed-in");

    // Signed out again, a new sign-in starts from the choice of method, with no old code.
    click("account.unlink");
    untilIdle();
    EXPECT_TRUE(showing("account.guest"));
    EXPECT_FALSE(showing("account.email"));
    EXPECT_EQ(page->findChild<QLineEdit*>("account.code.input")->text(), "");
}

TEST_F(AccountPageTest, GoogleIsOfferedOnlyWhenThisBuildCanSignInWithIt) {
    EXPECT_TRUE(showing("account.link.google"));
    backend->google->available = false;
    page = show(new AccountPage(controller));
    EXPECT_EQ(find("account.link.google"), nullptr);
    EXPECT_TRUE(showing("account.link.email"));
}

TEST_F(AccountPageTest, ContinuingWithEmailAgainStartsOver) {
    click("account.link.email");
    type("account.email.input", "me@example.com");
    pressReturn("account.email.input");
    untilIdle();
    EXPECT_TRUE(showing("account.code.input"));
    click("account.link.email");
    EXPECT_FALSE(showing("account.code.input"));
    EXPECT_EQ(rowTitle("account.email"), "Email");
}

TEST_F(AccountPageTest, SaysWhatWentWrongUntilTheNextTry) {
    backend->peer.on("POST /v1/account/email/verify", errorReply(422, "expired"));
    click("account.link.email");
    type("account.email.input", "me@example.com");
    click("account.email.send");
    untilIdle();
    type("account.code.input", "123456");
    click("account.code.verify");
    untilIdle();
    EXPECT_EQ(errorShown(), "That code expired. Send a new one.");
    EXPECT_FALSE(account().account());

    // A failure that is no answer of the backend.
    backend->google->idToken = "";
    click("account.link.google");
    untilIdle();
    EXPECT_EQ(errorShown(), "Couldn’t update your account. Try again.");

    // A cancelled Google sign-in is quiet, and the next try clears the error.
    backend->google->idToken.reset();
    // idToken is now an optional without a value, which stands for the user giving up the Google
    // sign-in. That is no error, so the old notice goes away and nothing replaces it.
    click("account.link.google");
    untilIdle();
    EXPECT_EQ(errorShown(), "");
    // Neither Google try got as far as the backend: both ended before there was a token to link
    // with.
    EXPECT_TRUE(requests("POST /v1/account/link").empty());
}

TEST_F(AccountPageTest, EverythingWaitsWhileAnOperationRunsAndTheFocusComesBack) {
    // While the gate is there the Google sign-in waits for complete(), which keeps the controller
    // busy for as long as the test needs.
    backend->google->gate.emplace();
    backend->peer.on("POST /v1/account/link", jsonReply(accountJson()));
    type("account.invite.input", "FRIEND");
    auto* invite = find<QLineEdit>("account.invite.input");
    QTest::keyClick(invite, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), find("account.link.google"));
    find("account.invite.input")->setFocus();
    QTest::mouseClick(find("account.link.google"), Qt::LeftButton);
    invite->setFocus();
    settle();
    ASSERT_TRUE(account().busy());
    EXPECT_FALSE(invite->isEnabled());
    EXPECT_FALSE(find("account.link.email")->isEnabled());
    QTest::mouseClick(find("account.link.email"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(showing("account.email"));

    backend->google->gate->complete();
    untilIdle();
    EXPECT_EQ(requests("POST /v1/account/link")[0].json(),
              parseJson(R"({"provider":"google","idToken":"google-id-token","inviteCode":"FRIEND"})"));
    EXPECT_TRUE(showing("account.identity.email"));
}

TEST_F(AccountPageTest, LeavingThePageWhileItsOperationRunsIsSafe) {
    backend->google->gate.emplace();
    backend->google->idToken = "";
    click("account.link.google");
    ASSERT_TRUE(account().busy());
    delete page;
    // The controller belongs to the backend's services and not to the page, so it outlives the
    // page and finishes now. What it then reports must not reach the deleted widgets.
    backend->google->gate->complete();
    untilIdle();
    EXPECT_FALSE(account().account());
}

TEST_F(AccountPageTest, TypingAndKoreanCompositionSurviveANotification) {
    click("account.link.email");
    for (const QString key : {"account.invite.input", "account.email.input"}) {
        auto* field = find<QLineEdit>(key);
        field->setFocus();
        QTest::keyClicks(field, "ab");
        // The cursor goes between the two letters so that a notification which rewrote the text
        // would show: setText moves the cursor to the end, and the result would be ab한 instead of
        // a한b.
        field->setCursorPosition(1);
        QInputMethodEvent composing("하", {});
        QApplication::sendEvent(field, &composing);
        // The notification arrives in mid-composition, when 하 is held by the field as preedit text
        // and is not yet part of text(). Changing the field now would break off the composition.
        account().notifyListeners();
        settle();
        EXPECT_TRUE(field->hasFocus()) << key.toStdString();
        QInputMethodEvent committed;
        committed.setCommitString("한");
        QApplication::sendEvent(field, &committed);
        EXPECT_EQ(field->text(), "a한b") << key.toStdString();
    }
}

// GoogleTest constructs the fixture before it calls SetUp, so the flag set here decides which
// account state SetUp prepares.
struct SignedInAccountPageTest : AccountPageTest {
    SignedInAccountPageTest() { signedIn = true; }
};

TEST_F(SignedInAccountPageTest, RemovesAnotherDeviceAndUnlinksThisOne) {
    click("account.device.phone.remove");
    untilIdle();
    EXPECT_EQ(requests("POST /v1/account/unlink").back().json(), parseJson(R"({"deviceId":"phone"})"));
    // The reply to unlink is an empty object and the account route would still list the phone, so
    // the row goes because the app itself takes the removed device off its list.
    EXPECT_FALSE(showing("account.device.phone"));
    EXPECT_TRUE(showing("account.device.this"));

    click("account.unlink");
    untilIdle();
    EXPECT_EQ(requests("POST /v1/account/unlink").back().json(), Json::object());
    EXPECT_FALSE(account().account());
    EXPECT_TRUE(showing("account.guest"));
    EXPECT_FALSE(showing("account.unlink"));
}

TEST_F(SignedInAccountPageTest, DeletesTheAccountOnlyWhenConfirmed) {
    click("account.delete");
    ASSERT_TRUE(showing("account.delete.dialog"));
    click("account.delete.cancel");
    EXPECT_FALSE(showing("account.delete.dialog"));
    click("account.delete");
    // A click on the dimmed window around the card dismisses it.
    QTest::mouseClick(window->findChild<ModalDialog*>(), Qt::LeftButton, {}, QPoint(2, 2));
    settle();
    EXPECT_FALSE(showing("account.delete.dialog"));
    EXPECT_TRUE(requests("POST /v1/account/delete").empty());

    click("account.delete");
    EXPECT_EQ(find<PillButton>("account.delete.confirm")->text(), "Delete");
    click("account.delete.confirm");
    untilIdle();
    EXPECT_EQ(requests("POST /v1/account/delete").size(), 1u);
    EXPECT_TRUE(showing("account.guest"));
}

struct UnusualAccountPageTest : AccountPageTest {
    UnusualAccountPageTest() {
        signedIn = true;
        // A reference to the member, changed here before SetUp turns it into the reply. The second
        // identity has no email and the second device no "current", so the page has to cope with
        // either being absent.
        Json& state = accountState;
        state["account"]["identities"] = parseJson(
            R"([{"provider": "apple", "email": "a@privaterelay.example"}, {"provider": "<b>corp</b>"}])");
        state["devices"] = parseJson(R"([{"id": "this", "platform": "macos", "current": true},
            {"id": "tv", "platform": "<i>smart fridge</i> with a very long name that goes on and on and on"}])");
    }
};

TEST_F(UnusualAccountPageTest, ShowsUnknownProvidersAndPlatformsAsTheyAre) {
    EXPECT_EQ(rowTitle("account.identity.apple"), "Apple");
    EXPECT_EQ(rowTitle("account.identity.<b>corp</b>"), "<b>corp</b>");
    // Qt's automatic text format could take this string for rich text and hide its tags.
    EXPECT_EQ(find<SettingRow>("account.identity.<b>corp</b>")->titleText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(find<SettingRow>("account.identity.apple")->findChild<IconView*>()->sizeHint(), QSize(18, 18));
    EXPECT_TRUE(rowTitle("account.device.tv").startsWith("<i>smart fridge</i>"));
    EXPECT_TRUE(showing("account.device.tv.remove"));
    // A long platform name must give way to the button: the button's right edge may not pass the
    // row's width, or it would be cut off.
    EXPECT_LE(find("account.device.tv.remove")->geometry().right(), find("account.device.tv")->width());
    screenshot("account-unusual");
}

} // namespace
} // namespace tovrin::test

/*
 * Drives the page that packs settings, the dictionary and, on request, the OpenAI key into a link
 * shown as a QR. A test writes settings, starts the controller, opens the page and clicks its
 * controls, then compares the page's payload and link with what is on screen. Two helpers go the
 * way of the phone: one reads the QR from a picture, the other unpacks the link back into JSON.
 * Time comes from a clock that the tests advance, and a gate on the keychain holds a key read
 * open, so expiry and late answers happen at chosen moments.
 */
#include "app/pages/phone_page.h"

#include "app/ui/text.h"
#include "app/ui/toast.h"
#include "app/ui/toggle_switch.h"
#include "tests/pages/shown_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <zlib.h>

namespace tovrin::test {
namespace {

/// The payload of a link, unpacked as the phone app does.
Json unpackLink(const QString& link) {
    // The pattern is anchored at both ends, so anything before or after the link fails. The data
    // may hold only the URL-safe Base64 alphabet, without the = padding.
    const auto match = QRegularExpression(R"(\Atovrin://import\?v=1&d=([\w-]+)\z)").match(link);
    // Not an ASSERT, because those return without a value and don't compile in a function that
    // returns one.
    EXPECT_TRUE(match.hasMatch()) << link.toStdString();
    const QByteArray packed =
        QByteArray::fromBase64(match.captured(1).toLatin1(), QByteArray::Base64UrlEncoding);
    QByteArray payload(16384, 0);
    // Goes in as the room in the buffer and comes out as the length unpacked. A payload over 16384
    // bytes makes uncompress report an error instead of Z_OK.
    uLongf size = payload.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(payload.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    // Cuts off the unused zeros at the end of the buffer, which aren't JSON.
    return parseJson(payload.left(static_cast<qsizetype>(size)));
}

/// What a phone's camera reads from the picture.
QString decodeQr(const QImage& image) {
    const QString path = scratchPath("qr.png");
    EXPECT_TRUE(image.save(path));
    QProcess zbar;
    // Needs the zbarimg program on the PATH. With --raw it prints the bare content without the
    // name of the code type in front, and the line break it adds is trimmed below.
    zbar.start("zbarimg", {"--raw", "-q", path});
    EXPECT_TRUE(zbar.waitForFinished(30000));
    EXPECT_EQ(zbar.exitCode(), 0) << zbar.readAllStandardError().toStdString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

struct PhonePageTest : ShownPageTest {
    // The settings have to be on disk before start-up, which is when the controller loads them.
    void startWith(const Json& settings) {
        writeSettings(settings);
        startUp();
    }

    void storeKey(const QString& key = "sk-test-0123456789") {
        await(controller.saveOpenAiKey(key));
        settle();
    }

    // Keeps the new page in the fixture for the checks. The callback counts how often the page
    // asks to go back.
    PhonePage* openPage(LanguageOption language = {AppLanguage::en},
                        const AppPalette& palette = darkPalette) {
        return page = open(
                   [this](QWidget* parent) {
                       return new PhonePage(
                           controller, [this] { ++backs; }, parent);
                   },
                   language, palette);
    }

    QString hint() const { return find<QLabel>("sync.hint")->text(); }

    PhonePage* page = nullptr;
    int backs = 0;
};

TEST_F(PhonePageTest, TheQrOnScreenCarriesThePayload) {
    // Hangul and markup among the terms show that packing, drawing and reading the QR change no
    // character.
    startWith(
        {{"aiConsent", "granted"},
         {"language", "de"},
         {"translateTo", "en"},
         {"dictionary",
          {{"terms", {"Tovrin", "김민지", "<b>Kubernetes</b>"}}, {"replacements", {{"깃헙", "GitHub"}}}}}});
    // The blanks around the key are gone in the payload below.
    storeKey(" sk-proj-abcdefghijklmnopqrstuvwxyz ");
    openPage();
    EXPECT_TRUE(showing("sync.qr.hidden"));
    EXPECT_FALSE(showing("sync.qr"));

    click("sync.includeKey.switch");
    click("sync.show");
    ASSERT_TRUE(page->shownLink());
    EXPECT_TRUE(showing("sync.qr"));
    EXPECT_TRUE(showing("sync.keyWarning"));
    screenshot("phone-shown-key");

    // Grabs the widget as drawn, so the test covers the size and contrast of the picture as well
    // as the link behind it.
    const QString read = decodeQr(find("sync.qr")->grab().toImage());
    EXPECT_EQ(read, *page->shownLink());
    const Json payload = unpackLink(read);
    EXPECT_EQ(payload, page->payload()->toJson());
    EXPECT_EQ(payload["openaiKey"], "sk-proj-abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(payload["settings"]["language"], "de");
    EXPECT_EQ(payload["settings"]["translateTo"], "en");
    EXPECT_EQ(payload["dictionary"]["terms"], Json({"Tovrin", "김민지", "<b>Kubernetes</b>"}));
    // Ten minutes after the current time, as whole seconds since the epoch. The clock stands still
    // between advances, so the match can be exact.
    EXPECT_EQ(
        payload["exp"],
        std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch() + 600s).count());
}

TEST_F(PhonePageTest, WithoutAStoredKeyThereIsNoSwitchAndNoKey) {
    startWith({{"aiConsent", "granted"}});
    openPage();
    EXPECT_FALSE(showing("sync.includeKey"));
    EXPECT_EQ(hint(), "The QR only shows when you ask. It expires in 10 minutes.");
    screenshot("phone-empty");
    click("sync.show");
    ASSERT_TRUE(page->shownLink());
    EXPECT_FALSE(unpackLink(*page->shownLink()).contains("openaiKey"));
    EXPECT_FALSE(showing("sync.keyWarning"));
    EXPECT_FALSE(showing("sync.hint"));
}

TEST_F(PhonePageTest, WithoutConsentTheKeyStaysBehind) {
    startWith({{"aiConsent", "declined"}});
    storeKey();
    openPage();
    click("sync.includeKey.switch");
    click("sync.show");
    ASSERT_TRUE(page->shownLink());
    // The switch is on and a key is stored, yet without consent the link is made without the key,
    // and no warning shows.
    EXPECT_FALSE(page->payload()->openaiKey);
    EXPECT_FALSE(showing("sync.keyWarning"));
}

TEST_F(PhonePageTest, TheSwitchReplacesAShownLinkAndOnlyFlipsOtherwise) {
    startWith({{"aiConsent", "granted"}});
    storeKey();
    openPage();
    click("sync.includeKey.switch");
    // With no link on screen the switch just changes its own value and makes no payload.
    EXPECT_FALSE(page->payload());
    EXPECT_TRUE(find<ToggleSwitch>("sync.includeKey.switch")->value());

    click("sync.show");
    ASSERT_TRUE(page->payload());
    EXPECT_TRUE(page->payload()->openaiKey);
    const QString withKey = *page->shownLink();
    // With a link on screen the same click makes a new one at once, here without the key.
    // Otherwise the QR would still carry a key that the switch says is left out.
    click("sync.includeKey.switch");
    ASSERT_TRUE(page->payload());
    EXPECT_FALSE(page->payload()->openaiKey);
    EXPECT_NE(*page->shownLink(), withKey);
    EXPECT_FALSE(showing("sync.keyWarning"));
}

TEST_F(PhonePageTest, ALateKeyReadLosesToTheSwitchAndToLeaving) {
    startWith({{"aiConsent", "granted"}});
    storeKey();
    openPage();
    click("sync.includeKey.switch");
    // Holds the key read open, so the request from sync.show is still waiting when the switch is
    // turned off. The answer then arrives for a request that no longer counts.
    const SharedResult<> gate;
    keychain.readGate = gate;
    click("sync.show");
    click("sync.includeKey.switch");
    gate.complete();
    settle();
    EXPECT_FALSE(page->payload()) << "the switch made the request stale";
    EXPECT_FALSE(find<ToggleSwitch>("sync.includeKey.switch")->value());

    const SharedResult<> second;
    keychain.readGate = second;
    click("sync.includeKey.switch");
    click("sync.show");
    // Destroys the window, and the page with it, while the second read is pending. The late answer
    // must not touch the page. No check follows: the test passes if completing the gate does no
    // harm.
    window.reset();
    second.complete();
    settle();
}

TEST_F(PhonePageTest, TheCountdownRunsOutIntoTheExpiredHint) {
    startWith({});
    openPage();
    click("sync.show");
    EXPECT_EQ(find<QLabel>("sync.expires")->text(), "Expires in 10:00");
    clock.advance(55s);
    // 600 - 55 leaves 545 seconds, which is 9 minutes and 5 seconds.
    EXPECT_EQ(find<QLabel>("sync.expires")->text(), "Expires in 9:05");
    // 55 + 545 is exactly 600, so the link is already expired at the limit itself, not a moment
    // after it.
    clock.advance(545s);
    EXPECT_FALSE(page->payload());
    EXPECT_TRUE(page->expired());
    EXPECT_TRUE(showing("sync.qr.hidden"));
    EXPECT_EQ(hint(), "This QR has expired. Make a new one.");
    EXPECT_FALSE(clock.untilNextTimer()) << "the countdown stopped";

    click("sync.show");
    EXPECT_TRUE(page->shownLink());
    click("sync.hide");
    EXPECT_FALSE(page->payload());
    // Hiding by hand brings back the normal hint, while running out shows the expired one.
    EXPECT_EQ(hint(), "The QR only shows when you ask. It expires in 10 minutes.");
    EXPECT_FALSE(clock.untilNextTimer());
}

TEST(RemainingText, MinutesAndTwoDigitSeconds) {
    const TimePoint now{1'800'000'000s};
    // Parts of a second are cut off, so 59'999 ms reads 0:59 and not 1:00. A time already past
    // reads 0:00 instead of going negative.
    for (const auto& [left, text] : std::vector<std::pair<Duration, QString>>{
             {545s, "9:05"}, {65s, "1:05"}, {600s, "10:00"}, {59'999ms, "0:59"}, {0s, "0:00"}, {-5s, "0:00"}})
        EXPECT_EQ(remainingText(now + left, now), text) << text.toStdString();
}

TEST_F(PhonePageTest, RemovingTheKeyHidesAKeyCarryingLinkAndStopsItsCopy) {
    startWith({{"aiConsent", "granted"}});
    storeKey();
    openPage();
    click("sync.includeKey.switch");
    click("sync.show");
    ASSERT_TRUE(page->payload()->openaiKey);
    // A known text, so that the check after the click can't pass on what an earlier test left in
    // the clipboard.
    QGuiApplication::clipboard()->setText("before");

    click("sync.copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *page->shownLink());
    ASSERT_TRUE(currentToast());
    EXPECT_EQ(currentToast()->message()->text(),
              "Link copied. Send it to your phone with AirDrop or a note, then open it.");

    QGuiApplication::clipboard()->setText("before");
    await(controller.removeOpenAiKey());
    settle();
    // The payload still holds the key, but shownLink is empty once the key is removed, and the QR
    // and the copy button go with it.
    EXPECT_FALSE(page->shownLink());
    EXPECT_TRUE(page->payload()) << "kept, but not shown";
    EXPECT_TRUE(showing("sync.qr.hidden"));
    EXPECT_FALSE(showing("sync.copy"));
    EXPECT_FALSE(showing("sync.includeKey"));
    EXPECT_FALSE(showing("sync.keyWarning"));
}

TEST_F(PhonePageTest, ADictionaryTooLongIsLeftOutWithANotice) {
    Json terms = Json::array();
    // The terms are 23 to 25 characters long, from term-0 to term-199, about 4900 characters
    // together. That is too much for the link, so it is made without the dictionary and the page
    // says so.
    for (int i = 0; i < 200; ++i)
        terms.push_back(QString("term-%1-with-some-length").arg(i));
    startWith({{"dictionary", {{"terms", terms}}}});
    openPage();
    click("sync.show");
    ASSERT_TRUE(page->payload());
    EXPECT_TRUE(page->payload()->dictionaryDropped);
    EXPECT_TRUE(showing("sync.dictDropped"));
}

TEST_F(PhonePageTest, BackGoesBack) {
    startWith({});
    openPage();
    click("sync.back");
    EXPECT_EQ(backs, 1);
}

TEST_F(PhonePageTest, FitsTheSmallestWindowInEveryLanguageAndPalette) {
    Json terms = Json::array();
    for (int i = 0; i < 200; ++i)
        terms.push_back(QString("term-%1-with-some-length").arg(i));
    // The long dictionary and the stored key bring up the notice and the key switch, so the layout
    // is tested with more on the page than a plain start would give.
    startWith({{"aiConsent", "granted"}, {"dictionary", {{"terms", terms}}}});
    storeKey();
    for (const auto& [name, language, palette] : looks()) {
        openPage(language, *palette);
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        screenshot("phone-empty-" + name);
        click("sync.includeKey.switch");
        click("sync.show");
        ASSERT_TRUE(page->shownLink());
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        screenshot("phone-filled-" + name);
    }
}

} // namespace
} // namespace tovrin::test

// Dictations that a language model polishes or that rewrite a selection, with the user's own key.
#include "app/platform/secure_store.h"
#include "tests/e2e/dictating.h"
#include "tests/support/cloud_peer.h"

namespace tovrin::test {
namespace {

// Consented stores this key and requestText() looks for it in the authorization header, so both
// have to use the same constant.
constexpr auto personalKey = "sk-e2e-personal-key";

/// Agreed to AI processing, with an OpenAI key in the keyring.
struct Consented {
    // Waits for the keyring, so settings and key are both in place on return. A Tovrin constructed
    // afterwards finds them.
    Consented() {
        writeSettings({{"aiConsent", "granted"}});
        await(writeApiKey(keys, ApiProvider::openai, personalKey));
    }
    // An exception that left a destructor would end the whole test program, so a failed deletion
    // is turned into an ordinary test failure.
    ~Consented() {
        try {
            await(deleteApiKey(keys, ApiProvider::openai));
        } catch (...) {
            ADD_FAILURE() << "the key was left in the keyring";
        }
    }
    Q_DISABLE_COPY_MOVE(Consented)

    const SecureStore keys;
};

// The order of the members matters: consent, key and peer exist before Tovrin starts with the
// peer's address. Destruction runs backwards, so Tovrin is gone before the peer closes and the key
// is deleted.
struct WithConsentAndKey : testing::Test {
    /// The one request the model got, which carried the key.
    QString requestText() const {
        const auto requests = peer.requests(chatRoute);
        EXPECT_EQ(requests.size(), 1);
        // The expectation above does not stop the function, and front() of an empty list would be
        // undefined.
        if (requests.empty())
            return {};
        EXPECT_EQ(requests.front().headers.at("authorization"), QString("Bearer ") + personalKey);
        return QString::fromUtf8(requests.front().body);
    }

    Consented user;
    HttpPeer peer;
    Tovrin tovrin{{{"TOVRIN_OPENAI_BASE_URL", peer.url("/openai/v1")}}};
    Person person;
};

TEST_F(WithConsentAndKey, ADictationLandsPolished) {
    // Set before the dictation, so that the answer is ready when the request comes.
    peer.on(chatRoute, chatReply("Go forward 10 meters."));
    ASSERT_TRUE(tovrin.isReady());
    TargetProgram target(TargetKind::gtk);
    ASSERT_TRUE(person.seesField(""));

    const Dictated times = person.dictate(tovrin, target, "Go forward 10 meters.");
    EXPECT_EQ(target.text(), "Go forward 10 meters.");
    report("polished", times, tovrin);
    // The reply is fixed and would land whatever was sent; only this shows that the spoken words
    // reached the model.
    EXPECT_THAT(wordsOf(requestText()).toStdString(), testing::HasSubstr(spokenWords.toStdString()));

    ASSERT_TRUE(eventually([] { return historyItems().size() == 1; }));
    EXPECT_EQ(wordsOf(requiredText(historyItems().at(0).at("raw"))), spokenWords);
    EXPECT_EQ(historyItems().at(0).at("out"), "Go forward 10 meters.");
    EXPECT_THAT(recordingsLeft(), testing::IsEmpty());
}

TEST_F(WithConsentAndKey, TheSpokenInstructionRewritesTheSelection) {
    // The reply replaces the selection alone. "Step one: " and " and wait." have to survive from
    // the field itself.
    peer.on(chatRoute, chatReply("walk straight ahead for ten meters"));
    ASSERT_TRUE(tovrin.isReady());
    TargetProgram target(TargetKind::gtk);
    // Text before the selection, the selection, and the text after it.
    target.setText("Step one: ", "turn left at the door", " and wait.");
    ASSERT_TRUE(person.seesField("Step one: turn left at the door and wait.", "turn left at the door"));

    const Dictated times =
        person.dictate(tovrin, target, "Step one: walk straight ahead for ten meters and wait.");
    EXPECT_EQ(target.text(), "Step one: walk straight ahead for ten meters and wait.");
    report("rewritten", times, tovrin);
    // One request must carry both the spoken instruction and the text it applies to.
    const QString asked = wordsOf(requestText());
    EXPECT_THAT(asked.toStdString(), testing::HasSubstr(spokenWords.toStdString()));
    EXPECT_THAT(asked.toStdString(), testing::HasSubstr("turn left at the door"));
    EXPECT_THAT(recordingsLeft(), testing::IsEmpty());
}

} // namespace
} // namespace tovrin::test

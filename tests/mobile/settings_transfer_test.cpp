/*
 * Turns Settings into an import link and reads the link back, to pin down what a phone receives.
 * SettingsTransfer::fromSettings picks the values and toLink packs them; unpack reverses that
 * through the URL, base64url and zlib, and payloadWith also parses the JSON. The time is fixed,
 * but the nonce is new for each transfer, so expected texts take it from the transfer itself.
 */
#include "app/mobile/settings_transfer.h"

#include "tests/support/support.h"

#include <zlib.h>

#include <random>

namespace tovrin::test {
namespace {

// The 999 ms show that the expiry drops the fraction: 1800000000 + 600 gives 1800000600, where
// rounding up would end in 601.
constexpr TimePoint now{1'800'000'000s + 999ms};

/// Reads a link as the phone does.
QByteArray unpack(const QString& link) {
    // The data group admits no "=", so a padded link fails to match and leaves nothing to unpack.
    const auto match = QRegularExpression(R"(\Atovrin://import\?v=1&d=([\w-]+)\z)").match(link);
    const QByteArray packed =
        QByteArray::fromBase64(match.captured(1).toLatin1(), QByteArray::Base64UrlEncoding);
    EXPECT_TRUE(packed.startsWith("\x78\xda")) << "a 32 KiB window and the best compression";
    QByteArray payload(8192, 0);
    // Goes in as the room in the buffer and comes out as the unpacked length; a payload over 8192
    // bytes fails the Z_OK check.
    uLongf size = payload.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(payload.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    return payload.left(static_cast<qsizetype>(size));
}

Json payloadWith(const Dictionary& dictionary, const std::optional<QString>& key = {}) {
    return parseJson(unpack(SettingsTransfer::fromSettings({.dictionary = dictionary}, now, key).toLink()));
}

TEST(SettingsTransfer, CarriesTheChosenSettingsAndNothingElse) {
    Settings settings;
    settings.engine.refine = RefineEngineId::noop;
    settings.engine.voiceGender = VoiceGender::male;
    settings.engine.callVoice = "cedar";
    settings.translateTo = "ja";
    settings.whisperMode = true;
    // The replacements stand out of alphabetical order and must stay so. The third list must not
    // appear in the link.
    settings.dictionary = {{"GitHub"}, {{"하", "z"}, {"가", "a"}}, {{"깃허브", "GitHub"}}};

    const auto transfer = SettingsTransfer::fromSettings(settings, now, " sk-key\n");
    // Comparing the whole text also catches an extra member or a changed order.
    EXPECT_EQ(QString::fromUtf8(unpack(transfer.toLink())),
              R"({"exp":1800000600,"nonce":")" + transfer.nonce +
                  R"(","openaiKey":"sk-key","settings":{"appLanguage":"system","language":"ko",)"
                  R"("whisperMode":true,"translateTo":"ja","refine":false,"voiceGender":"male",)"
                  R"("callVoice":"cedar","soundEffects":true},)"
                  R"("dictionary":{"terms":["GitHub"],"replacements":{"하":"z","가":"a"}}})");
}

TEST(SettingsTransfer, LeavesOutWhatIsEmpty) {
    // A key of blanks counts as none, while an unset translateTo is still sent, as null.
    const auto transfer = SettingsTransfer::fromSettings({}, now, "  ");
    EXPECT_EQ(QString::fromUtf8(unpack(transfer.toLink())),
              R"({"exp":1800000600,"nonce":")" + transfer.nonce +
                  R"(","settings":{"appLanguage":"system","language":"ko","whisperMode":false,)"
                  R"("translateTo":null,"refine":true,"voiceGender":"female","callVoice":"",)"
                  R"("soundEffects":true}})");
    EXPECT_EQ(encodeJson(payloadWith({.terms = {"a"}})["dictionary"]), R"({"terms":["a"]})");
    EXPECT_EQ(encodeJson(payloadWith({.replacements = {{"a", "b"}}})["dictionary"]),
              R"({"replacements":{"a":"b"}})");
}

TEST(SettingsTransfer, HasANewNonceEachTime) {
    const QString nonce = SettingsTransfer::fromSettings({}, now, {}).nonce;
    EXPECT_THAT(nonce.toStdString(), testing::MatchesRegex("[A-Za-z0-9_-]{12}"));
    EXPECT_NE(nonce, SettingsTransfer::fromSettings({}, now, {}).nonce);
}

TEST(SettingsTransfer, DropsADictionaryThatDoesNotFit) {
    // With the 32 bytes of JSON around it, this term makes 2048.
    const QString longest = QString("가").repeated(672);
    EXPECT_TRUE(payloadWith({.terms = {longest}}).contains("dictionary"));

    // The fixed seed gives the same key on each run. Random base 36 digits pack badly, so the link
    // stays long even with a dictionary of one letter.
    std::mt19937 random(1);
    QString incompressibleKey;
    while (incompressibleKey.size() < 2000)
        incompressibleKey += QString::number(random(), 36);

    for (const Json& payload :
         {payloadWith({.terms = {longest + "x"}}), payloadWith({.terms = {"a"}}, incompressibleKey)}) {
        EXPECT_FALSE(payload.contains("dictionary"));
        EXPECT_EQ(member(payload, "dictionaryDropped"), true);
    }
    // Without a dictionary nothing was dropped, so the flag is absent, and the long key itself is
    // never cut.
    const Json withoutDictionary = payloadWith({}, incompressibleKey);
    EXPECT_EQ(asText(member(withoutDictionary, "openaiKey")), incompressibleKey);
    EXPECT_FALSE(withoutDictionary.contains("dictionaryDropped"));
}

} // namespace
} // namespace tovrin::test

/*
 * Packs a choice of settings, an optional key and the dictionary into one link: JSON, compressed
 * with zlib, then written as base64url text. The expiry and the nonce are fixed first, and then a
 * trial link is encoded to see whether the dictionary fits. If it doesn't, the whole dictionary is
 * left out and a flag in the payload says so.
 */
#include "app/mobile/settings_transfer.h"

#include "toolkit/text.h"

#include <QRandomGenerator>

namespace tovrin {
namespace {

constexpr Duration validity = 600s;
constexpr qsizetype nonceBytes = 9;
constexpr qsizetype maxDictionaryBytes = 2048;
constexpr qsizetype maxLinkLength = 1400;

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Nine random bytes make exactly 12 base64url characters, so there is no padding to leave out.
QString newNonce() {
    QByteArray bytes(nonceBytes, 0);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return base64Url(bytes);
}

QByteArray zlibCompressed(const QByteArray& bytes) {
    // Qt puts the original length in front of the zlib stream.
    return qCompress(bytes, 9).sliced(sizeof(quint32));
}

// The 2048 bytes limit the dictionary's own JSON before compression, the 1400 characters the whole
// link after it. A repetitive dictionary can compress well enough for the second and still fail
// the first.
bool dictionaryFits(const SettingsTransfer& transfer) {
    const Json dictionary = {{"terms", transfer.terms}, {"replacements", transfer.replacements.toJson()}};
    return encodeJson(dictionary).size() <= maxDictionaryBytes && transfer.toLink().size() <= maxLinkLength;
}

} // namespace

SettingsTransfer SettingsTransfer::fromSettings(const Settings& settings, TimePoint now,
                                                const std::optional<QString>& openaiKey) {
    const Json carried = {
        {"appLanguage", settings.appLanguage},
        {"language", settings.language},
        {"whisperMode", settings.whisperMode},
        {"translateTo", settings.translateTo},
        {"refine", settings.engine.refine != RefineEngineId::noop},
        {"voiceGender", nameOf(settings.engine.voiceGender)},
        {"callVoice", settings.engine.callVoice.value_or(QString())},
        {"soundEffects", settings.soundEffects},
    };
    return build(now, openaiKey, carried, settings.dictionary.terms, settings.dictionary.replacements);
}

SettingsTransfer SettingsTransfer::build(TimePoint now, const std::optional<QString>& openaiKey,
                                         const Json& settings, const QStringList& terms,
                                         const TextMap& replacements) {
    SettingsTransfer transfer{now + validity, newNonce(), trimmedOrNone(openaiKey),
                              settings,       terms,      replacements};
    const bool hasDictionary = !terms.isEmpty() || !replacements.empty();
    if (hasDictionary && !dictionaryFits(transfer)) {
        // Terms and replacements go together, never a part of them. The flag lets the receiver
        // tell a dropped dictionary from an empty one.
        transfer.terms = {};
        transfer.replacements = {};
        transfer.dictionaryDropped = true;
    }
    return transfer;
}

Json SettingsTransfer::toJson() const {
    // Rounded down, so the written expiry is never later than expiresAt: 100.9 s becomes 100.
    Json payload = {
        {"exp", std::chrono::floor<std::chrono::seconds>(expiresAt).time_since_epoch().count()},
        {"nonce", nonce},
    };
    putIfSet(payload, "openaiKey", openaiKey);
    payload["settings"] = settings;
    // Writing through "dictionary" creates it, so the key is absent when both parts are empty.
    if (!terms.isEmpty())
        payload["dictionary"]["terms"] = terms;
    if (!replacements.empty())
        payload["dictionary"]["replacements"] = replacements.toJson();
    putUnless(payload, "dictionaryDropped", dictionaryDropped, false);
    return payload;
}

QString SettingsTransfer::toLink() const {
    return "tovrin://import?v=1&d=" + base64Url(zlibCompressed(encodeJson(toJson())));
}

} // namespace tovrin

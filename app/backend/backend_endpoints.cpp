// What each of the backend's endpoints is sent, and what is taken from its reply.
#include "app/backend/backend_client.h"

namespace tovrin {
namespace {

// A reply without a text gives an empty string instead of an error.
QString replyText(const Json& reply) {
    return typedText(member(reply, "text")).value_or("");
}

} // namespace

Task<UsageStatus> BackendClient::fetchUsage() {
    applyUsageStatus(co_await get("/v1/quota"));
    // Set by now: checkResponse() returns only objects, and applyUsageStatus() either stores an
    // object or throws.
    co_return usageStatus_.value();
}

// Translate and tone are sent only when they are set, while the context is part of the body in any
// case.
Task<QString> BackendClient::refine(Json context, QString raw, RefineOptions options) {
    Json body{{"raw", raw}, {"mode", options.mode}};
    putIfSet(body, "translate", options.translate);
    putIfSet(body, "tone", options.tone);
    body["context"] = std::move(context);
    putUnless(body, "dictionary", options.dictionary, Json());

    const Json reply = co_await post("/v1/refine", body);
    // A full quota replaces the whole status. Only without one is the shared allowance merged into
    // the status already known.
    if (const Json& quota = member(reply, "quota"); quota.is_object())
        applyUsageStatus(quota);
    else
        mergeSharedAllowance(member(reply, "sharedAi"));
    co_return replyText(reply);
}

Task<QString> BackendClient::transcribe(QString audioPath, QString language, std::optional<QString> prompt) {
    const SpeechUpload speech = co_await prepareSpeechUpload(audioPath, language, prompt);
    // The references stay valid for a repeated attempt, because this coroutine waits for send() to
    // end. The form sets its own content type, so headers() is told to leave out the JSON one.
    const auto upload = [&](const QString& bearer) {
        return speech.form.toRequest(uri("/v1/transcribe"), headers(bearer, Content::other));
    };
    const Json reply = co_await send(upload, speech.timeout);
    // The reply brings only the dictation allowance, so the rest of the known status is kept.
    mergeAllowance("dictation", member(reply, "dictation"));
    co_return replyText(reply).trimmed();
}

Task<Json> BackendClient::fetchRefinePromptPack(const std::optional<QString>& cachedVersion) {
    QString path = "/v1/prompts/refine";
    // The version is percent-encoded so that characters such as "&" or "#" in it cannot cut the
    // query short.
    if (cachedVersion)
        path += "?v=" + QString::fromLatin1(QUrl::toPercentEncoding(*cachedVersion));
    return get(path);
}

Task<std::optional<RefineKit>> BackendClient::fetchRefineKit(std::optional<QString> cachedVersion) {
    try {
        const Json reply = co_await fetchRefinePromptPack(cachedVersion);
        // A kit that parseRefineKit() turns down also gives none, so the caller can't tell it from
        // an unchanged one and keeps what it has.
        co_return isTrue(member(reply, "unchanged")) ? std::nullopt : parseRefineKit(member(reply, "kit"));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

Task<> BackendClient::reportLiveEnd(QString sessionId, std::int64_t usedSec) {
    const Json reply = co_await post("/v1/live/end", {{"sessionId", sessionId}, {"usedSec", usedSec}});
    // Each merge applies the status by itself, so onUsage may be called twice for one reply.
    mergeCallAllowance(member(reply, "call"));
    mergeSharedAllowance(member(reply, "sharedAi"));
}

Task<AccountState> BackendClient::fetchAccount() {
    co_return parseAccountResponse(co_await get("/v1/account"));
}

Task<AccountState> BackendClient::postAccount(QString suffix, Json body) {
    co_return parseAccountResponse(co_await post("/v1/account" + suffix, body));
}

AccountState BackendClient::parseAccountResponse(const Json& reply) {
    // Applied first, so the usage is kept even if the account part turns out to be malformed.
    applyUsageStatus(member(reply, "quota"));
    return AccountState::fromJson(reply);
}

Task<SettingsSyncRecord> BackendClient::getSettingsSync() {
    co_return SettingsSyncRecord::fromJson(co_await get("/v1/account/sync"));
}

Task<SettingsSyncRecord> BackendClient::putSettingsSync(std::optional<QString> baseUpdatedAt, Json blob) {
    // The baseUpdatedAt key is in the body even when no value was given.
    const Json body{{"blob", std::move(blob)}, {"baseUpdatedAt", baseUpdatedAt}};
    co_return SettingsSyncRecord::fromJson(co_await sendJson("PUT", "/v1/account/sync", body));
}

} // namespace tovrin

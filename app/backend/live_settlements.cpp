/*
 * Works through the call ends stored for this device and reports each one to the backend. flush()
 * runs one flushAll() at a time, which first moves pendingEnds into the keychain and then settles
 * the stored sessions one after another. An end is removed only after its report, so a failure
 * leaves it for a later flush. Changes to a stored item read, alter and write it, and therefore
 * run through locked(); inFlight_ keeps clients of the same process from reporting a session at
 * the same time.
 */
#include "app/backend/live_settlements.h"

#include "toolkit/console.h"

#include <algorithm>

namespace tovrin {

LiveSettlements& LiveSettlements::of(BackendClient& backend) {
    if (!backend.settlements_)
        backend.settlements_ = std::make_unique<LiveSettlements>(backend);
    return *backend.settlements_;
}

Task<> LiveSettlements::flush() {
    if (!runningFlush_ || runningFlush_->isSettled())
        runningFlush_.emplace(flushAll());
    return runningFlush_->task();
}

// The parts are encoded as a JSON array, so their borders stay clear, and then as Base64 to give a
// plain key.
QString LiveSettlements::storageKey(const QString& deviceId) const {
    const Json scope = Json::array({backend_.baseUrl(), BackendClient::platform, deviceId});
    return "brisko.live.pending." +
           QString::fromLatin1(encodeJson(scope).toBase64(QByteArray::Base64UrlEncoding));
}

Task<> LiveSettlements::flushAll() {
    try {
        // Read directly, since deviceId() would create an id where none exists. Without one there
        // is no key to look under.
        const auto deviceId = co_await backend_.secureStore().read(BackendClient::deviceIdKey);
        if (!deviceId)
            co_return;
        const QString key = storageKey(*deviceId);
        if (pendingEnds.contains(key))
            co_await locked([&] { return persistPending(key); });
        const Json ends = co_await readStored(key);
        for (const auto& end : ends.items())
            co_await settleOnce(key, *deviceId, QString::fromStdString(end.key()));
    } catch (const std::exception& error) {
        printLine("Could not read live settlements: " + errorTypeName(error));
    }
}

// The first caller for a key and session does the work and the others wait for its result. This
// relies on settle() catching its errors; otherwise the entry would stay and the waiters would
// never resume.
Task<> LiveSettlements::settleOnce(QString key, QString deviceId, QString sessionId) {
    const auto [entry, isNew] = inFlight_.try_emplace({key, sessionId});
    // A copy that shares the result, because the entry itself is gone by the time complete() is
    // called.
    const SharedResult<> settled = entry->second;
    if (isNew) {
        co_await settle(key, deviceId, sessionId);
        inFlight_.erase(entry);
        settled.complete();
    }
    co_await settled;
}

Task<> LiveSettlements::settle(QString key, QString deviceId, QString sessionId) {
    try {
        // Read again, because another client may have settled the session since flushAll() listed
        // it. If the device id has changed meanwhile, the end is left alone, as it would be
        // reported under another identity.
        const auto usedSec = asInteger(member(co_await readStored(key), sessionId.toStdString()));
        if (!usedSec || co_await backend_.secureStore().read(BackendClient::deviceIdKey) != deviceId)
            co_return;
        co_await report(sessionId, *usedSec);
        co_await locked([&] { return forget(key, sessionId); });
    } catch (const std::exception& error) {
        printLine("Live settlement still pending: " + errorTypeName(error));
    }
}

Task<> LiveSettlements::report(QString sessionId, std::int64_t usedSec) {
    try {
        co_await backend_.reportLiveEnd(sessionId, usedSec);
    } catch (const BriskoApiException& error) {
        // A session that the backend no longer knows has nothing left to settle.
        if (error.status != 404)
            throw;
    }
}

// A single value that is not an integer rejects the whole item. As this throws before any write,
// the stored text stays as it is.
Task<Json> LiveSettlements::readStored(QString key) const {
    const auto stored = co_await backend_.secureStore().read(key);
    Json ends = stored ? parseJson(stored->toUtf8()) : Json::object();
    const auto isInteger = [](const Json& value) { return asInteger(value).has_value(); };
    if (!ends.is_object() || !std::all_of(ends.begin(), ends.end(), isInteger))
        throw TypeError("Expected an object of integers");
    co_return ends;
}

Task<> LiveSettlements::writeStored(const QString& key, const Json& ends) const {
    const ManagedSecureStore& store = backend_.secureStore();
    // An empty object is not stored; its item is removed instead.
    return ends.empty() ? store.remove(key) : store.write(key, QString::fromUtf8(encodeJson(ends)));
}

Task<> LiveSettlements::forget(QString key, QString sessionId) {
    // The item is read afresh under the lock, so ends added since the report began are not lost.
    Json ends = co_await readStored(key);
    if (ends.erase(sessionId.toStdString()) > 0)
        co_await writeStored(key, ends);
}

// With {"a": 5} stored and {"a": 9, "b": 3} pending, {"a": 5, "b": 3} is written. The pending ends
// are dropped only after the write, so a failed one leaves them for the next flush.
Task<> LiveSettlements::persistPending(QString key) {
    Json ends = co_await readStored(key);
    // A value that is already stored wins.
    for (const auto& end : pendingEnds[key].items())
        ends.emplace(end.key(), Json(end.value()));
    co_await writeStored(key, ends);
    pendingEnds.erase(key);
}

} // namespace tovrin

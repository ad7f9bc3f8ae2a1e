// Reports the ends of live calls that the keychain holds as not yet told to the backend.
#pragma once

#include "app/backend/backend_client.h"
#include "toolkit/serial_chain.h"

#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace tovrin {

class LiveSettlements {
public:
    explicit LiveSettlements(BackendClient& backend) : backend_(backend) {}

    /// The client's own, which lives as long as the client.
    static LiveSettlements& of(BackendClient& backend);

    /// Joins the flush that is running, or starts one. Never fails: what could not be reported stays
    /// stored for the next start.
    Task<> flush();

    /// Each device has its own item for each backend.
    QString storageKey(const QString& deviceId) const;

    /// By storage key, ends that the next flush stores first: an object from session id to seconds.
    std::map<QString, Json> pendingEnds;

private:
    Task<> flushAll();
    Task<> settleOnce(QString key, QString deviceId, QString sessionId);
    Task<> settle(QString key, QString deviceId, QString sessionId);
    Task<> report(QString sessionId, std::int64_t usedSec);

    /// An object from session id to seconds.
    Task<Json> readStored(QString key) const;
    Task<> writeStored(const QString& key, const Json& ends) const;
    Task<> forget(QString key, QString sessionId);
    Task<> persistPending(QString key);
    static Task<> locked(std::function<Task<>()> action) { return lockChain_.run(std::move(action)); }

    BackendClient& backend_;
    std::optional<SharedResult<>> runningFlush_;

    // Shared, because every client of the process sees the same keychain.
    static inline std::map<std::pair<QString, QString>, SharedResult<>> inFlight_;
    static inline SerialChain lockChain_;
};

} // namespace tovrin

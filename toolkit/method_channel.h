// Named channels of method calls between two sides that share nothing else.
#pragma once

#include "toolkit/json.h"
#include "toolkit/task.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace tovrin {

/// The other side does not know the method, or does not listen on the channel.
class NotImplementedError : public Error {
public:
    explicit NotImplementedError(const QString& method) : Error("No implementation of " + method) {}
};

struct MethodCall {
    QString method;
    Json arguments;
};

/// Answers a call, at once or later. It throws `NotImplementedError` for a method it does not know; any
/// other error reaches the caller as a `PlatformError`.
using MethodHandler = std::function<Task<Json>(MethodCall)>;

/// One side's end of the connection.
class Messenger {
private:
    friend class MethodChannel;
    friend class MessengerPair;
    using Handlers = std::map<QString, MethodHandler>;

    Messenger() = default;

    std::shared_ptr<Handlers> handlers_ = std::make_shared<Handlers>();
    std::weak_ptr<Handlers> peerHandlers_;
};

/// Two connected ends, owned by the program that embeds the library.
class MessengerPair {
public:
    MessengerPair();

    Messenger host;
    Messenger app;
};

/// A cheap handle: copies, and channels of the same name on one messenger, are the same channel. Calls
/// arrive from the event loop, in the order in which they were made.
class MethodChannel {
public:
    MethodChannel(Messenger& messenger, QString name);

    Task<Json> invoke(QString method, Json arguments = nullptr) const;
    /// A call whose answer is of no interest.
    void send(QString method, Json arguments = nullptr) const;
    /// An empty handler stops the listening.
    void setHandler(MethodHandler handler) const;

private:
    Messenger messenger_;
    QString name_;
};

} // namespace tovrin

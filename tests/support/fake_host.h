// The host's end of the channel: records what App asks and answers as a desktop with every permission.
#pragma once

#include "toolkit/method_channel.h"

#include <map>
#include <vector>

namespace tovrin::test {

class FakeHost {
public:
    FakeHost();

    /// The end to give to App.
    Messenger& messenger() { return ends_.app; }

    void answer(const QString& method, const Json& value);
    /// For answers that fail, wait or change.
    void handle(const QString& method, MethodHandler handler) { handlers_[method] = std::move(handler); }

    /// Sends an event and lets App act on it.
    void send(const QString& event, const Json& arguments = nullptr);

    /// The arguments of each call of the method, oldest first.
    std::vector<Json> callsOf(const QString& method) const;

    std::vector<MethodCall> calls;

private:
    MessengerPair ends_;
    MethodChannel channel_{ends_.host, "app.brisko/macos"};
    std::map<QString, MethodHandler> handlers_;
};

} // namespace tovrin::test

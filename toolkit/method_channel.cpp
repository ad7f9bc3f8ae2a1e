/*
 * Carries method calls from one messenger to the handlers set on its peer. Each end shares its own
 * handler map with its channels and refers to the other's only weakly. A call looks its handler up
 * on delivery, a turn of the event loop later, so a handler set in between still receives it.
 */
#include "toolkit/method_channel.h"

namespace tovrin {

MessengerPair::MessengerPair() {
    host.peerHandlers_ = app.handlers_;
    app.peerHandlers_ = host.handlers_;
}

MethodChannel::MethodChannel(Messenger& messenger, QString name)
    : messenger_(messenger), name_(std::move(name)) {}

Task<Json> MethodChannel::invoke(QString method, Json arguments) const {
    // Copied, since this handle may be gone by the time the call is delivered.
    const auto peer = messenger_.peerHandlers_;
    const QString name = name_;
    co_await nextTurn();

    MethodHandler handler;
    if (const auto handlers = peer.lock(); handlers && handlers->contains(name))
        handler = handlers->at(name);
    // Covers a peer that is gone, a name without a handler and a handler that was set empty.
    if (!handler)
        throw NotImplementedError(method);
    try {
        co_return co_await handler({std::move(method), std::move(arguments)});
    } catch (const NotImplementedError&) {
        throw;
    } catch (const PlatformError&) {
        throw;
    } catch (const std::exception& error) {
        throw PlatformError("error", errorText(error));
    }
}

void MethodChannel::send(QString method, Json arguments) const {
    spawn(ignoreFailure(invoke(std::move(method), std::move(arguments))));
}

void MethodChannel::setHandler(MethodHandler handler) const {
    (*messenger_.handlers_)[name_] = std::move(handler);
}

} // namespace tovrin

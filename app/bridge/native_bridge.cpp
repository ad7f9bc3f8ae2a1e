/*
 * Carries calls between the app and the host over one method channel. Outgoing methods build named
 * arguments and await the answer, or drop it through `request`; incoming calls pass through the
 * handler set in the constructor and leave as Qt signals. Secure-input state takes the same parser
 * whether it was asked for or announced.
 */
#include "app/bridge/native_bridge.h"

#include "toolkit/text.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

QString SecureInputState::toString() const {
    return QString("SecureInputState(%1, %2)").arg(blocked ? "true" : "false", holder.value_or("null"));
}

// The holder is dropped when nothing is blocked, so all unblocked states compare equal.
SecureInputState parseSecureInputState(const Json& value) {
    if (!isTrue(member(value, "blocked")))
        return {};
    return {true, trimmedOrNone(asText(member(value, "holder")))};
}

NativeBridge::NativeBridge(Messenger& messenger) : channel_(messenger, "app.brisko/macos") {
    channel_.setHandler([this](const MethodCall& call) {
        handleHostCall(call);
        return completed(Json());
    });
}

NativeBridge::~NativeBridge() {
    // The handler captures `this`, so it is removed before the bridge goes; a later host call
    // would otherwise reach a destroyed object.
    channel_.setHandler({});
}

void NativeBridge::handleHostCall(const MethodCall& call) {
    // Checks that the arguments are an object only when one is read, so events that read none,
    // such as menubarWillOpen, accept whatever comes with them.
    const auto argument = [&](const char* key) -> const Json& {
        return member(typedObject(call.arguments), key);
    };

    if (call.method == "hotkey") {
        Q_EMIT hotkeyEvents(isTrue(argument("down")));
    } else if (call.method == "menubarAction") {
        if (const auto id = typedText(argument("id")))
            Q_EMIT menuActions(*id);
    } else if (call.method == "menubarWillOpen") {
        Q_EMIT menuWillOpenEvents();
    } else if (call.method == "permissionChanged") {
        Q_EMIT permissionChanges();
    } else if (call.method == "secureInputChanged") {
        Q_EMIT secureInputChanges(parseSecureInputState(call.arguments));
    } else if (call.method == "incomingAction") {
        // The room id only decides whether the signal is sent; its value isn't passed on.
        if (typedText(argument("roomId")))
            Q_EMIT incomingActions({});
    }
}

Task<> NativeBridge::request(QString method, Json arguments) const {
    co_await channel_.invoke(std::move(method), std::move(arguments));
}

Task<> NativeBridge::setHoldKey(std::int64_t keyCode) const {
    return request("setHoldKey", {{"keyCode", keyCode}});
}

// A null answer counts as not trusted, while one of the wrong type fails the task.
Task<bool> NativeBridge::isAccessibilityTrusted(bool prompt) const {
    co_return typedBool(co_await channel_.invoke("isAccessibilityTrusted", {{"prompt", prompt}}))
        .value_or(false);
}

Task<> NativeBridge::openAccessibilitySettings() const {
    return request("openAccessibilitySettings");
}

Task<QString> NativeBridge::microphoneStatus() const {
    co_return typedText(co_await channel_.invoke("microphoneStatus")).value_or("notDetermined");
}

Task<bool> NativeBridge::requestMicrophone() const {
    co_return typedBool(co_await channel_.invoke("requestMicrophone")).value_or(false);
}

Task<> NativeBridge::openMicrophoneSettings() const {
    return request("openMicrophoneSettings");
}

Task<SecureInputState> NativeBridge::secureInputStatus() const {
    co_return parseSecureInputState(co_await channel_.invoke("secureInputStatus"));
}

Task<> NativeBridge::showIndicator(IndicatorState state, const QString& label) const {
    return request("setIndicator",
                   {{"state", nameOf(state)}, {"label", label.isEmpty() ? Json() : Json(label)}});
}

Task<> NativeBridge::sendIndicatorLevel(double value) {
    // NaN is caught first because `clamp` would let it through. 1.7 becomes 1 and -0.2 becomes 0,
    // and `level` is set before the host is told.
    level.set(std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0));
    return request("setIndicatorLevel", {{"level", level.value()}});
}

Task<> NativeBridge::configureWindow(const QString& appName, const std::optional<QString>& appearance,
                                     QSizeF size, QSizeF minimumSize) const {
    Json arguments = {{"appName", appName},
                      {"width", size.width()},
                      {"height", size.height()},
                      {"minWidth", minimumSize.width()},
                      {"minHeight", minimumSize.height()}};
    putIfSet(arguments, "appearance", appearance);
    return request("configureWindow", std::move(arguments));
}

Task<> NativeBridge::setMenubar(const Json& menu) const {
    return request("setMenubar", menu);
}

Task<std::optional<QString>> NativeBridge::appVersion() const {
    co_return typedText(co_await channel_.invoke("appVersion"));
}

Task<> NativeBridge::openSettings() const {
    return request("openSettings");
}

Task<std::optional<QString>> NativeBridge::setLaunchAtLogin(bool enabled) const {
    co_return typedText(co_await channel_.invoke("setLaunchAtLogin", {{"enabled", enabled}}));
}

} // namespace tovrin

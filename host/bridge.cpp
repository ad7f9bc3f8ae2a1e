#include "host/bridge.h"

#include "host/system_answers.h"

namespace tovrin::host {
namespace {

template <typename T>
Task<Json> answerWith(T value) {
    if constexpr (NamedEnum<T>)
        return completed(Json(nameOf(value)));
    else
        return completed(Json(std::move(value)));
}

template <typename T>
Task<Json> answerWith(Task<T> task) {
    co_return co_await answerWith(co_await task);
}

} // namespace

BriskoMacBridge::BriskoMacBridge(Messenger& messenger, MainWindow& window, Platform platform, Clock& clock)
    : platform_(platform),
      channel_(messenger, "app.brisko/macos"),
      window_(window),
      holdKey_(platform.keyboard, channel_),
      statusItem_(platform.workspace, channel_, window, clock),
      hud_(platform.workspace, clock),
      field_(platform),
      transientPaste_(platform, field_, clock),
      secureInput_(platform, channel_, clock),
      incomingCalls_(platform, channel_, window),
      lastTrusted_(platform.accessibility.isTrusted()),
      trustTimer_(clock.every(2s, [this] { pollAccessibilityTrust(); })) {
    addDictationMethods();
    addDisplayMethods();
    addPermissionMethods();
    addSystemMethods();
    channel_.setHandler([this](MethodCall call) { return handleMethodCall(std::move(call)); });
}

BriskoMacBridge::~BriskoMacBridge() {
    channel_.setHandler({});
}

template <typename Body>
void BriskoMacBridge::addMethod(const char* name, Body body) {
    if constexpr (std::is_invocable_v<Body>) {
        addMethod(name, [body](const Json&) { return body(); });
    } else if constexpr (std::is_void_v<std::invoke_result_t<Body, const Json&>>) {
        addMethod(name, [body](const Json& arguments) {
            body(arguments);
            return Json();
        });
    } else {
        methods_[name] = [body](const Json& arguments) { return answerWith(body(arguments)); };
    }
}

Task<Json> BriskoMacBridge::handleMethodCall(MethodCall call) {
    const auto method = methods_.find(call.method);
    if (method == methods_.end())
        throw NotImplementedError(call.method);
    co_return co_await method->second(call.arguments);
}

void BriskoMacBridge::addDictationMethods() {
    addMethod("setHoldKey", [this](const Json& arguments) {
        if (const auto keyCode = asInteger(member(arguments, "keyCode")))
            holdKey_.setHoldKey(*keyCode);
    });
    addMethod("secureInputStatus", [this] { return secureInputPayload(secureInput_.lastReport()); });
    addMethod("getContext", [this] { return targetCalls_.run([this] { return getContext(); }); });
    addMethod("paste", [this](const Json& arguments) {
        return targetCalls_.run([this, arguments] {
            return transientPaste_.pasteText(asText(member(arguments, "text")).value_or(""),
                                             asText(member(arguments, "target")));
        });
    });
    addMethod("setIndicator", [this](const Json& arguments) {
        return targetCalls_.run([this, arguments] {
            applyIndicator(asText(member(arguments, "state")).value_or("idle"),
                           asText(member(arguments, "label")));
            return completed(Json());
        });
    });
    addMethod("setIndicatorLevel", [this](const Json& arguments) {
        hud_.setLevel(asNumber(member(arguments, "level")).value_or(0));
    });
}

void BriskoMacBridge::addDisplayMethods() {
    addMethod("configureWindow", [this](const Json& arguments) { configureWindow(arguments); });
    addMethod("openSettings", [this] { window_.showMainWindow(); });
    addMethod("setMenubar", [this](const Json& arguments) {
        statusItem_.applyMenubar(arguments);
        holdKey_.setEnabled(asBool(member(arguments, "hotkeyEnabled")).value_or(true));
    });
    addMethod("postIncomingNotification", [this](const Json& arguments) {
        return incomingCalls_.postIncomingNotification(arguments, appName_);
    });
}

void BriskoMacBridge::addPermissionMethods() {
    addMethod("isAccessibilityTrusted", [this](const Json& arguments) {
        return platform_.accessibility.isTrusted(isTrue(member(arguments, "prompt")));
    });
    addMethod("openAccessibilitySettings",
              [this] { openPrivacyPane(platform_.workspace, "Privacy_Accessibility"); });
    addMethod("microphoneStatus", [this] { return platform_.audio.microphoneStatus(); });
    addMethod("requestMicrophone", [this] { return platform_.audio.requestMicrophone(); });
    addMethod("openMicrophoneSettings",
              [this] { openPrivacyPane(platform_.workspace, "Privacy_Microphone"); });
    addMethod("notificationStatus", [this] { return platform_.notifications.status(); });
    addMethod("requestNotifications", [this] { return platform_.notifications.requestAuthorization(); });
    addMethod("openNotificationSettings", [this] { openNotificationSettings(platform_.workspace); });
}

void BriskoMacBridge::addSystemMethods() {
    addMethod("audioDevices", [this] { return audioDevices(platform_.audio); });
    addMethod("appVersion", [this] { return appVersion(platform_.installation); });
    addMethod("setLaunchAtLogin", [this](const Json& arguments) {
        return setLaunchAtLogin(platform_.installation, asBool(member(arguments, "enabled")).value_or(true));
    });
}

Task<Json> BriskoMacBridge::getContext() {
    FieldContext context = co_await field_.currentContext();
    hud_.setTargetScreen(context.screen);
    co_return std::move(context.reply);
}

void BriskoMacBridge::applyIndicator(const QString& state, const std::optional<QString>& label) {
    if (state == "ringing" || state == "ringingEnd") {
        applyRinging(state == "ringing", label);
        return;
    }
    statusBase_ = state == "recording" || state == "processing" ? state : "idle";
    if (statusBase_ == "idle")
        field_.forgetTarget();
    statusItem_.setDefaultIcon(statusBase_);
    hud_.applyState(state, label);
}

void BriskoMacBridge::applyRinging(bool ringing, const std::optional<QString>& label) {
    hud_.setRingLabel(ringing ? label : std::nullopt);
    if (statusBase_ == "idle")
        statusItem_.setDefaultIcon(ringing ? "ringing" : "idle");
    if (!ringing)
        incomingCalls_.removeNotification();
}

void BriskoMacBridge::configureWindow(const Json& arguments) {
    if (const QString name = asText(member(arguments, "appName")).value_or(""); !name.isEmpty()) {
        appName_ = name;
        statusItem_.setAppName(name);
    }
    window_.setWindowTitle(appName_);
    window_.configure(arguments);
}

void BriskoMacBridge::pollAccessibilityTrust() {
    const bool trusted = platform_.accessibility.isTrusted();
    if (std::exchange(lastTrusted_, trusted) == trusted)
        return;
    holdKey_.installHotkeyMonitors();
    channel_.send("permissionChanged", {{"accessibility", trusted}});
}

} // namespace tovrin::host

#include "host/incoming_calls.h"

#include "toolkit/console.h"

#include <QPointer>

namespace tovrin::host {
namespace {

constexpr auto requestId = "brisko.incoming";
constexpr auto answerAction = "BRISKO_ANSWER";
constexpr auto laterAction = "BRISKO_LATER";

NotificationCategory incomingCategory() {
    return {"BRISKO_INCOMING", {{answerAction, "받기"}, {laterAction, "나중에"}}};
}

} // namespace

IncomingCalls::IncomingCalls(Platform platform, MethodChannel channel, MainWindow& window)
    : platform_(platform), channel_(std::move(channel)), window_(window) {
    connect(&platform.notifications, &NotificationCenter::responded, this,
            &IncomingCalls::handleNotificationResponse);
}

QString IncomingCalls::postIncomingNotification(const Json& arguments, const QString& appName) {
    const auto roomId = asText(member(arguments, "roomId"));
    if (!roomId || platform_.workspace.isHostFrontmost())
        return "skipped";

    const Notification notification{
        .id = requestId,
        .category = incomingCategory(),
        .title = asText(member(arguments, "title")).value_or(appName + " — 작업 완료"),
        .body = asText(member(arguments, "body")).value_or(""),
        .userInfo = {{"roomId", *roomId}},
    };
    spawn(requests_.run([this, notification] { return addIncomingRequest(notification); }));
    return "posted";
}

void IncomingCalls::removeNotification() {
    spawn(requests_.run([this] {
        platform_.notifications.remove(requestId);
        return completed();
    }));
}

Task<> IncomingCalls::addIncomingRequest(Notification notification) {
    const QPointer self(this);
    const bool granted = co_await platform_.notifications.requestAuthorization();
    if (!self || !granted || platform_.workspace.isHostFrontmost())
        co_return;
    try {
        co_await platform_.notifications.add(std::move(notification));
    } catch (const Error& error) {
        printLine("incoming notification failed: " + errorText(error));
    }
}

void IncomingCalls::handleNotificationResponse(const QString& action, const Json& userInfo) {
    const bool isLater = action == laterAction || action == dismissAction;
    if (!isLater)
        window_.showMainWindow();
    const auto roomId = asText(member(userInfo, "roomId"));
    if (roomId && (isLater || action == answerAction))
        channel_.send("incomingAction", {{"roomId", *roomId}, {"action", isLater ? "later" : "answer"}});
}

} // namespace tovrin::host

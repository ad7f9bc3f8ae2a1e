/*
 * Plays the desktop's side of notifications, the tray and the pointer, and checks what the host
 * reports back. `NotificationService` owns the standard bus name and records what is posted; the
 * `Notifications` fixture posts through the host and waits until the service has the notification.
 * A test then sends the user's answer as a signal and reads the host's events. The tray and
 * indicator tests click with the X server's own pointer.
 */
#include "tests/host_desktop/desktop_host.h"

#include <QDBusReply>

namespace tovrin::test {
namespace {

// Serves both as the bus name and as the interface of the signals.
constexpr auto serviceName = "org.freedesktop.Notifications";
constexpr auto servicePath = "/org/freedesktop/Notifications";

/// A notification service with a connection of its own to the session bus.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The object is registered before the name, so whoever sees the name appear already finds the
    // object behind it.
    NotificationService() {
        bus_.registerObject(servicePath, this, QDBusConnection::ExportAllSlots);
        bus_.registerService(serviceName);
    }
    // Qt keeps connections by name, so without the disconnect the next service would get this same
    // connection back. Giving up the name lets a later test find no notification service.
    ~NotificationService() override {
        bus_.unregisterService(serviceName);
        QDBusConnection::disconnectFromBus(bus_.name());
    }

    // Sends two signals for one click, the action and then the closing. The host must report only
    // the action, not a "later" for the closing as well.
    void choose(uint number, const QString& action) {
        announce("ActionInvoked", {number, action});
        dismiss(number);
    }

    // Erasing an unknown number does nothing, so the signal can also be sent for a notification
    // that was never posted.
    void dismiss(uint number) {
        shown.erase(number);
        announce("NotificationClosed", {number, 2U});
    }

    /// Title, body and actions, by number.
    std::map<uint, QStringList> shown;

public Q_SLOTS:
    QStringList GetCapabilities() { return {"actions", "body-markup"}; }
    void CloseNotification(uint number) { shown.erase(number); }

    uint Notify(const QString& /*application*/, uint replaces, const QString& /*icon*/, const QString& title,
                const QString& body, const QStringList& actions, const QVariantMap& /*hints*/,
                int /*expiry*/) {
        // A post that replaces another keeps its number: "r2" replaces 1 and stays 1. After 1 is
        // dismissed, "r3" replaces nothing and gets 2.
        const uint number = replaces != 0 ? replaces : ++lastNumber_;
        shown[number] = QStringList{title, body} + actions;
        return number;
    }

private:
    void announce(const QString& signal, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createSignal(servicePath, serviceName, signal);
        message.setArguments(arguments);
        bus_.send(message);
    }

    QDBusConnection bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "service");
    uint lastNumber_ = 0;
};

struct Notifications : DesktopHost {
    // The room id is also the title, which tells the new post from the old one when both have the
    // same number. A failed assertion leaves only this helper, not the test that called it.
    void announce(const char* roomId, uint expectedNumber) {
        ASSERT_EQ(call("postIncomingNotification", {{"roomId", roomId}, {"title", roomId}, {"body", "a<b"}}),
                  "posted");
        ASSERT_TRUE(eventually([&] {
            return service.shown.contains(expectedNumber) && service.shown[expectedNumber].first() == roomId;
        }));
        // Its answer follows the one that told the host the number.
        ASSERT_EQ(call("notificationStatus"), "authorized");
    }

    NotificationService service;
    TargetProgram inFront{TargetKind::offBus};
};

TEST_F(Notifications, ComeBackAsActions) {
    announce("r1", 1);
    announce("r2", 1);
    // The service offers body markup, so the `<` of "a<b" has to arrive escaped. Actions alternate
    // between key and label, and the label of "default" is empty.
    EXPECT_THAT(service.shown[1], ElementsAre("r2", "a&lt;b", "default", "", "BRISKO_ANSWER", "받기",
                                              "BRISKO_LATER", "나중에"));
    // Number 99 was never posted, so its closing must add no event before the one for "r2".
    service.dismiss(99);
    service.dismiss(1);
    EXPECT_THAT(takeEvents(1), ElementsAre(incomingAction("r2", "later")));

    announce("r3", 2);
    call("setIndicator", {{"state", "ringingEnd"}});
    EXPECT_TRUE(eventually([&] { return service.shown.empty(); }));

    announce("r4", 3);
    service.choose(3, "BRISKO_ANSWER");
    EXPECT_TRUE(eventually([&] { return window.isActiveWindow(); }));
    // One more round trip lets the closing that followed the action arrive, so a wrong second
    // event would be among those taken next.
    call("notificationStatus");
    EXPECT_THAT(takeEvents(), ElementsAre(incomingAction("r4", "answer")));
}

TEST_F(DesktopHost, AnswersForTheSessionsServices) {
    EXPECT_EQ(call("notificationStatus"), "denied");
    EXPECT_EQ(call("isAccessibilityTrusted"), true);
    EXPECT_EQ(call("audioDevices"), Json({{"inputName", "Microphone"}, {"outputName", "Speakers"}}));
}

void click(QPoint point) {
    runTool("xdotool", {"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"});
}

TEST_F(DesktopHost, OpensItsMenuFromTheTrayAndReportsTheClick) {
    call("setMenubar", parseJson(R"({"items": [{"title": "Ready"}, {"id": "copy", "title": "Copy"}]})"));
    const QSystemTrayIcon& tray = bridge.statusItem().trayIcon();
    QMenu& menu = *tray.contextMenu();
    // The tray is at the top right; until it has taken the icon in, a click finds nothing.
    ASSERT_TRUE(eventually([&] {
        // Before it is placed, the icon reports a position further left, and a click there would
        // miss it.
        if (tray.geometry().x() > 1000)
            click(tray.geometry().center());
        // Gives the menu a second to open before the outer wait clicks again.
        return eventually([&] { return menu.isVisible(); }, 1s);
    }));
    EXPECT_THAT(takeEvents(1), ElementsAre(Json{{"menubarWillOpen", nullptr}}));

    // `actionGeometry` is relative to the menu, while the click needs screen coordinates.
    click(menu.mapToGlobal(menu.actionGeometry(menu.actions().last()).center()));
    EXPECT_THAT(takeEvents(1), ElementsAre(Json{{"menubarAction", {{"id", "copy"}}}}));
}

TEST_F(DesktopHost, LetsAClickOnTheIndicatorPassThrough) {
    TargetProgram below(TargetKind::offBus);
    call("setIndicator", {{"state", "recording"}});
    const QPoint middle = indicator()->geometry().center();
    // Puts the window's corner 100 pixels left of and above the indicator's middle, so that the
    // window lies beneath the point clicked.
    runTool("xdotool", {"windowmove", "--sync", activeWindow(), QString::number(middle.x() - 100),
                        QString::number(middle.y() - 100)});
    // Takes the focus away from `below`, so that only the click can bring it back.
    const TargetProgram other(TargetKind::qt);
    click(middle);
    EXPECT_TRUE(eventually([&] { return below.focusedField() == Field::text; }));
}

} // namespace
} // namespace tovrin::test

#include "status_test.moc"

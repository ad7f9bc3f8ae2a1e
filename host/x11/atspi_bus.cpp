#include "host/x11/atspi_bus.h"

#include "toolkit/errors.h"
#include "toolkit/text.h"

#include <QDBusArgument>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPointer>

#include <algorithm>

namespace tovrin::host {
namespace {

constexpr auto connectionName = "tovrin.accessibility";
constexpr auto registry = "org.a11y.atspi.Registry";
constexpr auto desktopPath = "/org/a11y/atspi/accessible/root";
constexpr auto accessibleInterface = "org.a11y.atspi.Accessible";
constexpr auto textInterface = "org.a11y.atspi.Text";
constexpr auto propertiesInterface = "org.freedesktop.DBus.Properties";

constexpr std::uint32_t focusedState = 1U << 12;
constexpr std::uint32_t showingState = 1U << 25;
constexpr std::uint32_t visibleState = 1U << 30;
constexpr std::uint32_t managesDescendantsState = 1U << 31;
constexpr std::uint32_t passwordTextRole = 40;

/// A web page has many thousands of objects; its focus is known from events, or not at all.
constexpr std::size_t searchLimit = 400;

/// Offsets should count code points, but Qt's count UTF-16 units. The length that an application gives for
/// its text tells which.
qsizetype unitOffset(const QString& text, std::optional<int> reportedLength, int offset) {
    offset = std::max(offset, 0);
    return reportedLength == text.size() ? offset : firstCodePoints(text, offset).size();
}

/// What a question fails with when the answer comes after the end.
Error gone() {
    return Error("The accessibility bus was left");
}

} // namespace

AtSpiBus::AtSpiBus() : joined_(join()) {}

AtSpiBus::~AtSpiBus() {
    QDBusConnection::disconnectFromBus(connectionName);
}

Task<> AtSpiBus::join() {
    const DBusObject launcher{"org.a11y.Bus", "/org/a11y/bus"};
    const QDBusConnection session = QDBusConnection::sessionBus();
    // Most toolkits stay off the bus until an assistive program says that it is there.
    session.send(methodCall(launcher, propertiesInterface, "Set",
                            {"org.a11y.Status", "IsEnabled", QVariant::fromValue(QDBusVariant(true))}));
    const QPointer self(this);
    const QDBusReply<QString> address =
        co_await awaitReply(session, methodCall(launcher, "org.a11y.Bus", "GetAddress"));
    if (!self || !address.isValid())
        co_return;

    QDBusConnection::disconnectFromBus(connectionName);
    peers_.clear();
    bus_ = QDBusConnection::connectToBus(address.value(), connectionName);
    bus_.connect({}, {}, "org.a11y.atspi.Event.Object", "StateChanged", {"focused"}, {}, this,
                 SLOT(handleFocusChange(QDBusMessage)));
    bus_.send(methodCall({registry, "/org/a11y/atspi/registry"}, registry, "RegisterEvent",
                         {"object:state-changed:focused"}));
    bus_.connect(registry, desktopPath, "org.a11y.atspi.Event.Object", "ChildrenChanged", {"add"}, {}, this,
                 SLOT(handleNewApplication(QDBusMessage)));
    for (const DBusObject& application : co_await childrenOf({registry, desktopPath}))
        wake(application);
}

// Chromium, and Electron with it, keeps its windows' contents off the bus until an assistive program asks
// the application something; a screen reader's first question is for its attributes. So each application
// is asked that once it is there, and its page is on the bus by the first dictation.
void AtSpiBus::wake(const DBusObject& application) {
    bus_.send(methodCall(application, accessibleInterface, "GetAttributes"));
}

void AtSpiBus::handleNewApplication(const QDBusMessage& event) {
    const auto child = event.arguments().value(3).value<QDBusVariant>().variant().value<QDBusArgument>();
    if (child.currentSignature() != "(so)")
        return;
    QString service;
    QDBusObjectPath path;
    child.beginStructure();
    child >> service >> path;
    child.endStructure();
    wake({service, path.path()});
}

void AtSpiBus::handleFocusChange(const QDBusMessage& event) {
    if (event.arguments().value(1).toInt() != 0)
        peers_[event.service()].lastFocusedPath = event.path();
}

Task<std::optional<DBusObject>> AtSpiBus::focusedObject(ProcessId pid) {
    if (joined_.isSettled() && !bus_.isConnected())
        joined_ = SharedResult<>(join());
    const QPointer self(this);
    co_await joined_;
    if (!self)
        throw gone();

    if (const auto known = co_await stillFocused(pid))
        co_return known;
    const Objects applications = co_await applicationsOf(pid);
    // Only now may it be known whose an earlier event was.
    if (const auto known = co_await stillFocused(pid))
        co_return known;
    for (const DBusObject& application : applications) {
        if (const auto found = co_await searchFocus(application)) {
            peers_[application.service].lastFocusedPath = found->path;
            co_return found;
        }
    }
    co_return std::nullopt;
}

// The last event is only a hint, since the focus may have moved on without one.
Task<std::optional<DBusObject>> AtSpiBus::stillFocused(ProcessId pid) {
    for (const QString& service : peers_.keys()) {
        const Peer peer = peers_.value(service);
        if (peer.pid != pid || peer.lastFocusedPath.isEmpty())
            continue;
        const DBusObject hinted{service, peer.lastFocusedPath};
        if ((co_await statesOf(hinted) & focusedState) != 0)
            co_return hinted;
    }
    co_return std::nullopt;
}

Task<AtSpiBus::Objects> AtSpiBus::applicationsOf(ProcessId pid) {
    const DBusObject daemon{"org.freedesktop.DBus", "/org/freedesktop/DBus"};
    const Objects all = co_await childrenOf({registry, desktopPath});
    peers_.removeIf(
        [&](auto peer) { return std::ranges::count(all, peer.key(), &DBusObject::service) == 0; });

    Objects own;
    for (const DBusObject& application : all) {
        if (!peers_.value(application.service).pid) {
            const QVariantList owner =
                co_await ask(daemon, daemon.service, "GetConnectionUnixProcessID", {application.service});
            if (!owner.isEmpty())
                peers_[application.service].pid = owner.front().toUInt();
        }
        if (peers_.value(application.service).pid == pid)
            own.push_back(application);
    }
    co_return own;
}

// Level by level, with all of a level's questions on their way at once. Below a focused object the search
// goes on, since a container may count as focused along with the field in it.
Task<std::optional<DBusObject>> AtSpiBus::searchFocus(DBusObject application) {
    std::optional<DBusObject> focused;
    Objects level = co_await childrenOf(application);
    for (std::size_t left = searchLimit; !level.empty() && left > 0;) {
        level.resize(std::min(level.size(), left));
        left -= level.size();
        std::vector<Task<std::uint32_t>> questions;
        for (const DBusObject& object : level)
            questions.push_back(statesOf(object));

        std::vector<Task<Objects>> below;
        for (std::size_t index = 0; index < level.size(); ++index) {
            const std::uint32_t states = co_await questions[index];
            const bool hasFocus = (states & focusedState) != 0;
            if (hasFocus) {
                focused = level[index];
                below.clear();
            }
            // GTK 4's containers are only ever visible, never showing.
            if ((states & (showingState | visibleState)) != 0 && (states & managesDescendantsState) == 0)
                below.push_back(childrenOf(level[index]));
            if (hasFocus)
                break;
        }
        level.clear();
        for (Task<Objects>& children : below)
            std::ranges::move(co_await children, std::back_inserter(level));
    }
    co_return focused;
}

Task<bool> AtSpiBus::isPasswordField(DBusObject object) {
    const QVariantList role = co_await ask(object, accessibleInterface, "GetRole");
    co_return role.value(0).toUInt() == passwordTextRole;
}

Task<ElementText> AtSpiBus::textOf(DBusObject object) {
    // Asking for the text of an object that has none makes some toolkits complain on their console.
    const QVariantList interfaces = co_await ask(object, accessibleInterface, "GetInterfaces");
    if (!interfaces.value(0).toStringList().contains(textInterface))
        co_return {};
    auto askedText = ask(object, textInterface, "GetText", {0, -1});
    auto askedSelection = ask(object, textInterface, "GetSelection", {0});
    auto askedLength = textProperty(object, "CharacterCount");
    auto askedCaret = textProperty(object, "CaretOffset");

    const QVariantList answer = co_await askedText;
    if (answer.isEmpty())
        co_return {};
    const QString text = answer.front().toString();
    const QVariantList selection = co_await askedSelection;
    const auto length = co_await askedLength;
    const auto caret = co_await askedCaret;

    const auto [start, end] = std::minmax({unitOffset(text, length, selection.value(0).toInt()),
                                           unitOffset(text, length, selection.value(1).toInt())});
    if (start < end)
        co_return {text, text.mid(start, end - start), start};
    if (caret && *caret >= 0)
        co_return {text, std::nullopt, unitOffset(text, length, *caret)};
    co_return {text};
}

Task<AtSpiBus::Objects> AtSpiBus::childrenOf(DBusObject object) {
    const QVariantList answer = co_await ask(object, accessibleInterface, "GetChildren");
    const auto list = answer.value(0).value<QDBusArgument>();
    Objects children;
    if (list.currentSignature() != "a(so)")
        co_return children;
    for (list.beginArray(); !list.atEnd(); list.endStructure()) {
        QString service;
        QDBusObjectPath path;
        list.beginStructure();
        list >> service >> path;
        children.push_back({service, path.path()});
    }
    list.endArray();
    co_return children;
}

Task<std::uint32_t> AtSpiBus::statesOf(DBusObject object) {
    const QVariantList answer = co_await ask(object, accessibleInterface, "GetState");
    const auto words = answer.value(0).value<QDBusArgument>();
    co_return words.currentSignature() == "au" ? qdbus_cast<QList<uint>>(words).value(0) : 0;
}

Task<std::optional<int>> AtSpiBus::textProperty(DBusObject object, QString name) {
    const QVariantList answer = co_await ask(object, propertiesInterface, "Get", {textInterface, name});
    if (answer.isEmpty())
        co_return std::nullopt;
    co_return answer.front().value<QDBusVariant>().variant().toInt();
}

Task<QVariantList> AtSpiBus::ask(DBusObject object, QString interface, QString method,
                                 QVariantList arguments) {
    const QPointer self(this);
    const QDBusMessage reply = co_await awaitReply(bus_, methodCall(object, interface, method, arguments));
    // Every question ends here, so that nothing goes on to touch what is gone.
    if (!self)
        throw gone();
    co_return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments() : QVariantList();
}

} // namespace tovrin::host

#include "host/x11/x11_accessibility.h"

#include "host/x11/active_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace tovrin::host {
namespace {

constexpr Duration messagingTimeout = 350ms;

// A field is named by its object's service and path, run together; the path starts at the first slash.
QString fieldName(const DBusObject& object) {
    return object.service + object.path;
}

DBusObject objectOfField(const QString& field) {
    const qsizetype slash = field.indexOf('/');
    return {field.left(slash), field.mid(slash)};
}

/// Qt scales each screen about its own corner.
std::optional<QPoint> fromDevicePixels(QPoint point) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect frame = screen->geometry();
        const QPoint scaled = frame.topLeft() + (point - frame.topLeft()) / screen->devicePixelRatio();
        if (frame.contains(scaled))
            return scaled;
    }
    return std::nullopt;
}

} // namespace

template <typename T>
Task<std::optional<T>> X11Accessibility::askInTime(ProcessId pid, std::function<Task<T>()> question) {
    std::erase_if(overdue_, [](const auto& entry) { return entry.second.isReady(); });
    if (overdue_.contains(pid))
        co_return std::nullopt;
    const std::weak_ptr<bool> alive = alive_;
    const SharedResult<T> answer(question());
    std::optional<T> value;
    bool isLate = false;
    try {
        value = co_await withTimeout(clock_, messagingTimeout, answer.task());
    } catch (const TimeoutError&) {
        isLate = true;
    }
    // The end of the host wakes all who wait, a window's ping with a time-out; nothing here is left then.
    if (alive.expired())
        throw Error("The accessibility was left");
    if (isLate)
        overdue_.emplace(pid, ignoreFailure(answer.task()));
    co_return value;
}

Task<std::optional<Element>> X11Accessibility::focusedElement() {
    const auto window = activeWindow(x_);
    if (!window)
        co_return std::nullopt;
    const Element whole{.pid = window->pid, .window = window->id};
    auto element = co_await askInTime<Element>(window->pid, [&] { return withFocusedField(whole); });
    // The user may have gone to another window while the application was answering.
    const auto now = activeWindow(x_);
    co_return now && now->id == window->id ? element : std::nullopt;
}

Task<Element> X11Accessibility::withFocusedField(Element window) {
    if (const auto object = co_await bus_.focusedObject(window.pid)) {
        window.field = fieldName(*object);
        window.isSecureTextField = co_await bus_.isPasswordField(*object);
    } else {
        // Keys sent to a program that hangs would take effect once it wakes, long after the text is gone.
        co_await ping_.answered(static_cast<xcb_window_t>(window.window));
    }
    co_return window;
}

Task<ElementText> X11Accessibility::textOf(Element element) {
    if (element.field.isEmpty())
        co_return {};
    const auto text = co_await askInTime<ElementText>(
        element.pid, [&] { return bus_.textOf(objectOfField(element.field)); });
    co_return text.value_or(ElementText());
}

std::optional<QPoint> X11Accessibility::positionOf(const Element& element) {
    const auto window = static_cast<xcb_window_t>(element.window);
    const auto size = x_.reply(xcb_get_geometry_reply, xcb_get_geometry(x_.get(), window));
    const auto corner = x_.reply(xcb_translate_coordinates_reply,
                                 xcb_translate_coordinates(x_.get(), window, x_.root(), 0, 0));
    if (!size || !corner)
        return std::nullopt;
    return fromDevicePixels({corner->dst_x + size->width / 2, corner->dst_y + size->height / 2});
}

} // namespace tovrin::host

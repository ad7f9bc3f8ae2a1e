// The focused field from the accessibility bus. For an application that is not on it, its active window.
#pragma once

#include "host/platform/accessibility.h"
#include "host/platform/keyboard.h"
#include "host/x11/atspi_bus.h"
#include "host/x11/window_ping.h"
#include "host/x11/x_connection.h"
#include "toolkit/clock.h"

#include <map>
#include <memory>

namespace tovrin::host {

class X11Accessibility final : public Accessibility {
public:
    X11Accessibility(XConnection& x, Keyboard& keyboard, Clock& clock)
        : x_(x), keyboard_(keyboard), clock_(clock), ping_(x, clock) {}

    /// X11 asks nobody: whoever can hear and press keys is trusted.
    bool isTrusted(bool /*prompt*/) override { return keyboard_.canPostEvents(); }
    Task<std::optional<Element>> focusedElement() override;
    Task<ElementText> textOf(Element element) override;
    /// The middle of the element's window, since toolkits disagree on the units of a field's position.
    std::optional<QPoint> positionOf(const Element& element) override;

private:
    Task<Element> withFocusedField(Element window);
    /// None when the process takes too long, or still owes an earlier answer. An `Error` when it ends after
    /// the object.
    template <typename T>
    Task<std::optional<T>> askInTime(ProcessId pid, std::function<Task<T>()> question);

    XConnection& x_;
    Keyboard& keyboard_;
    Clock& clock_;
    AtSpiBus bus_;
    WindowPing ping_;
    /// What each frozen process has yet to answer.
    std::map<ProcessId, Task<>> overdue_;
    /// Gone with the object, which a question that ends later must not touch.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>();
};

} // namespace tovrin::host

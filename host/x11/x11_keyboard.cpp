#include "host/x11/x11_keyboard.h"

#include "host/x11/active_window.h"
#include "host/x11/key_map.h"
#include "host/x11/paste_keystroke.h"

#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <ranges>

namespace tovrin::host {
namespace {

/// By hardware code, so that the hold key stays in its place whatever the layout makes of it.
constexpr std::pair<xcb_keycode_t, ModifierKey> modifierKeys[] = {
    {37, ModifierKey::leftControl},  {50, ModifierKey::leftShift},     {62, ModifierKey::rightShift},
    {64, ModifierKey::leftOption},   {105, ModifierKey::rightControl}, {108, ModifierKey::rightOption},
    {133, ModifierKey::leftCommand}, {134, ModifierKey::rightCommand}, {151, ModifierKey::function},
};

/// No layout gives this code a meaning. Pressed while a modifier is down, it makes a chord of a lone tap.
constexpr xcb_keycode_t unusedKey = 248;

bool isWaylandSession() {
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

/// From version 2.1 on, raw events also arrive while another client has grabbed the keyboard.
bool hasRawEvents(XConnection& x) {
    if (!x.extension(xcb_input_id))
        return false;
    const auto version = x.reply(xcb_input_xi_query_version_reply, xcb_input_xi_query_version(x.get(), 2, 2));
    return version && version->major_version >= 2;
}

} // namespace

X11Keyboard::X11Keyboard(XConnection& x)
    : x_(x), isUsable_(!isWaylandSession() && x.extension(xcb_test_id) && hasRawEvents(x)) {
    connect(&x, &XConnection::eventReceived, this, &X11Keyboard::handleEvent);
}

void X11Keyboard::setMonitor(Monitor monitor) {
    if (!isUsable_)
        return;
    monitor_ = std::move(monitor);
    modifierFlags_ = 0;
    constexpr std::uint32_t rawKeys =
        XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    const struct {
        xcb_input_event_mask_t head;
        std::uint32_t events;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, monitor_ ? rawKeys : 0};
    xcb_input_xi_select_events(x_.get(), x_.root(), 1, &selection.head);
    x_.sync();
}

void X11Keyboard::handleEvent(int type, const xcb_generic_event_t* event) {
    // Raw key events are the only generic ones that this connection asks for.
    if (type != XCB_GE_GENERIC || !monitor_ || event->full_sequence - firstOwnRequest_ < ownRequestCount_)
        return;
    const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
    for (const auto& [code, key] : modifierKeys) {
        if (code != raw->detail)
            continue;
        const auto keyCode = static_cast<std::uint16_t>(key);
        const std::uint32_t mask = holdKeyMask(keyCode).value_or(0);
        const bool down = raw->event_type == XCB_INPUT_RAW_KEY_PRESS;
        modifierFlags_ = down ? modifierFlags_ | mask : modifierFlags_ & ~mask;
        monitor_({keyCode, modifierFlags_});
    }
}

void X11Keyboard::claimHeldKey(ModifierKey key) {
    using enum ModifierKey;
    // Tapped alone, Alt moves the focus to a menu bar and Super opens the desktop's launcher.
    if (key == leftOption || key == rightOption || key == leftCommand || key == rightCommand)
        press({{unusedKey, true}, {unusedKey, false}});
}

bool X11Keyboard::postPasteKeystroke() {
    const KeyMap keys = readKeyMap(x_);
    std::vector<KeyChange> changes;
    // Held modifiers are lifted and not put back: one that the user lets go meanwhile would stay down.
    if (!keys.heldModifiers.empty())
        changes = {{unusedKey, true}, {unusedKey, false}};
    for (const xcb_keycode_t held : keys.heldModifiers)
        changes.push_back({held, false});

    const auto window = activeWindow(x_);
    if (!window)
        return false;
    const auto chord = pasteKeystrokeFor(window->windowClass).shiftInsert
                           ? std::vector{keys.shift, keys.insert}
                           : std::vector{keys.control, keys.v};
    for (const xcb_keycode_t code : chord)
        changes.push_back({code, true});
    for (const xcb_keycode_t code : std::views::reverse(chord))
        changes.push_back({code, false});

    firstOwnRequest_ = xcb_no_operation(x_.get()).sequence + 1;
    ownRequestCount_ = changes.size();
    return press(changes);
}

bool X11Keyboard::press(const std::vector<KeyChange>& changes) {
    std::vector<xcb_void_cookie_t> requests;
    for (const auto [code, down] : changes)
        requests.push_back(xcb_test_fake_input_checked(x_.get(), down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code,
                                                       XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
    x_.sync();
    bool pressed = true;
    for (const xcb_void_cookie_t request : requests) {
        if (const XReply<xcb_generic_error_t> error(xcb_request_check(x_.get(), request)); error)
            pressed = false;
    }
    return pressed;
}

} // namespace tovrin::host

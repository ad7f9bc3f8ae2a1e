/*
 * Asks the X server questions and hands its events on as a Qt signal. Requests go out through xcb,
 * and reply() blocks for the answer, while events may pile up in xcb's queue. dispatchEvents()
 * empties that queue, called by the socket notifier, by the timer that reply() starts, or directly
 * after sync().
 */
#include "host/x11/x_connection.h"

#include "toolkit/errors.h"

#include <cstring>
#include <limits>

namespace tovrin::host {

QList<std::uint32_t> XProperty::numbers() const {
    if (format != 32 || data.isEmpty())
        return {};
    QList<std::uint32_t> values(data.size() / 4);
    std::memcpy(values.data(), data.constData(), values.size() * 4);
    return values;
}

bool XConnection::isDisplayAvailable() {
    // xcb_connect never returns null: a failed attempt is an object that carries an error and
    // still has to be disconnected.
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    const bool connected = xcb_connection_has_error(probe) == 0;
    xcb_disconnect(probe);
    return connected;
}

XConnection::XConnection() : connection_(nullptr, xcb_disconnect) {
    int screenNumber = 0;
    connection_.reset(xcb_connect(nullptr, &screenNumber));
    if (xcb_connection_has_error(get()) != 0)
        throw Error("cannot connect to the X server");
    auto screen = xcb_setup_roots_iterator(xcb_get_setup(get()));
    while (screenNumber-- > 0)
        xcb_screen_next(&screen);
    root_ = screen.data->root;

    readable_.setSocket(xcb_get_file_descriptor(get()));
    readable_.setEnabled(true);
    connect(&readable_, &QSocketNotifier::activated, this, &XConnection::dispatchEvents);
    dispatchSoon_.setSingleShot(true);
    dispatchSoon_.callOnTimeout(this, &XConnection::dispatchEvents);
}

void XConnection::sync() {
    // The server works through requests in order, so the answer to this cheap one proves that the
    // earlier ones are done and that their events have reached xcb's queue.
    reply(xcb_get_input_focus_reply, xcb_get_input_focus(get()));
}

void XConnection::dispatchEvents() {
    while (const XReply<xcb_generic_event_t> event{xcb_poll_for_event(get())})
        Q_EMIT eventReceived(event->response_type & 0x7f, event.get());
    // A broken connection keeps its socket readable, which would fire the notifier without end.
    if (xcb_connection_has_error(get()) != 0)
        readable_.setEnabled(false);
}

const xcb_query_extension_reply_t* XConnection::extension(xcb_extension_t& wanted) const {
    const auto* data = xcb_get_extension_data(get(), &wanted);
    return data && data->present ? data : nullptr;
}

xcb_atom_t XConnection::atom(const QByteArray& name) {
    // The reference stays valid during reply(), which emits no events and so lets no listener
    // touch the hash. A failure leaves XCB_NONE, and the next call asks again.
    xcb_atom_t& known = atoms_[name];
    if (known == XCB_NONE) {
        const auto cookie = xcb_intern_atom(get(), false, name.size(), name.constData());
        if (const auto interned = reply(xcb_intern_atom_reply, cookie))
            known = interned->atom;
    }
    return known;
}

QByteArray XConnection::atomName(xcb_atom_t atom) {
    const auto name = reply(xcb_get_atom_name_reply, xcb_get_atom_name(get(), atom));
    return name ? QByteArray(xcb_get_atom_name_name(name.get()), name->name_len) : QByteArray();
}

xcb_get_property_cookie_t XConnection::askProperty(xcb_window_t window, xcb_atom_t name, bool remove) const {
    // Counted in units of four bytes: 536870911 of them make 2147483644 bytes, which still fits a
    // signed 32-bit length.
    constexpr std::uint32_t whole = std::numeric_limits<std::int32_t>::max() / 4;
    return xcb_get_property(get(), remove, window, name, XCB_ATOM_ANY, 0, whole);
}

XProperty XConnection::property(xcb_get_property_cookie_t question) {
    const auto value = reply(xcb_get_property_reply, question);
    if (!value)
        return {};
    return {value->type, value->format,
            QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())),
                       xcb_get_property_value_length(value.get()))};
}

} // namespace tovrin::host

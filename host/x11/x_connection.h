// A connection to the X server beside Qt's own. An error, such as a window that is gone, is never fatal:
// it only leaves the reply empty.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace tovrin::host {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

template <typename T>
using XReply = std::unique_ptr<T, FreeReply>;

struct XProperty {
    xcb_atom_t type = XCB_NONE;
    /// Bits in each value.
    int format = 0;
    QByteArray data;

    /// The values of a 32-bit property; none for any other.
    QList<std::uint32_t> numbers() const;
};

class XConnection : public QObject {
    Q_OBJECT

public:
    static bool isDisplayAvailable();

    /// Fails with an `Error` when there is no display.
    XConnection();

    xcb_connection_t* get() const { return connection_.get(); }
    xcb_window_t root() const { return root_; }

    /// Waits for the server's reply: `x.reply(xcb_query_keymap_reply, xcb_query_keymap(x.get()))`.
    template <typename Reply, typename Cookie>
    XReply<Reply> reply(Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) {
        dispatchSoon_.start();
        return XReply<Reply>(fetch(get(), cookie, nullptr));
    }

    /// Returns once the server has carried out every request so far.
    void sync();
    /// Emits the events that have arrived.
    void dispatchEvents();

    /// None when the server lacks it.
    const xcb_query_extension_reply_t* extension(xcb_extension_t& wanted) const;
    xcb_atom_t atom(const QByteArray& name);
    QByteArray atomName(xcb_atom_t atom);
    /// Asking and reading are two steps, so that several questions can share one round trip.
    xcb_get_property_cookie_t askProperty(xcb_window_t window, xcb_atom_t name, bool remove = false) const;
    XProperty property(xcb_get_property_cookie_t question);

Q_SIGNALS:
    /// `type` is without the bit that marks an event as sent by a client.
    void eventReceived(int type, const xcb_generic_event_t* event);

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
    xcb_window_t root_ = XCB_NONE;
    QSocketNotifier readable_{QSocketNotifier::Read};
    /// Waiting for a reply also takes events off the socket, which then no longer announces them.
    QTimer dispatchSoon_;
    QHash<QByteArray, xcb_atom_t> atoms_;
};

} // namespace tovrin::host

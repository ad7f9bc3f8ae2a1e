#include "host/x11/x11_workspace.h"

#include "host/x11/active_window.h"
#include "toolkit/text.h"

#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>

namespace tovrin::host {
namespace {

/// Requests about our own windows go this way, to stay in order with Qt's.
xcb_connection_t* qtConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

} // namespace

X11Workspace::X11Workspace(XConnection& x) : x_(x) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            Q_EMIT becameActive();
    });
    for (const auto change : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved,
                              &QGuiApplication::primaryScreenChanged})
        connect(qGuiApp, change, this, &Workspace::screensChanged, Qt::QueuedConnection);
    QDBusConnection::systemBus().connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                                         SLOT(handlePrepareForSleep(bool)));
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() {
    const auto window = activeWindow(x_);
    if (!window)
        return std::nullopt;
    const auto name = nonBlank(window->windowClass);
    return RunningApplication{.pid = window->pid, .name = name, .id = name};
}

std::vector<Screen> X11Workspace::screens() {
    std::vector<Screen> all;
    for (const QScreen* screen : QGuiApplication::screens())
        all.push_back({screen->geometry(), screen->availableGeometry()});
    return all;
}

QPoint X11Workspace::pointerPosition() {
    return QCursor::pos();
}

void X11Workspace::activate(QWidget& window) {
    // Qt asks as an application, which is refused when the user's last input went elsewhere.
    constexpr std::uint32_t onUsersBehalf = 2;
    const xcb_client_message_event_t request{
        .response_type = XCB_CLIENT_MESSAGE,
        .format = 32,
        .window = static_cast<xcb_window_t>(window.winId()),
        .type = x_.atom("_NET_ACTIVE_WINDOW"),
        .data = {.data32 = {onUsersBehalf, XCB_CURRENT_TIME}},
    };
    xcb_send_event(qtConnection(), false, x_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(qtConnection());
}

void X11Workspace::setAppearance(QWidget& window, Appearance appearance) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t property = x_.atom("_GTK_THEME_VARIANT");
    const QByteArray variant = appearance == Appearance::dark ? "dark" : "light";
    if (appearance == Appearance::system)
        xcb_delete_property(qtConnection(), id, property);
    else
        xcb_change_property(qtConnection(), XCB_PROP_MODE_REPLACE, id, property, x_.atom("UTF8_STRING"), 8,
                            variant.size(), variant.constData());
    xcb_flush(qtConnection());
}

void X11Workspace::openUrl(const QUrl& url) {
    // The system's privacy panes: an X11 session asks no permission for the microphone or for typing
    // into other programs, so there is nothing to show, and the opener would only find a browser that
    // shows an error page.
    if (url.scheme() == "x-apple.systempreferences")
        return;
    QProcess::startDetached("xdg-open", {url.toString(QUrl::FullyEncoded)});
}

void X11Workspace::terminate() {
    // Unlike quit(), this cannot be held up by a window that declines to close.
    QCoreApplication::exit(0);
}

void X11Workspace::handlePrepareForSleep(bool fallingAsleep) {
    if (!fallingAsleep)
        Q_EMIT woke();
}

} // namespace tovrin::host

// The desktop of an X11 session with a window manager that follows the EWMH conventions.
#pragma once

#include "host/platform/workspace.h"
#include "host/x11/x_connection.h"

namespace tovrin::host {

class X11Workspace final : public Workspace {
    Q_OBJECT

public:
    explicit X11Workspace(XConnection& x);

    std::optional<RunningApplication> frontmostApplication() override;
    std::vector<Screen> screens() override;
    QPoint pointerPosition() override;
    void activate(QWidget& window) override;
    void setAppearance(QWidget& window, Appearance appearance) override;
    void openUrl(const QUrl& url) override;
    void terminate() override;

private Q_SLOTS:
    void handlePrepareForSleep(bool fallingAsleep);

private:
    XConnection& x_;
};

} // namespace tovrin::host

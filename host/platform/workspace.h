// The desktop: its applications, screens and windows.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QWidget;

namespace tovrin::host {

using ProcessId = qint64;

struct RunningApplication {
    ProcessId pid = 0;
    std::optional<QString> name;
    std::optional<QString> id;

    bool isHost() const { return pid == QCoreApplication::applicationPid(); }
};

/// In the coordinates that windows are placed in: y grows downwards.
struct Screen {
    QRect frame;
    /// Without panels and docks.
    QRect visibleFrame;

    bool operator==(const Screen&) const = default;
};

enum class Appearance { system, light, dark };

class Workspace : public QObject {
    Q_OBJECT

public:
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    /// The main screen comes first.
    virtual std::vector<Screen> screens() = 0;
    virtual QPoint pointerPosition() = 0;

    /// Gives a shown window the focus, whichever application has it.
    virtual void activate(QWidget& window) = 0;
    /// The look of the frame that the system draws around the window.
    virtual void setAppearance(QWidget& window, Appearance appearance) = 0;
    virtual void openUrl(const QUrl& url) = 0;
    /// Ends the program in good order.
    virtual void terminate() = 0;

    bool isHostFrontmost() {
        const auto application = frontmostApplication();
        return application && application->isHost();
    }

    std::optional<Screen> screenAt(QPoint point) {
        for (const Screen& screen : screens()) {
            if (screen.frame.contains(point))
                return screen;
        }
        return std::nullopt;
    }

Q_SIGNALS:
    void becameActive();
    void screensChanged();
    void woke();
};

} // namespace tovrin::host

// The one window, whose whole content is App's view. It starts hidden, and closing only hides it.
#pragma once

#include "host/platform/workspace.h"
#include "toolkit/json.h"

#include <QWidget>

#include <memory>

namespace tovrin::host {

/// The program's name until App has sent its localized one.
inline constexpr auto defaultAppName = "토브린";

class MainWindow : public QWidget {
public:
    MainWindow(Workspace& workspace, std::unique_ptr<QWidget> view);

    /// Shows the window in front of all applications, with the focus.
    void showMainWindow();
    /// Takes the appearance and the sizes from the arguments of `configureWindow`.
    void configure(const Json& arguments);

private:
    void centerOnScreen();

    Workspace& workspace_;
    Appearance appearance_ = Appearance::system;
    bool windowSized_ = false;
};

} // namespace tovrin::host

#include "host/main_window.h"

#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tovrin::host {
namespace {

std::optional<int> asLength(const Json& value) {
    constexpr double longest = 16384;
    const auto number = asNumber(value);
    if (!number || std::isnan(*number))
        return std::nullopt;
    return qRound(std::clamp(*number, 0.0, longest));
}

std::optional<QSize> asSize(const Json& width, const Json& height) {
    const auto across = asLength(width);
    const auto down = asLength(height);
    return across && down ? std::optional(QSize(*across, *down)) : std::nullopt;
}

Appearance asAppearance(const Json& value) {
    if (value == "dark")
        return Appearance::dark;
    return value == "light" ? Appearance::light : Appearance::system;
}

} // namespace

MainWindow::MainWindow(Workspace& workspace, std::unique_ptr<QWidget> view) : workspace_(workspace) {
    setWindowTitle(defaultAppName);
    resize(800, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(view.release());

    addAction({}, Qt::CTRL | Qt::Key_W, this, &QWidget::close);
    // On a desktop without a tray this is the only way to quit.
    addAction({}, Qt::CTRL | Qt::Key_Q, &workspace, &Workspace::terminate);
}

void MainWindow::showMainWindow() {
    workspace_.setAppearance(*this, appearance_);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    workspace_.activate(*this);
}

void MainWindow::configure(const Json& arguments) {
    appearance_ = asAppearance(member(arguments, "appearance"));
    if (isVisible())
        workspace_.setAppearance(*this, appearance_);

    if (const auto minimum = asSize(member(arguments, "minWidth"), member(arguments, "minHeight")))
        setMinimumSize(*minimum);

    const auto initial = asSize(member(arguments, "width"), member(arguments, "height"));
    if (initial && !windowSized_) {
        windowSized_ = true;
        resize(*initial);
        centerOnScreen();
    }
}

void MainWindow::centerOnScreen() {
    const QRect room = screen()->availableGeometry();
    const QSize spare = (room.size() - frameSize()).expandedTo({0, 0});
    move(room.topLeft() + QPoint(spare.width() / 2, spare.height() / 2));
}

} // namespace tovrin::host

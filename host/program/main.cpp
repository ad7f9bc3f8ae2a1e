// The program Tovrin: it puts App's view into the main window and connects App to the desktop.
#include "app/entry_points.h"
#include "host/bridge.h"
#include "host/images.h"
#include "host/x11/single_instance.h"
#include "host/x11/termination_signals.h"
#include "host/x11/x11_platform.h"
#include "host/x11/xsettings.h"
#include "toolkit/console.h"
#include "toolkit/desktop_preferences.h"

#include <QApplication>
#include <QScopeGuard>

namespace tovrin::host {
namespace {

void describeApplication() {
    QApplication::setApplicationName("Tovrin");
    QApplication::setApplicationVersion(TOVRIN_VERSION);
    QApplication::setDesktopFileName(applicationId);
    QApplication::setWindowIcon(applicationIcon());
    QApplication::setQuitOnLastWindowClosed(false);
}

int run(int argc, char** argv) {
    // Qt would abort, with a page of advice on its plug-ins.
    if (!XConnection::isDisplayAvailable()) {
        const QString display = qEnvironmentVariable("DISPLAY");
        throw Error("Tovrin needs an X11 display, " +
                    (display.isEmpty() ? "but DISPLAY is not set" : "and cannot open DISPLAY=" + display));
    }
    qputenv("QT_QPA_PLATFORM", "xcb");

    MessengerPair messengers;
    const QApplication application(argc, argv);
    // What the objects below leave to be deleted later has no event loop to do it.
    const QScopeGuard deleteLeftovers(
        [] { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    SingleInstance instance;
    if (!instance.claim())
        return EXIT_SUCCESS;
    describeApplication();
    exitOnTerminationSignals();

    X11Platform x11;
    const Platform platform = x11.interfaces();
    DesktopPreferences desktop;
    XSettings xsettings;
    const auto followDesktop = [&] { desktop.reducedMotion.set(xsettings.animationsDisabled()); };
    followDesktop();
    QObject::connect(&xsettings, &XSettings::changed, followDesktop);
    MainWindow window(platform.workspace, tovrin::main(messengers.app, desktop));
    const BriskoMacBridge bridge(messengers.host, window, platform);
    QObject::connect(&instance, &SingleInstance::reopened, &window, &MainWindow::showMainWindow);
    return QApplication::exec();
}

} // namespace
} // namespace tovrin::host

int main(int argc, char** argv) {
    try {
        return tovrin::host::run(argc, argv);
    } catch (const std::exception& error) {
        tovrin::printLine(tovrin::errorText(error));
        return EXIT_FAILURE;
    }
}

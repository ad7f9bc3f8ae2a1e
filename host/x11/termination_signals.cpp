/*
 * Turns a termination signal into a normal exit of the event loop: the handler only writes to an
 * eventfd, and a notifier in the loop reacts to it.
 */
#include "host/x11/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/eventfd.h>

namespace tovrin::host {
namespace {

int wakeUp = -1;

void handleSignal(int /*signal*/) {
    // The write may change errno, which the interrupted code may be about to read.
    const int savedError = errno;
    eventfd_write(wakeUp, 1);
    errno = savedError;
}

} // namespace

void exitOnTerminationSignals() {
    wakeUp = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(wakeUp, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        notifier->setEnabled(false);
        QCoreApplication::exit(0);
    });

    // Installed last, when the descriptor is open.
    struct sigaction action {};
    action.sa_handler = handleSignal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace tovrin::host

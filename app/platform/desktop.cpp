#include "app/platform/desktop.h"

#include "app/platform/child_process.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tovrin {

void copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

Task<bool> runOpener(QString target) {
    try {
        // The browser inherits the opener's output, and would die of a pipe that we have closed.
        const ChildProcess opener =
            co_await ChildProcess::start({"xdg-open", {target}}, ChildProcess::Output::discarded);
        co_return (co_await opener.finished()).exitCode == 0;
    } catch (const ProcessError&) {
        co_return false;
    }
}

Task<bool> openExternal(QString target) {
    if (co_await runOpener(target))
        co_return true;
    copyToClipboard(target);
    co_return false;
}

} // namespace tovrin

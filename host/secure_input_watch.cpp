#include "host/secure_input_watch.h"

namespace tovrin::host {

/// A password prompt that comes and goes is not worth a notice.
constexpr Duration gracePeriod = 3s;

Json secureInputPayload(const SecureInput::Report& report) {
    Json payload = {{"blocked", report.blocked}};
    putIfSet(payload, "holder", report.holder);
    return payload;
}

SecureInputWatch::SecureInputWatch(Platform platform, MethodChannel channel, Clock& clock)
    : platform_(platform),
      channel_(std::move(channel)),
      clock_(clock),
      secureTimer_(clock.every(1s, [this] { pollSecureInput(); })) {}

void SecureInputWatch::pollSecureInput() {
    if (!platform_.secureInput.isEnabled())
        secureSince_.reset();
    else if (!secureSince_)
        secureSince_.emplace(clock_);

    const SecureInput::Report report = currentReport();
    if (std::exchange(secureReported_, report) != report)
        channel_.send("secureInputChanged", secureInputPayload(report));
}

SecureInput::Report SecureInputWatch::currentReport() {
    if (!secureSince_ || secureSince_->elapsed() < gracePeriod)
        return {};
    const auto owner = platform_.secureInput.secureInputOwnerPID();
    if (!owner)
        return {.blocked = true};
    const auto frontmost = platform_.workspace.frontmostApplication();
    if (*owner == QCoreApplication::applicationPid() || (frontmost && frontmost->pid == *owner))
        return {};
    return {.blocked = true, .holder = processName(*owner)};
}

QString SecureInputWatch::processName(ProcessId pid) {
    QString name = platform_.secureInput.applicationName(pid);
    if (name.isEmpty())
        name = platform_.secureInput.executableName(pid);
    return name.isEmpty() ? "pid " + QString::number(pid) : name;
}

} // namespace tovrin::host

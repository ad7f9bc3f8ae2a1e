// Tells App when a background application's secure input keeps the hold key from being heard.
#pragma once

#include "host/platform/platform.h"
#include "toolkit/clock.h"
#include "toolkit/method_channel.h"

namespace tovrin::host {

namespace SecureInput {

struct Report {
    bool blocked = false;
    std::optional<QString> holder;

    bool operator==(const Report&) const = default;
};

} // namespace SecureInput

Json secureInputPayload(const SecureInput::Report& report);

class SecureInputWatch {
public:
    SecureInputWatch(Platform platform, MethodChannel channel, Clock& clock);
    Q_DISABLE_COPY_MOVE(SecureInputWatch)

    const SecureInput::Report& lastReport() const { return secureReported_; }

private:
    void pollSecureInput();
    SecureInput::Report currentReport();
    QString processName(ProcessId pid);

    Platform platform_;
    MethodChannel channel_;
    Clock& clock_;
    std::optional<Stopwatch> secureSince_;
    SecureInput::Report secureReported_;
    Timer secureTimer_;
};

} // namespace tovrin::host

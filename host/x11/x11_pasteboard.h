// The X clipboard: one item in any number of formats. A change of its owner counts as a write.
#pragma once

#include "host/platform/pasteboard.h"
#include "host/x11/x_connection.h"
#include "toolkit/clock.h"

namespace tovrin::host {

class X11Pasteboard final : public QObject, public Pasteboard {
public:
    X11Pasteboard(XConnection& x, Clock& clock);

    std::int64_t changeCount() override;
    Task<PasteboardItems> read() override;
    bool write(const PasteboardItems& items) override;

private:
    XConnection& x_;
    Clock& clock_;
    std::int64_t changeCount_ = 0;
};

} // namespace tovrin::host

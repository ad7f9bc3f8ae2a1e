// The X clipboard: one item in any number of formats. A change of its owner counts as a write.
//
// Programs that paste the PRIMARY selection (terminals, Vim) get the dictated text there too, and PRIMARY's
// earlier contents travel as a second item, to be put back unless someone has selected something meanwhile.
#pragma once

#include "host/platform/pasteboard.h"
#include "host/x11/x_connection.h"
#include "toolkit/clock.h"

#include <QClipboard>

namespace tovrin::host {

class X11Pasteboard final : public QObject, public Pasteboard {
public:
    X11Pasteboard(XConnection& x, Clock& clock);

    std::int64_t changeCount() override;
    Task<PasteboardItems> read() override;
    bool write(const PasteboardItems& items) override;

private:
    bool needsPrimary();
    Task<PasteboardItem> readSelection(xcb_atom_t selection);
    xcb_window_t ownerOf(xcb_atom_t selection);
    /// False when the selection could not be taken.
    bool set(const PasteboardItem& item, QClipboard::Mode mode);

    XConnection& x_;
    Clock& clock_;
    std::int64_t changeCount_ = 0;
    /// PRIMARY's owner right after the dictated text went there; none while PRIMARY is not lent.
    std::optional<xcb_window_t> primaryLentTo_;
};

} // namespace tovrin::host

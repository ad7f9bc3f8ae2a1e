// Fetches the clipboard's data from its owner without blocking. QClipboard would stop the whole program
// for five seconds when the owner is frozen.
#pragma once

#include "host/x11/x_connection.h"
#include "toolkit/clock.h"

namespace tovrin::host {

/// Each reader has a window of its own, so that an answer that comes too late reaches no other.
class SelectionReader : public QObject {
public:
    /// Of the selection named, CLIPBOARD or PRIMARY.
    SelectionReader(XConnection& x, Clock& clock, xcb_atom_t selection);
    ~SelectionReader() override;

    /// Without a type when the owner refuses; a `TimeoutError` when it stays silent for `patience`.
    Task<XProperty> fetch(xcb_atom_t target, Duration patience);

private:
    void handleEvent(int type, const xcb_generic_event_t* event);
    XProperty takeProperty();

    XConnection& x_;
    Clock& clock_;
    xcb_atom_t selection_;
    xcb_window_t window_;
    xcb_atom_t property_;
    SharedResult<> answered_;
    SharedResult<> pieceArrived_;
};

} // namespace tovrin::host

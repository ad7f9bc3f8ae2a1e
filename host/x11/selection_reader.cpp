/*
 * Has a selection's owner write its data into a property of an unmapped window, and takes it from
 * there. A fetch sends the request and suspends; the event handler wakes it by completing one
 * result for the answer and another for each further piece. Both results belong to the object, so
 * two fetches on one reader must not overlap.
 */
#include "host/x11/selection_reader.h"

namespace tovrin::host {

SelectionReader::SelectionReader(XConnection& x, Clock& clock, xcb_atom_t selection)
    : x_(x),
      clock_(clock),
      selection_(selection),
      window_(xcb_generate_id(x.get())),
      property_(x.atom("TOVRIN_SELECTION")) {
    // Further pieces are announced only by property changes, which a client has to select.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(x.get(), 0, window_, x.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    connect(&x, &XConnection::eventReceived, this, &SelectionReader::handleEvent);
}

SelectionReader::~SelectionReader() {
    xcb_destroy_window(x_.get(), window_);
}

Task<XProperty> SelectionReader::fetch(xcb_atom_t target, Duration patience) {
    answered_ = {};
    xcb_convert_selection(x_.get(), window_, selection_, target, property_, XCB_CURRENT_TIME);
    x_.sync();
    co_await withTimeout(clock_, patience, answered_.task());
    XProperty value = takeProperty();
    if (value.type != x_.atom("INCR"))
        co_return value;

    // Large data comes in pieces, each once the one before is taken; an empty one is the last.
    QByteArray whole;
    do {
        co_await withTimeout(clock_, patience, pieceArrived_.task());
        value = takeProperty();
        whole += value.data;
    } while (!value.data.isEmpty());
    value.data = whole;
    co_return value;
}

XProperty SelectionReader::takeProperty() {
    // Reset before the property is read and deleted, since the deletion is what makes the owner
    // write the next piece. Done afterwards, the reset could wipe out that piece's arrival.
    pieceArrived_ = {};
    return x_.property(x_.askProperty(window_, property_, true));
}

void SelectionReader::handleEvent(int type, const xcb_generic_event_t* event) {
    if (type == XCB_SELECTION_NOTIFY) {
        if (reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor == window_)
            answered_.complete();
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // Deleting the property raises this event too, with another state, and must not pass for a
        // new piece.
        if (change->window == window_ && change->state == XCB_PROPERTY_NEW_VALUE)
            pieceArrived_.complete();
    }
}

} // namespace tovrin::host

// Asks a window whether its program still handles events, as window managers do to find a hung program.
#pragma once

#include "host/x11/x_connection.h"
#include "toolkit/clock.h"

#include <map>

namespace tovrin::host {

class WindowPing : public QObject {
public:
    WindowPing(XConnection& x, Clock& clock);
    ~WindowPing() override;
    Q_DISABLE_COPY_MOVE(WindowPing)

    /// Once the program has answered, or at once when its window takes no such question. A `TimeoutError`
    /// when it has not answered for a few seconds; after that it is asked anew.
    Task<> answered(xcb_window_t window);

private:
    struct Question {
        SharedResult<> answer;
        Timer giveUp;
    };

    void handleEvent(int type, const xcb_generic_event_t* event);
    void settle(xcb_window_t window, bool answered);
    bool takesPing(xcb_window_t window);

    XConnection& x_;
    Clock& clock_;
    xcb_atom_t protocols_;
    xcb_atom_t ping_;
    /// One question at a time for each window, which all who ask share.
    std::map<xcb_window_t, Question> asked_;
};

} // namespace tovrin::host

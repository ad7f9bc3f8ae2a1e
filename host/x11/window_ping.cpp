/*
 * Sends a window the _NET_WM_PING message and lets callers wait for its echo. The first caller for
 * a window creates an entry and starts its timer, and those who come later share the result. Echo
 * or timer, whichever is first, removes the entry, so the other finds nothing to settle.
 */
#include "host/x11/window_ping.h"

namespace tovrin::host {

constexpr Duration giveUpAfter = 5s;

WindowPing::WindowPing(XConnection& x, Clock& clock)
    : x_(x), clock_(clock), protocols_(x.atom("WM_PROTOCOLS")), ping_(x.atom("_NET_WM_PING")) {
    // The answer goes to the root window, for the window manager and whoever else listens there: GTK
    // sends it to the root's substructure listeners, Qt to its structure listeners.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // This sets the connection's whole core event mask on the root window, so a mask set there
    // elsewhere on the same connection would be replaced.
    xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &events);
    connect(&x, &XConnection::eventReceived, this, &WindowPing::handleEvent);
}

WindowPing::~WindowPing() {
    // So that those who wait can end.
    for (const auto& [window, question] : std::exchange(asked_, {}))
        question.answer.fail(TimeoutError("The program was not asked to the end"));
}

Task<> WindowPing::answered(xcb_window_t window) {
    if (!takesPing(window))
        co_return;
    auto [question, isNew] = asked_.try_emplace(window);
    // A copy, since the entry is erased before the waiting callers are woken.
    const SharedResult<> answer = question->second.answer;
    if (isNew) {
        // The third value names the window asked. The echo arrives at the root, and only this
        // value tells which entry it settles.
        const xcb_client_message_event_t ping{
            .response_type = XCB_CLIENT_MESSAGE,
            .format = 32,
            .window = window,
            .type = protocols_,
            .data = {.data32 = {ping_, XCB_CURRENT_TIME, window}},
        };
        xcb_send_event(x_.get(), false, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ping));
        xcb_flush(x_.get());
        question->second.giveUp = clock_.after(giveUpAfter, [this, window] { settle(window, false); });
    }
    co_await answer;
}

void WindowPing::handleEvent(int type, const xcb_generic_event_t* event) {
    if (type != XCB_CLIENT_MESSAGE)
        return;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->type == protocols_ && message->format == 32 && message->data.data32[0] == ping_)
        settle(message->data.data32[2], true);
}

void WindowPing::settle(xcb_window_t window, bool answered) {
    const auto question = asked_.find(window);
    if (question == asked_.end())
        return;
    // The entry goes before the result is settled, so that a caller who wakes and asks again
    // starts a new question and does not join the finished one.
    const SharedResult<> answer = question->second.answer;
    asked_.erase(question);
    if (answered)
        answer.complete();
    else
        answer.fail(TimeoutError("The program does not answer"));
}

bool WindowPing::takesPing(xcb_window_t window) {
    // A window that does not list the ping among its protocols need not echo it, and waiting would
    // make a working program look hung.
    return x_.property(x_.askProperty(window, protocols_)).numbers().contains(ping_);
}

} // namespace tovrin::host

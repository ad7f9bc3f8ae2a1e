/*
 * Keeps one connection to the sound server and asks it for its inputs. The constructor starts
 * connecting, and the state callback settles `connected_`, which both queries await before they
 * send anything. A query's callback writes into a local of the waiting coroutine, and `answered`
 * ends the operation before that local can go.
 */
#include "app/platform/pulse_connection.h"

namespace tovrin {
namespace {

// Long enough for a Bluetooth headset to switch its microphone on.
constexpr Duration answerLimit = 5s;

const QString unreachable = QStringLiteral("The sound server can't be reached");

// Called once for each source and once more with none at the end of the list.
void addMicrophone(pa_context* /*context*/, const pa_source_info* source, int /*isEnd*/, void* list) {
    if (source && source->monitor_of_sink == PA_INVALID_INDEX)
        static_cast<std::vector<InputDevice>*>(list)->push_back({source->name, source->description});
}

void takeDefaultInput(pa_context* /*context*/, const pa_server_info* server, void* id) {
    // The name is copied because the library's data lasts only as long as the callback.
    if (server)
        *static_cast<QString*>(id) = server->default_source_name;
}

} // namespace

void EndPulseRequest::operator()(pa_operation* request) const {
    // Cancelling comes before the reference is given up, so the operation's callback can't run
    // afterwards.
    pa_operation_cancel(request);
    pa_operation_unref(request);
}

PulseConnection::PulseConnection(Clock& clock)
    : clock_(clock),
      loop_(pa_glib_mainloop_new(nullptr)),
      context_(pa_context_new(pa_glib_mainloop_get_api(loop_), "Tovrin")) {
    pa_context_set_state_callback(
        context_, [](pa_context*, void* self) { static_cast<PulseConnection*>(self)->onStateChanged(); },
        this);
    // Spawning a server would block until it is up.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        connected_.fail(error(unreachable));
}

PulseConnection::~PulseConnection() {
    // Disconnecting changes the state, so the callback is removed first. The context goes before
    // the loop because it uses the loop's interface.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_glib_mainloop_free(loop_);
}

bool PulseConnection::isLost() const {
    // False while the first attempt is still under way; true after it has failed or a working
    // connection has dropped.
    return connected_.isSettled() && pa_context_get_state(context_) != PA_CONTEXT_READY;
}

Task<std::vector<InputDevice>> PulseConnection::microphones() {
    co_await inTime(connected_);
    std::vector<InputDevice> found;
    co_await answered(pa_context_get_source_info_list(context_, addMicrophone, &found));
    co_return found;
}

Task<QString> PulseConnection::defaultInputId() {
    co_await inTime(connected_);
    QString id;
    co_await answered(pa_context_get_server_info(context_, takeDefaultInput, &id));
    co_return id;
}

Task<> PulseConnection::inTime(SharedResult<> result) {
    // The timeout fails the shared result itself: when `connected_` times out, later queries fail
    // too, and `isLost` becomes true unless the context is ready after all.
    const Timer limit = clock_.after(
        answerLimit, [result] { result.fail(RecorderError("The sound server does not answer")); });
    co_await result;
}

RecorderError PulseConnection::error(const QString& text) const {
    return RecorderError(text + " (" + pa_strerror(pa_context_errno(context_)) + ")");
}

void PulseConnection::onStateChanged() const {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY)
        connected_.complete();
    else if (!PA_CONTEXT_IS_GOOD(state))
        connected_.fail(error(unreachable));
}

Task<> PulseConnection::answered(pa_operation* operation) {
    if (!operation)
        throw error(unreachable);
    SharedResult<> ended;
    // Declared after `ended`, so it is destroyed first and the callback never sees a dead pointer.
    const PulseRequest request(operation);
    pa_operation_set_state_callback(
        operation, [](pa_operation*, void* result) { static_cast<SharedResult<>*>(result)->complete(); },
        &ended);
    co_await inTime(ended);
    // The state callback also fires when the operation is cancelled, as on a lost connection, so
    // its end alone does not prove an answer.
    if (pa_operation_get_state(operation) != PA_OPERATION_DONE)
        throw error(unreachable);
}

} // namespace tovrin

/*
 * Answers method calls through a table of handlers, filled at construction with defaults that a
 * test can replace by `answer` or `handle`. Calls are kept in order of arrival for `callsOf`, and
 * events go the other way through the same channel.
 */
#include "tests/support/fake_host.h"

#include "tests/support/support.h"

namespace tovrin::test {

FakeHost::FakeHost() {
    channel_.setHandler([this](const MethodCall& call) {
        calls.push_back(call);
        // A method with no handler still completes, with a null result, rather than leaving its
        // caller waiting.
        return handlers_.contains(call.method) ? handlers_.at(call.method)(call) : completed(Json());
    });
    answer("isAccessibilityTrusted", true);
    answer("microphoneStatus", "authorized");
    answer("getContext", {{"appName", "Notes"}, {"appId", "org.example.notes"}, {"pasteTarget", "field-1"}});
    answer("paste", true);
    answer("appVersion", "1.0.0");
}

void FakeHost::answer(const QString& method, const Json& value) {
    handle(method, [value](const MethodCall&) { return completed(value); });
}

void FakeHost::send(const QString& event, const Json& arguments) {
    channel_.send(event, arguments);
    settle();
}

std::vector<Json> FakeHost::callsOf(const QString& method) const {
    std::vector<Json> arguments;
    for (const MethodCall& call : calls) {
        if (call.method == method)
            arguments.push_back(call.arguments);
    }
    return arguments;
}

} // namespace tovrin::test

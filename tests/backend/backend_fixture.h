// What the tests of this folder share.
#pragma once

#include "tests/support/fake_backend.h"
#include "tests/support/support.h"

namespace tovrin::test {

/// The text of the error that the task ends with; empty when it succeeds.
template <typename T>
QString failureOf(Task<T> task) {
    try {
        await(std::move(task));
        return {};
    } catch (const Error& error) {
        return errorText(error);
    }
}

struct BackendFixture : testing::Test, FakeBackend {
    std::size_t count(const QString& route) const { return peer.requests(route).size(); }
    PeerRequest last(const QString& route) const { return peer.requests(route).at(count(route) - 1); }

    BackendClient& backend = services->backend();
    AccountController& account = services->accountController();
    ConsoleCapture console;
};

} // namespace tovrin::test

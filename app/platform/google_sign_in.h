// What an account needs of the system's Google sign-in.
#pragma once

#include "toolkit/task.h"

#include <QString>

#include <optional>

namespace tovrin {

class GoogleSignIn {
public:
    virtual ~GoogleSignIn() = default;

    virtual bool canAuthenticate() const = 0;
    /// Comes once before `authenticate`. The server's client is the one that the token is meant for.
    virtual Task<> initialize(QString clientId, QString serverClientId) = 0;
    /// Asks the user. Gives the identity token, empty when the provider gave none; none when the user
    /// cancelled.
    virtual Task<std::optional<QString>> authenticate() = 0;
};

} // namespace tovrin

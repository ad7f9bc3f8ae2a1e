// Google sign-in through the system's browser: an authorization code with PKCE, which comes back to a
// loopback port.
#pragma once

#include "app/platform/desktop.h"
#include "app/platform/google_sign_in.h"
#include "app/platform/http.h"

#include <QUrl>

#include <functional>

namespace tovrin {

struct IdentityProvider {
    QUrl authorizationEndpoint{"https://accounts.google.com/o/oauth2/v2/auth"};
    QUrl tokenEndpoint{"https://oauth2.googleapis.com/token"};
};

class BrowserSignIn final : public GoogleSignIn {
public:
    /// False when no browser could be opened. It may answer only when the browser ends.
    using Opener = std::function<Task<bool>(QString address)>;

    /// Nothing tells us that a tab was closed, so no answer for this long counts as cancelling.
    static constexpr Duration patience = 3min;

    explicit BrowserSignIn(Clock& clock = systemClock(), IdentityProvider provider = {},
                           Opener opener = runOpener);

    /// False in a build without a client identifier.
    bool canAuthenticate() const override;
    Task<> initialize(QString clientId, QString serverClientId) override;
    Task<std::optional<QString>> authenticate() override;

private:
    struct Attempt;

    /// The authorization code; none when the user declined or never came back.
    Task<std::optional<QString>> authorize(Attempt& attempt);
    QString authorizationAddress(const Attempt& attempt) const;
    Task<QString> redeem(QString code, Attempt attempt);

    HttpClient httpClient_;
    IdentityProvider provider_;
    Opener opener_;
    QString clientId_;
    QString serverClientId_;
};

} // namespace tovrin

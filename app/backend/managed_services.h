// Everything that exists only when a backend is configured.
#pragma once

#include "toolkit/shared_result.h"

#include "app/backend/account_controller.h"
#include "app/backend/backend_client.h"
#include "toolkit/notifier.h"

#include <memory>
#include <optional>

namespace tovrin {

/// Notifies when the usage status, the usage error or the refine kit changes. It must outlive the tasks
/// that it and its parts give.
class ManagedServices : public ChangeNotifier {
public:
    ManagedServices(const QUrl& baseUrl, Keychain& keychain, Clock& clock,
                    std::unique_ptr<GoogleSignIn> google);

    BackendClient& backend() { return backend_; }
    const BackendClient& backend() const { return backend_; }
    AccountController& accountController() { return accountController_; }

    const std::optional<UsageStatus>& usageStatus() const { return backend_.usageStatus(); }
    /// Why the last usage lookup failed.
    const std::optional<QString>& usageError() const { return usageError_; }
    const RefineKit& refineKit() const { return refineKit_; }

    // None of these fails.

    /// The work of start-up. The account lookup may still be running when it ends.
    Task<> start();
    /// Ends when `start` has ended; at once when it never began.
    Task<> started() const { return started_.task(); }
    Task<> refreshUsage();
    Task<> refreshRefineKit();

private:
    Task<> loadCachedRefineKit();
    void setRefineKit(RefineKit kit);

    BackendClient backend_;
    AccountController accountController_;
    std::optional<QString> usageError_;
    RefineKit refineKit_ = builtInRefineKit();
    SharedResult<> started_;
};

bool hasBackend();

/// Null without a backend.
std::unique_ptr<ManagedServices> createManagedServices(Keychain& keychain = systemKeychain(),
                                                       Clock& clock = systemClock());

/// Whether the managed service can be used at all. Until a usage is known, the first request finds out.
bool managedAiUsable(const ManagedServices& services);
/// Whether polishing and rewriting can go through the backend.
bool managedRefineAvailable(const ManagedServices& services);

} // namespace tovrin

/*
 * Ties the backend client to what the app shows and runs the work of start-up. start() looks up
 * the usage, then starts the account lookup, the settlement of live calls and the refresh of the
 * refine kit. Errors of the usage and kit lookups are caught here; a usage error is also kept for
 * display. The functions at the end decide from the client's usage whether the managed features
 * can be offered.
 */
#include "app/backend/managed_services.h"

#include "app/backend/live_settlements.h"
#include "app/platform/browser_sign_in.h"
#include "app/platform/configuration.h"
#include "toolkit/console.h"

#include <QScopeGuard>

namespace tovrin {
namespace {

constexpr auto refineKitKey = "brisko.refine.kit";

} // namespace

ManagedServices::ManagedServices(const QUrl& baseUrl, Keychain& keychain, Clock& clock,
                                 std::unique_ptr<GoogleSignIn> google)
    : backend_(baseUrl, ManagedSecureStore(keychain), clock),
      accountController_(backend_, std::move(google)) {
    backend_.onUsage = [this](const UsageStatus&) { notifyListeners(); };
    // Completed at once, so started() does not wait forever when start() is never called.
    started_.complete();
}

Task<> ManagedServices::start() {
    started_ = SharedResult<>();
    // The guard holds its own copy of the shared result and completes it however this coroutine
    // ends.
    const auto ended = qScopeGuard([done = started_] { done.complete(); });
    // First and alone, since it registers the device.
    co_await refreshUsage();
    spawn(accountController_.refreshAccount());
    Task<> settlements = LiveSettlements::of(backend_).flush();
    co_await refreshRefineKit();
    // Awaited last, so start() ends only when the settlements are through as well.
    co_await settlements;
}

Task<> ManagedServices::refreshUsage() {
    try {
        co_await backend_.fetchUsage();
        usageError_.reset();
    } catch (const std::exception& error) {
        usageError_ = errorText(error);
        printLine("관리형 사용량 조회 실패: " + errorTypeName(error));
    }
    // Needed besides the notification from onUsage, which comes before usageError_ is cleared and
    // not at all when the lookup fails.
    notifyListeners();
}

Task<> ManagedServices::refreshRefineKit() {
    try {
        // The cached kit comes first, so that its version can be sent and an unchanged kit need
        // not be fetched again.
        co_await loadCachedRefineKit();
        // The built-in version is not sent, since it names no kit of the backend. On a first start
        // the request thus carries no version.
        const bool builtIn = refineKit_.version == builtInRefineKit().version;
        const auto kit =
            co_await backend_.fetchRefineKit(builtIn ? std::nullopt : std::optional(refineKit_.version));
        if (!kit)
            co_return;
        // Taken into use before it is stored, so a failed write costs only the cache.
        setRefineKit(*kit);
        co_await backend_.secureStore().write(refineKitKey, QString::fromUtf8(encodeJson(kit->toJson())));
    } catch (const std::exception& error) {
        printLine("교정 KIT 조회 실패: " + errorTypeName(error));
    }
}

Task<> ManagedServices::loadCachedRefineKit() {
    const auto cached = co_await backend_.secureStore().read(refineKitKey);
    if (!cached)
        co_return;
    const Json object = parseJson(cached->toUtf8());
    if (!object.is_object())
        throw TypeError("Expected an object");
    // A cached object without a version or usable entries is ignored, and the current kit stays.
    if (auto kit = parseRefineKit(object))
        setRefineKit(std::move(*kit));
}

void ManagedServices::setRefineKit(RefineKit kit) {
    refineKit_ = std::move(kit);
    notifyListeners();
}

bool hasBackend() {
    return !configuration::backendBaseUrl().isEmpty();
}

std::unique_ptr<ManagedServices> createManagedServices(Keychain& keychain, Clock& clock) {
    if (!hasBackend())
        return nullptr;
    return std::make_unique<ManagedServices>(QUrl(configuration::backendBaseUrl()), keychain, clock,
                                             std::make_unique<BrowserSignIn>(clock));
}

bool managedAiUsable(const ManagedServices& services) {
    // The client raises this flag with every usage that shows no dictation time left.
    return !services.backend().dictationExhausted();
}

// When the usage has a shared allowance, that alone decides, even if the dictation time is used
// up. Otherwise both dictation and refine must have something left; with no usage known yet, only
// the dictation flag counts.
bool managedRefineAvailable(const ManagedServices& services) {
    const auto& usage = services.usageStatus();
    if (usage && usage->sharedAi)
        return !usage->sharedAi->exhausted();
    return managedAiUsable(services) && (!usage || !usage->refine.exhausted());
}

} // namespace tovrin

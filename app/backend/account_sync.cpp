// When the synced settings are pulled and pushed. In a conflict the backend's copy wins.
#include "app/backend/account_controller.h"

#include "app/backend/sync_blob.h"
#include "toolkit/console.h"

namespace tovrin {
namespace {

/// A burst of changes is synced once, this long after the last.
constexpr Duration syncDelay = 2s;

} // namespace

void AccountController::attach(SettingsGetter settingsGetter, SettingsApplier settingsApplier) {
    settingsGetter_ = std::move(settingsGetter);
    settingsApplier_ = std::move(settingsApplier);
    // Sets the baseline that later changes are compared with.
    noteBlob(settingsGetter_());
}

void AccountController::onSettingsChanged(const Settings& settings) {
    // The blob is noted even for a guest, so lastBlob_ keeps up with the settings although nothing
    // is scheduled.
    if (!noteBlob(settings) || !canSync())
        return;
    cancelPendingSync();
    syncTimer_ = backend_.clock().after(
        syncDelay, [this, generation = syncGeneration_] { spawn(syncUnlessCancelled(generation)); });
}

bool AccountController::noteBlob(const Settings& settings) {
    // Only what goes into the blob is compared, so a change to any other setting starts no sync.
    const QByteArray blob = encodeJson(settingsSyncBlob(settings));
    return std::exchange(lastBlob_, blob) != blob;
}

void AccountController::cancelPendingSync() {
    // Cancelling the timer does not reach a sync that has already fired and waits in the chain;
    // the new generation makes that one end without effect.
    ++syncGeneration_;
    syncTimer_.cancel();
}

Task<> AccountController::syncUnlessCancelled(std::uint64_t generation) {
    return serialized([this, generation] {
        if (generation != syncGeneration_)
            return completed();
        // Until a pull has succeeded the backend's copy is unknown, so the change leads to a pull
        // first.
        return guardSync(synced_ ? pushSettings() : pullSettings());
    });
}

Task<> AccountController::guardSync(Task<> step) {
    // A coroutine can't await inside a catch block, so the handler only leaves a note for the code
    // below.
    bool unlinked = false;
    try {
        co_await step;
    } catch (const BriskoApiException& error) {
        unlinked = error.isNoAccount();
        if (!unlinked)
            printLine("account sync: " + error.code);
    } catch (const std::exception& error) {
        printLine("account sync: " + errorTypeName(error));
    }
    if (unlinked) {
        signOutLocally();
        co_await refreshUsageQuietly();
    }
}

Task<> AccountController::pullSettings() {
    if (!canSync())
        co_return;
    const SettingsSyncRecord record = co_await backend_.getSettingsSync();
    baseRevision_ = record.updatedAt;
    // With nothing stored at the backend, the local settings become its first copy.
    if (record.blob)
        mergeRemoteSettings(*record.blob);
    else
        co_await pushSettings();
    // Not reached when a step above throws, so the next change pulls again.
    synced_ = true;
}

Task<> AccountController::pushSettings() {
    try {
        const Json blob = settingsSyncBlob(settingsGetter_());
        // Sends the revision last seen and keeps the one returned, which the next push has to
        // name.
        baseRevision_ = (co_await backend_.putSettingsSync(baseRevision_, blob)).updatedAt;
    } catch (const BriskoApiException& error) {
        const auto record = error.conflictRecord();
        // Errors other than a conflict go on to guardSync. In a conflict the backend's copy is
        // merged and its revision adopted, without a second push.
        if (!record)
            throw;
        if (record->blob)
            mergeRemoteSettings(*record->blob);
        baseRevision_ = record->updatedAt;
    }
}

void AccountController::mergeRemoteSettings(const Json& blob) {
    const Settings merged = importSettingsBlob(settingsGetter_(), blob);
    // A push still waiting was meant for settings that the merge has just replaced.
    cancelPendingSync();
    // Noted first, so that the applier's report of the change is not pushed back.
    if (noteBlob(merged))
        settingsApplier_(merged);
}

} // namespace tovrin

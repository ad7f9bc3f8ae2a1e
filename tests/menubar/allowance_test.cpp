/*
 * Checks when the controller shows a line about the daily polishing allowance and when it asks for
 * a personal key. The fixture builds a real AppController on fakes; a test feeds a usage report to
 * the managed backend and then reads what the controller makes of it, so a later report replaces
 * the earlier one.
 */
#include "app/core/app_controller.h"
#include "app/dictation/speech/model_manager.h"
#include "app/l10n/localizations.h"
#include "tests/support/fake_backend.h"
#include "tests/support/fake_host.h"
#include "tests/support/fake_recorder.h"
#include "tests/support/support.h"

namespace tovrin::test {
namespace {

/// The controller with managed services whose usage the test sets.
struct Allowance : FakeBackend, testing::Test {
    // Pending work may still refer to the members below, so it is finished before they are
    // destroyed.
    void TearDown() override { settle(); }

    std::optional<QString> noticeFor(const Json& usage) {
        services->backend().applyUsageStatus(usage);
        return controller.allowanceNotice(lookupAppLocalizations({"en"}));
    }

    QString folder = scratchPath("support");
    FakeHost host;
    NativeBridge bridge{host.messenger()};
    FakeRecorder audio;
    RecorderService recorder{audio, defaultLevelFloor, clock};
    SettingsStore settingsStore{folder};
    HistoryStore historyStore{folder, clock};
    AppController controller{
        {bridge, historyStore, SecureStore(keychain), services.get(), recorder, settingsStore},
        {
            .clock = &clock,
            .soundPlayer = {},
            .createModelManager = [] { return std::unique_ptr<ModelManager>(); },
        }};
};

TEST_F(Allowance, ShowsOnlyNearAndAtTheEndOfTheDailyPolishing) {
    EXPECT_EQ(controller.allowanceNotice(lookupAppLocalizations({"en"})), std::nullopt);

    // A spent daily count alone would give the notice; a shared pool with 0 of 10 seconds used
    // takes it away, and so does a limit of 0 in the next case.
    Json pooled = usageJson(100);
    pooled["sharedAi"] = {{"usedSec", 0}, {"limitSec", 10}};
    Json unlimited = usageJson(5);
    unlimited["refine"]["limit"] = 0;
    // With 100 polishes a day, 79 used leaves 21 and stays silent, while 80 used leaves 20 and
    // brings the line.
    const std::vector<std::pair<Json, std::optional<QString>>> cases{
        {usageJson(79), std::nullopt},
        {usageJson(80), "20 polishes left today"},
        {usageJson(100), "You've used today's polishing"},
        {pooled, std::nullopt},
        {unlimited, std::nullopt},
    };
    for (const auto& [usage, expected] : cases)
        EXPECT_EQ(noticeFor(usage), expected) << usage;
}

TEST_F(Allowance, APersonalKeyHidesIt) {
    await(controller.saveOpenAiKey("sk-test"));
    EXPECT_EQ(noticeFor(usageJson(100)), std::nullopt);
}

TEST_F(Allowance, WithABackendTheMissingKeyIsWarnedOfOnceTheIncludedUsageRunsOut) {
    // Whatever the consent and polishing: the settings are not even loaded here.
    services->backend().applyUsageStatus(usageJson(10));
    EXPECT_FALSE(controller.openAiKeyNeeded(managedRefineAvailable(*services)));
    services->backend().applyUsageStatus(usageJson(100));
    EXPECT_TRUE(controller.openAiKeyNeeded(managedRefineAvailable(*services)));
}

} // namespace
} // namespace tovrin::test

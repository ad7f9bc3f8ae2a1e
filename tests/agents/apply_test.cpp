/*
 * Applies real connect and disconnect plans to files in a scratch home, with a scripted claude
 * program in place of the real one, and checks files, backups, modes and recorded calls. The first
 * group hands a plan straight to applyAgentChange, so a test can alter the disk between planning
 * and applying. The AgentChangeTest group goes through confirmAndApplyAgentChange, where callbacks
 * stand in for the dialog and the toasts. Both rely on the order in which a plan is built, checked
 * against the disk and then run step by step.
 */
#include "app/agents/agent_change.h"

#include "app/agents/config_text.h"
#include "app/l10n/localizations.h"
#include "tests/agents/agent_home.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace tovrin {
namespace {

using testing::ElementsAre;

// A fixed time makes backup names predictable: 4 March 2026, 05:06:07 gives the suffix
// 20260304-050607.
const QDateTime backupTime(QDate(2026, 3, 4), QTime(5, 6, 7));

// The enum value serves as the index, so agentIntegrations must list the agents in the order of
// CodingAgent. An agent beyond the list makes at() throw.
std::shared_ptr<const AgentIntegration> integrationOf(const test::AgentHome& home, CodingAgent agent) {
    return agentIntegrations(home.environment()).at(static_cast<std::size_t>(agent));
}

// Each call uses the same backupTime, so two changes to one file within a test compete for the
// same backup name.
AgentApplyResult apply(const AgentPlan& plan) {
    return test::await(applyAgentChange(plan, backupTime));
}

// The mask drops the file type bits, so a regular file with st_mode 0100640 gives 0640. stat
// follows symbolic links, so a link reports the mode of its target.
unsigned modeOf(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// ASSERT_EQ returns from this helper alone. The calling test is marked as failed but runs on.
void setMode(const QString& path, unsigned mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Holds a hook and settings that belong to the user, so a written file can be compared with one
// that had content before.
const QString userSettings = R"json({
  "model": "opus",
  "hooks": {
    "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "~/bin/check.sh"}]}]
  },
  "permissions": {"allow": ["Bash(git status)"]}
})json";

TEST(ApplyAgentChange, NamesBackupsAfterTheLocalTime) {
    EXPECT_EQ(backupPathFor("/h/.codex/config.toml", backupTime),
              "/h/.codex/config.toml.tovrin-bak-20260304-050607");
    EXPECT_EQ(backupPathFor("a", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58))),
              "a.tovrin-bak-20261231-235958");
}

TEST(ApplyAgentChange, RunsTheCommandAndWritesTheSettingsWithABackup) {
    test::AgentHome home;
    home.installClaude();
    home.write("/.claude/settings.json", userSettings);
    // 0640 differs from the 0600 that a newly created file gets, so finding it later shows that
    // the mode was carried over from the old file.
    setMode(home.path("/.claude/settings.json"), 0640);
    const AgentPlan plan = integrationOf(home, CodingAgent::claudeCode)->plan(false);

    const AgentApplyResult result = apply(plan);
    EXPECT_EQ(result.error, std::nullopt);
    ASSERT_EQ(home.claudeCalls().size(), 1u);
    // The two dashes end the options of claude itself. What follows is the command line that
    // starts the server.
    EXPECT_THAT(home.claudeCalls()[0], ElementsAre("mcp", "add", "--scope", "user", "tovrin", "--",
                                                   home.path("/.local/bin/tovrin"), "mcp"));
    ASSERT_EQ(result.commands.size(), 1u);
    // The result records the command as one line quoted for the shell, while the plan holds it as
    // a list of arguments.
    EXPECT_EQ(result.commands[0].command, formatCommandLine(*plan.steps[0].command));
    EXPECT_EQ(result.commands[0].exitCode, 0);
    EXPECT_EQ(result.commands[0].output, "claude output\nclaude complaint\n");

    const QString settings = home.path("/.claude/settings.json");
    const QString backup = settings + ".tovrin-bak-20260304-050607";
    EXPECT_THAT(result.backups, ElementsAre(backup));
    EXPECT_THAT(result.written, ElementsAre(settings));
    // Step 0 is the claude command and step 1 the settings edit. The file must match the previewed
    // text exactly.
    EXPECT_EQ(home.read("/.claude/settings.json"), plan.steps[1].newText);
    EXPECT_EQ(QString::fromUtf8(readFile(backup)), userSettings);
    EXPECT_EQ(modeOf(settings), 0640u);
    EXPECT_EQ(modeOf(backup), 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(home.path("/.claude")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(ApplyAgentChange, RefusesAFileThatChangedAfterThePreview) {
    test::AgentHome home;
    home.installClaude();
    home.write("/.claude/settings.json", userSettings);
    const AgentPlan plan = integrationOf(home, CodingAgent::claudeCode)->plan(false);
    // One trailing space leaves the JSON values as they were, so the refusal must come from
    // comparing the text and not the parsed settings.
    home.write("/.claude/settings.json", userSettings + " ");

    const AgentApplyResult result = apply(plan);
    EXPECT_EQ(result.error,
              home.path("/.claude/settings.json") + " changed after the preview — preview again");
    // The command is the first step of the plan, yet it was not run. The files are therefore
    // compared before any step starts, and a refusal leaves nothing half done.
    EXPECT_TRUE(home.claudeCalls().empty());
    EXPECT_TRUE(result.backups.empty());
    EXPECT_EQ(home.read("/.claude/settings.json"), userSettings + " ");

    // A file that appeared, or went, since the preview counts as changed too.
    test::AgentHome other("other");
    // This plan is made while the file is missing, so it expects to create it. The file written
    // next must survive untouched.
    const AgentPlan creating = integrationOf(other, CodingAgent::codex)->plan(false);
    other.write("/.codex/config.toml", "model = \"x\"\n");
    EXPECT_TRUE(apply(creating).error.has_value());
    EXPECT_EQ(other.read("/.codex/config.toml"), "model = \"x\"\n");
    // The reverse case: the plan expects a file with text, and applying it must not bring the
    // removed file back.
    const AgentPlan editing = integrationOf(other, CodingAgent::codex)->plan(false);
    QFile::remove(other.path("/.codex/config.toml"));
    EXPECT_TRUE(apply(editing).error.has_value());
    EXPECT_FALSE(other.exists("/.codex/config.toml"));
}

TEST(ApplyAgentChange, StopsAConnectWhoseServerCommandFails) {
    test::AgentHome home;
    // The command comes before the settings edit in the plan, so its exit code 1 decides whether
    // the edit is reached at all.
    home.installClaude({1});
    home.write("/.claude/settings.json", userSettings);
    const AgentPlan plan = integrationOf(home, CodingAgent::claudeCode)->plan(false);

    const AgentApplyResult result = apply(plan);
    EXPECT_EQ(result.error, formatCommandLine(*plan.steps[0].command) + " exited with 1");
    EXPECT_EQ(result.commands.at(0).exitCode, 1);
    EXPECT_TRUE(result.written.empty());
    // A hook without a registered server would be half a connection, so a failed connect leaves
    // the settings as they were and makes no backup.
    EXPECT_EQ(home.read("/.claude/settings.json"), userSettings);
    EXPECT_FALSE(home.exists("/.claude/settings.json.tovrin-bak-20260304-050607"));
}

TEST(ApplyAgentChange, GoesOnWithADisconnectAfterAFailedCommand) {
    test::AgentHome home;
    // The first call exits with 3 and the second with 0, so a later success could hide the earlier
    // failure if the error were overwritten.
    home.installClaude({3, 0});
    // Two server entries are registered, tovrin and brisko, and the disconnect runs one command
    // for each.
    home.write("/.claude.json", R"({"mcpServers": {"tovrin": {}, "brisko": {}}})");
    home.write("/.claude/settings.json",
               R"({"hooks": {"Stop": [{"hooks": [{"command": "tovrin hook x"}]}]}})");
    const AgentPlan plan = integrationOf(home, CodingAgent::claudeCode)->plan(true);

    const AgentApplyResult result = apply(plan);
    ASSERT_EQ(home.claudeCalls().size(), 2u);
    EXPECT_EQ(home.claudeCalls()[0].last(), "tovrin");
    EXPECT_EQ(home.claudeCalls()[1].last(), "brisko");
    // The first failure is still reported although the second command and the edit went through.
    EXPECT_EQ(result.error, formatCommandLine(*plan.steps[0].command) + " exited with 3");
    // Once the hook is taken out, the emptied list, the Stop key and the hooks key go too, which
    // leaves a bare object.
    EXPECT_EQ(home.read("/.claude/settings.json"), "{}\n");
    // The single backup is that of settings.json, the one file this plan edits itself.
    EXPECT_EQ(result.backups.size(), 1u);
}

TEST(ApplyAgentChange, RecordsACommandThatCantStart) {
    test::AgentHome home;
    // Found, as it is a file, but it can't be run.
    home.write("/.local/bin/claude", "not a program");
    const AgentPlan plan = integrationOf(home, CodingAgent::claudeCode)->plan(false);
    // Guards the test's premise: the program was found, so the plan holds a command and not some
    // other kind of step.
    ASSERT_EQ(plan.steps.at(0).kind, StepKind::runCommand);

    const AgentApplyResult result = apply(plan);
    ASSERT_EQ(result.commands.size(), 1u);
    // -1 marks a program that never ran, as distinct from an exit code of its own. The output then
    // carries the reason.
    EXPECT_EQ(result.commands[0].exitCode, -1);
    EXPECT_FALSE(result.commands[0].output.isEmpty());
    // A failed start reads as the command, a colon and the reason, not as the "exited with" form
    // used for a program that ran.
    EXPECT_EQ(result.error, result.commands[0].command + ": " + result.commands[0].output);
    EXPECT_FALSE(home.exists("/.claude/settings.json"));
}

TEST(ApplyAgentChange, CreatesAMissingFileAndItsFolderWithoutABackup) {
    test::AgentHome home;
    home.installCommand("codex");
    const AgentApplyResult result = apply(integrationOf(home, CodingAgent::codex)->plan(false));
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_TRUE(result.backups.empty());
    EXPECT_THAT(result.written, ElementsAre(home.path("/.codex/config.toml")));
    EXPECT_TRUE(hasCompleteMarkedBlock(home.read("/.codex/config.toml"), "mcp"));
    // With no earlier file to take a mode from, the new one can be read and written by its owner
    // alone.
    EXPECT_EQ(modeOf(home.path("/.codex/config.toml")), 0600u);
    // The integration is built anew here, so the state comes from the file just written.
    EXPECT_EQ(integrationOf(home, CodingAgent::codex)->status().state, AgentState::connected);
}

TEST(ApplyAgentChange, WritesThroughASymbolicLink) {
    test::AgentHome home;
    home.write("/dotfiles/hermes.yaml", "model: x\n");
    // An unusual mode, so neither a default for new files nor the mode of the link could pass for
    // it.
    setMode(home.path("/dotfiles/hermes.yaml"), 0604);
    home.makeFolder("/.hermes");
    // The relative target resolves from the folder of the link, /.hermes, and so leads to
    // /dotfiles/hermes.yaml.
    ASSERT_TRUE(QFile::link("../dotfiles/hermes.yaml", home.path("/.hermes/config.yaml")));

    const AgentPlan plan = integrationOf(home, CodingAgent::hermes)->plan(false);
    const AgentApplyResult result = apply(plan);
    EXPECT_EQ(result.error, std::nullopt);
    // Replacing the path itself would turn the link into a regular file and cut it off from the
    // user's dotfiles. The target has to be replaced instead.
    EXPECT_TRUE(QFileInfo(home.path("/.hermes/config.yaml")).isSymLink());
    EXPECT_EQ(home.read("/dotfiles/hermes.yaml"), plan.steps.at(0).newText);
    EXPECT_EQ(modeOf(home.path("/dotfiles/hermes.yaml")), 0604u);
    const QString backup = result.backups.value(0);
    // A backup that was a link would lead to the new text. It must be a regular file with the old
    // text in it.
    EXPECT_FALSE(QFileInfo(backup).isSymLink());
    EXPECT_EQ(QString::fromUtf8(readFile(backup)), "model: x\n");
    EXPECT_EQ(modeOf(backup), 0604u);
}

TEST(ApplyAgentChange, NeverWritesOverAnEarlierBackup) {
    test::AgentHome home;
    home.write("/.codex/config.toml", "model = \"first\"\n");
    ASSERT_EQ(apply(integrationOf(home, CodingAgent::codex)->plan(false)).error, std::nullopt);
    // Kept because this is the text that the second backup must hold.
    const QString connected = home.read("/.codex/config.toml");
    const AgentApplyResult second = apply(integrationOf(home, CodingAgent::codex)->plan(true));
    const QString backup = home.path("/.codex/config.toml.tovrin-bak-20260304-050607");
    // Both changes carry the same time, so the plain name is taken and the second backup gets
    // "-2". The user's first version stays under the plain name.
    EXPECT_THAT(second.backups, ElementsAre(backup + "-2"));
    EXPECT_EQ(QString::fromUtf8(readFile(backup)), "model = \"first\"\n");
    EXPECT_EQ(QString::fromUtf8(readFile(backup + "-2")), connected);
    // Connecting and then disconnecting gives back the original text to the byte, final line break
    // included.
    EXPECT_EQ(home.read("/.codex/config.toml"), "model = \"first\"\n");
}

TEST(ApplyAgentChange, ReportsAFileItCantWrite) {
    test::AgentHome home;
    home.installCommand("codex");
    // A file where the folder should be.
    home.write("/.codex", "");
    const AgentPlan plan = integrationOf(home, CodingAgent::codex)->plan(false);
    const AgentApplyResult result = apply(plan);
    ASSERT_TRUE(result.error.has_value());
    // The message names the path that got in the way, so the user can tell what to look at.
    EXPECT_TRUE(result.error->contains(home.path("/.codex"))) << result.error->toStdString();
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(home.read("/.codex"), "");
}

TEST(ApplyAgentChange, AppliesAPlanOfManualStepsAlone) {
    test::AgentHome home;
    // The notify key belongs to another program and the server is already there, so the plan has
    // nothing to edit and leaves one step to the user.
    home.write("/.codex/config.toml", "notify = [\"/bin/other\"]\n[mcp_servers.tovrin]\ncommand = \"x\"\n");
    const AgentPlan plan = integrationOf(home, CodingAgent::codex)->plan(false);
    ASSERT_EQ(plan.steps.size(), 1u);
    const AgentApplyResult result = apply(plan);
    EXPECT_EQ(result.error, std::nullopt);
    // Manual steps are handed back for display and do not count as an error.
    EXPECT_EQ(result.manual, plan.steps);
    EXPECT_TRUE(result.written.empty());
    EXPECT_TRUE(result.backups.empty());
}

// Confirming

class AgentChangeTest : public testing::Test {
protected:
    // Texts are looked up through the view, so the language is fixed here for the toasts compared
    // below.
    AgentChangeTest() { setLocalizationScope(view, {AppLanguage::en}); }

    // Returns whether the change went through. The answer stands for the user's choice, and each
    // plan put to the user is kept in shown along with the flag for a server already there.
    bool change(const std::shared_ptr<const AgentIntegration>& integration, bool remove, bool answer) {
        return test::await(confirmAndApplyAgentChange(
            &view, integration, remove,
            [this, answer](AgentPlan plan, bool present) {
                shown.emplace_back(std::move(plan), present);
                // The answer is complete at once, so the awaited change goes on without a dialog.
                return completed(answer);
            },
            [this](AgentToast toast) { toasts.push_back(std::move(toast)); }));
    }

    QObject view;
    std::vector<std::pair<AgentPlan, bool>> shown;
    std::vector<AgentToast> toasts;
};

TEST_F(AgentChangeTest, AppliesOnlyWhatTheUserConfirmed) {
    test::AgentHome home;
    home.installClaude();
    const auto claude = integrationOf(home, CodingAgent::claudeCode);

    // The user declines, which must leave no toast, no call and no file.
    EXPECT_FALSE(change(claude, false, false));
    ASSERT_EQ(shown.size(), 1u);
    // Nothing was changed, so a plan made afresh equals the one that was shown.
    EXPECT_EQ(shown[0].first, claude->plan(false));
    EXPECT_FALSE(shown[0].second);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(home.claudeCalls().empty());
    EXPECT_FALSE(home.exists("/.claude/settings.json"));

    EXPECT_TRUE(change(claude, false, true));
    // One toast after two changes: the declined one added none.
    EXPECT_THAT(toasts, ElementsAre(AgentToast{
                            "Claude Code is connected. New Claude Code sessions will pick it up.", true}));
    EXPECT_EQ(home.claudeCalls().size(), 1u);
    EXPECT_TRUE(home.exists("/.claude/settings.json"));
}

TEST_F(AgentChangeTest, ShowsEveryFailure) {
    test::AgentHome home;
    home.installClaude({1});
    home.write("/.claude/settings.json", "{broken");
    const auto claude = integrationOf(home, CodingAgent::claudeCode);
    EXPECT_FALSE(change(claude, false, true));
    // The broken file is found while planning, so the user is not asked to confirm a change that
    // can't be made.
    EXPECT_TRUE(shown.empty());
    EXPECT_THAT(toasts, ElementsAre(AgentToast{"Couldn't make the change. " +
                                                   home.path("/.claude/settings.json") + " is not valid JSON",
                                               false}));
    EXPECT_TRUE(home.claudeCalls().empty());
    EXPECT_EQ(home.read("/.claude/settings.json"), "{broken");

    // With valid settings the plan now succeeds. The program has not been called yet, so its first
    // exit code, 1, is still to come.
    home.write("/.claude/settings.json", "{}");
    toasts.clear();
    EXPECT_FALSE(change(claude, false, true));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].text.startsWith("Couldn't make the change. ")) << toasts[0].text.toStdString();
    EXPECT_TRUE(toasts[0].text.endsWith(" exited with 1"));
}

TEST_F(AgentChangeTest, TellsAConnectThatTheServerIsThere) {
    test::AgentHome home;
    home.installCommand("hermes");
    // The entry has no markers around it, so it is the user's own and connecting leaves it in
    // place.
    home.write("/.hermes/config.yaml", "mcp_servers:\n  tovrin:\n    command: x\n");
    const auto hermes = integrationOf(home, CodingAgent::hermes);
    EXPECT_TRUE(change(hermes, false, true));
    EXPECT_TRUE(shown.at(0).second);
    EXPECT_EQ(toasts.at(0).text,
              "Hermes Agent is connected. Type /reload mcp in a Hermes chat or restart Hermes. "
              "The first time, Hermes asks before running the new hook.");
    EXPECT_FALSE(change(hermes, true, false));
    // The entry is still in the file, but the flag is raised for a connect alone.
    EXPECT_FALSE(shown.at(1).second);
}

TEST_F(AgentChangeTest, DoesNothingOnceTheViewHasGone) {
    test::AgentHome home;
    home.installCommand("codex");
    // A local view hides the fixture's own, so that it can be destroyed in the middle of the
    // change.
    auto view = std::make_unique<QObject>();
    const bool changed = test::await(confirmAndApplyAgentChange(
        view.get(), integrationOf(home, CodingAgent::codex), false,
        [&view](const AgentPlan&, bool) {
            // The view goes while the question is open, and then the answer is yes. The view has
            // to be checked again after the wait, or the change would go on with a dead pointer.
            view.reset();
            return completed(true);
        },
        [this](AgentToast toast) { toasts.push_back(std::move(toast)); }));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(home.exists("/.codex/config.toml"));
}

TEST(AgentToastText, NamesTheAgentAndItsHint) {
    // No error means success. Connecting adds a hint on how to pick up the change, and
    // disconnecting has none.
    const AppLocalizations& texts = lookupAppLocalizations(Locale::parse("en"));
    EXPECT_EQ(agentChangeToast(texts, CodingAgent::codex, false, std::nullopt),
              (AgentToast{"Codex is connected. New Codex sessions will pick it up.", true}));
    EXPECT_EQ(agentChangeToast(texts, CodingAgent::hermes, true, std::nullopt),
              (AgentToast{"Hermes Agent is disconnected.", true}));
}

} // namespace
} // namespace tovrin

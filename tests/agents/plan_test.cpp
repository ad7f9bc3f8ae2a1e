/*
 * Checks the plans that the agent integrations make for connecting and disconnecting, without
 * carrying any of them out. A test fills a test home with config files, asks planOf() for a plan
 * and compares its steps. As no step is applied, a test that needs a connected file writes a
 * plan's newText back before it asks for the opposite plan. Claude Code gets a command for the
 * server and a JSON edit for the hook, while Codex and Hermes get marked blocks in one text file.
 * What a plan can't do by itself becomes a manual step, and a file it can't read or edit
 * faithfully makes it throw.
 */
#include "app/agents/agent_integration.h"
#include "app/agents/claude_code_integration.h"
#include "app/agents/config_text.h"

#include "tests/agents/agent_home.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

namespace tovrin {
namespace {

using testing::ElementsAre;

// The enumerator's value is the index into the list of integrations, so CodingAgent and
// agentIntegrations() must keep the same order. A test may rewrite a file and call this again to
// get a plan for the new state.
AgentPlan planOf(const test::AgentHome& home, CodingAgent agent, bool remove) {
    return agentIntegrations(home.environment()).at(static_cast<std::size_t>(agent))->plan(remove);
}

// Lets one assertion check the number, order and kind of the steps before a test indexes into
// them.
std::vector<StepKind> kindsOf(const AgentPlan& plan) {
    std::vector<StepKind> kinds;
    kinds.reserve(plan.steps.size());
    for (const AgentStep& step : plan.steps)
        kinds.push_back(step.kind);
    return kinds;
}

// Claude Code

TEST(ClaudeCodePlan, ConnectsWithTheCommandAndANewSettingsFile) {
    // This home has Claude but no settings file, so the hook step has to create one.
    test::AgentHome home;
    home.installClaude();
    const QString tool = home.path("/.local/bin/tovrin");
    const AgentPlan plan = planOf(home, CodingAgent::claudeCode, false);
    ASSERT_EQ(plan.steps.size(), 2u);
    // A command stays a list of arguments, so nothing in it is quoted for a shell. What follows
    // "--" is the command line of the server itself: the tool with its argument "mcp".
    EXPECT_EQ(plan.steps[0].command, QStringList({test::scratchPath("bin/claude"), "mcp", "add", "--scope",
                                                  "user", "tovrin", "--", tool, "mcp"}));
    EXPECT_EQ(plan.steps[0].snippet, "");
    const AgentStep& hook = plan.steps[1];
    EXPECT_EQ(hook.path, home.path("/.claude/settings.json"));
    // No previous text means that the file does not exist. A file that exists but is blank gives
    // its blanks instead.
    EXPECT_EQ(hook.previousText, std::nullopt);
    // The text is compared to the letter, because the user sees this layout in the file: two
    // spaces per level, keys in this order and a newline at the end.
    EXPECT_EQ(hook.newText, "{\n"
                            "  \"hooks\": {\n"
                            "    \"Stop\": [\n"
                            "      {\n"
                            "        \"hooks\": [\n"
                            "          {\n"
                            "            \"type\": \"command\",\n"
                            "            \"command\": \"" +
                                tool +
                                " hook claude-stop --min-duration 60\",\n"
                                "            \"async\": true,\n"
                                "            \"timeout\": 30\n"
                                "          }\n"
                                "        ]\n"
                                "      }\n"
                                "    ]\n"
                                "  }\n"
                                "}\n");
    // For a new file the snippet is the whole text without its last newline.
    EXPECT_EQ(hook.snippet + "\n", hook.newText);
    // The JSON form carries the path and the snippet, but neither the old nor the new text of the
    // file. The snippet goes through dump() here because it holds quotes and newlines. The paths
    // are pasted in as they are, so this home's path must need no escaping.
    EXPECT_EQ(plan.toJson(), Json::parse(R"({"agent": "claude", "remove": false, "steps": [
        {"kind": "runCommand", "purposes": ["mcp"], "command": [")" +
                                         test::scratchPath("bin/claude").toStdString() +
                                         R"(", "mcp", "add", "--scope", "user", "tovrin", "--", ")" +
                                         tool.toStdString() + R"(", "mcp"], "remove": false},
        {"kind": "editFile", "purposes": ["doneHook"], "path": ")" +
                                         hook.path->toStdString() + R"(", "snippet": )" +
                                         Json(hook.snippet).dump() + R"(, "remove": false}]})"));
}

TEST(ClaudeCodePlan, KeepsTheUsersSettingsInTheirOrder) {
    test::AgentHome home;
    home.installClaude();
    // Values that a careless rewrite would change: 18446744073709551615 is the largest unsigned
    // 64-bit number and would be rounded as a double, 0.1 has no exact binary form, and the empty
    // object and list must not be dropped.
    const QString settings = R"({"model": "opus", "hooks": {"PreToolUse": [{"matcher": "Bash", "hooks": []}],
        "Stop": [{"hooks": [{"type": "command", "command": "say done"}]}]}, "cleanupPeriodDays": 30,
        "ratio": 0.1, "big": 18446744073709551615, "empty": {}, "list": []})";
    home.write("/.claude/settings.json", settings);
    const AgentStep hook = planOf(home, CodingAgent::claudeCode, false).steps.at(1);
    EXPECT_EQ(hook.previousText, settings);
    const Json written = Json::parse(hook.newText.toStdString());
    Json expected = Json::parse(settings.toStdString());
    // The own entry goes behind the user's in the "Stop" list that is there already.
    expected["hooks"]["Stop"].push_back(
        claudeStopHookEntry(home.path("/.local/bin/tovrin") + " hook claude-stop --min-duration 60"));
    EXPECT_EQ(written, expected);
    // The dumps also compare the order of the keys and the way numbers are written.
    EXPECT_EQ(written.dump(), expected.dump());
    // Looks at the raw text, since a number that both parses changed in the same way would still
    // compare equal.
    EXPECT_TRUE(
        hook.newText.contains("\"ratio\": 0.1,\n  \"big\": 18446744073709551615,\n  \"empty\": {},\n"));

    // "hooks" that was absent goes to the end.
    home.write("/.claude/settings.json", R"({"b": 1, "a": 2})");
    const Json added =
        Json::parse(planOf(home, CodingAgent::claudeCode, false).steps.at(1).newText.toStdString());
    // 22 characters reach just past the brace that opens "hooks". That "b" still comes before "a"
    // shows that the keys are not sorted.
    EXPECT_EQ(added.dump().substr(0, 22), R"({"b":1,"a":2,"hooks":{)");
}

// Both halves count as connected here, though neither is where connecting would put it: the server
// stands under a project and the hook under "SubagentStop". The name brisko counts as the
// program's own just as tovrin does.
TEST(ClaudeCodePlan, LeavesWhatIsThereAlready) {
    test::AgentHome home;
    home.installClaude();
    home.write("/.claude.json", R"({"projects": {"/src": {"mcpServers": {"brisko": {}}}}})");
    // An own hook in any event, found in the raw text.
    home.write("/.claude/settings.json",
               R"({"hooks": {"SubagentStop": [{"hooks": [{"command": "brisko hook x"}]}]}})");
    // Nothing to do gives no steps at all, not steps that change nothing.
    EXPECT_TRUE(planOf(home, CodingAgent::claudeCode, false).steps.empty());
}

TEST(ClaudeCodePlan, ShowsTheCommandWhenClaudeIsMissing) {
    // Each odd character breaks a different layer: the apostrophe ends a single-quoted shell word,
    // and the double quote and the newline must be escaped in JSON.
    test::AgentHome home("Ann O'Hara \"x\"\nLee");
    const AgentPlan plan = planOf(home, CodingAgent::claudeCode, false);
    // Only the server needs Claude's executable, so the hook file is edited all the same. The
    // inner parentheses keep the comma in the braces from splitting the macro's arguments.
    ASSERT_EQ(kindsOf(plan), (std::vector{StepKind::manual, StepKind::editFile}));
    EXPECT_EQ(plan.steps[0].reason, ManualReason::noExecutable);
    // There is no program to run, so the step has no command, only a line for the user to paste
    // into a shell. That is why the path is quoted here.
    EXPECT_EQ(plan.steps[0].command, std::nullopt);
    // Inside single quotes an apostrophe is written by closing the quotes, adding an escaped one
    // and opening them again: O'Hara becomes O'\''Hara.
    const QString quoted = "'" + QString(home.home()).replace("'", R"('\'')") + "/.local/bin/tovrin'";
    EXPECT_EQ(plan.steps[0].snippet, "claude mcp add --scope user tovrin -- " + quoted + " mcp");
    EXPECT_TRUE(plan.hasManualStep());
    // The hook command keeps the quoted path whole, and the JSON carries it exactly.
    const Json settings = Json::parse(plan.steps[1].newText.toStdString());
    EXPECT_EQ(settings["hooks"]["Stop"][0]["hooks"][0]["command"],
              (quoted + " hook claude-stop --min-duration 60").toStdString());
    // What connecting writes must be recognized later even with a quoted and escaped path.
    // Otherwise the next plan would add a second hook.
    EXPECT_TRUE(hasOwnHookCommand(plan.steps[1].newText));
}

TEST(ClaudeCodePlan, DisconnectsEveryOwnServerAndHook) {
    test::AgentHome home;
    home.installClaude();
    home.write("/.claude.json",
               R"({"mcpServers": {"brisko": {}}, "projects": {"/a": {"mcpServers": {"tovrin": {}}}}})");
    // An own hook beside the user's in one entry, an own hook alone in its entry, one in another
    // event, and an event whose value is no list and has to come through untouched.
    const QString settings = R"({
  "model": "opus",
  "hooks": {
    "Stop": [
      {"hooks": [{"type": "command", "command": "/h/.local/bin/tovrin hook claude-stop"},
                 {"type": "command", "command": "say done"}], "matcher": ""},
      {"hooks": [{"type": "command", "command": "'/h/x/tovrin' hook claude-stop"}]}
    ],
    "Notification": [{"hooks": [{"type": "command", "command": "brisko hook notify"}]}],
    "PreToolUse": "left as it is"
  },
  "env": {}
})";
    home.write("/.claude/settings.json", settings);
    const AgentPlan plan = planOf(home, CodingAgent::claudeCode, true);
    ASSERT_EQ(kindsOf(plan), (std::vector{StepKind::runCommand, StepKind::runCommand, StepKind::editFile}));
    // Each own name that is found gets a command of its own. tovrin comes first, though the file
    // names brisko first.
    EXPECT_EQ(plan.steps[0].command,
              QStringList({test::scratchPath("bin/claude"), "mcp", "remove", "--scope", "user", "tovrin"}));
    EXPECT_EQ(plan.steps[1].command->last(), "brisko");
    // The member pointer is the predicate: a step without the mark would pass for one that
    // connects.
    EXPECT_TRUE(std::ranges::all_of(plan.steps, &AgentStep::remove));
    // The snippet names the event and the command of each hook that goes, in the order of the
    // file. The user's "say done" is not in it.
    EXPECT_EQ(plan.steps[2].snippet, "Stop: /h/.local/bin/tovrin hook claude-stop\n"
                                     "Stop: '/h/x/tovrin' hook claude-stop\n"
                                     "Notification: brisko hook notify");
    // Only what the removal empties disappears. The first "Stop" entry keeps its other hook and
    // its matcher, the second has no hook left and goes, and "Notification" goes with its only
    // entry.
    EXPECT_EQ(Json::parse(plan.steps[2].newText.toStdString()), Json::parse(R"({"model": "opus", "hooks": {
        "Stop": [{"hooks": [{"type": "command", "command": "say done"}], "matcher": ""}],
        "PreToolUse": "left as it is"}, "env": {}})"));

    // The last own hook takes "hooks" with it.
    home.write("/.claude/settings.json",
               R"({"hooks": {"Stop": [{"hooks": [{"command": "tovrin hook x"}]}]}, "a": 1})");
    // The command that was removed is a bare "tovrin hook x", so a hook is the program's own even
    // without a folder before the name.
    EXPECT_EQ(planOf(home, CodingAgent::claudeCode, true).steps.back().newText, "{\n  \"a\": 1\n}\n");
}

TEST(ClaudeCodePlan, DisconnectingNothingIsAnEmptyPlan) {
    test::AgentHome home;
    home.installClaude();
    // This file is only searched for own servers and never edited by a step, so text that doesn't
    // parse counts as naming none. The same fault in settings.json makes the plan throw.
    home.write("/.claude.json", "{not json");
    home.write("/.claude/settings.json", R"({"hooks": {"Stop": []}})");
    // The empty "Stop" list is the user's. Empty lists are cleared away only where an own hook was
    // taken out.
    EXPECT_TRUE(planOf(home, CodingAgent::claudeCode, true).steps.empty());
    // The tool named outside any hook is no hook to remove, and no reason to rewrite the file.
    home.write("/.claude/settings.json", R"({"note": "run tovrin hook x by hand", "hooks": {}})");
    EXPECT_TRUE(planOf(home, CodingAgent::claudeCode, true).steps.empty());
}

TEST(ClaudeCodePlan, MakesNoPlanOverSettingsItCantEdit) {
    test::AgentHome home;
    home.installClaude();
    // JSON that is cut short, a list where the settings object belongs, a list for "hooks", and an
    // object where the entries of "Stop" belong. There is no place in these to put a hook without
    // replacing something of the user's.
    for (const QString& settings :
         {R"({"hooks": )", "[]", R"({"hooks": []})", R"({"hooks": {"Stop": {}}})"}) {
        home.write("/.claude/settings.json", settings);
        // Disconnecting throws as well, although none of these texts holds an own hook: a file of
        // unexpected shape is not taken for one with nothing to remove.
        for (const bool remove : {false, true})
            EXPECT_THROW(planOf(home, CodingAgent::claudeCode, remove), AgentPlanError)
                << settings.toStdString();
    }
    // JSON that reads only as a nearby value would come back changed.
    const QString deep = QString("[").repeated(300) + QString("]").repeated(300);
    for (const QString& settings :
         {QString(R"({"note": "\ud800"})"), QString(R"({"limit": 1e400})"), R"({"deep": )" + deep + "}"}) {
        home.write("/.claude/settings.json", settings);
        EXPECT_THROW(planOf(home, CodingAgent::claudeCode, false), AgentPlanError) << settings.toStdString();
        // Puts the same value beside an own hook. The part after the first colon still has its
        // closing brace, which ends the new object: {"limit": 1e400} gives " 1e400}".
        home.write("/.claude/settings.json",
                   R"({"hooks": {"Stop": [{"hooks": [{"command": "tovrin hook x"}]}]}, "x": )" +
                       settings.mid(settings.indexOf(':') + 1));
        // Taking the hook out means writing the whole file again, so the value stands in the way
        // here too.
        EXPECT_THROW(planOf(home, CodingAgent::claudeCode, true), AgentPlanError) << settings.toStdString();
        // With the hook already there the file stays as it is, and a value that can't be written
        // back does no harm. Only the server's command is left to run.
        EXPECT_THAT(kindsOf(planOf(home, CodingAgent::claudeCode, false)), ElementsAre(StepKind::runCommand))
            << "nothing to write, nothing changed";
    }
    // The byte e9 is an accented e in Latin-1, but followed by a quote it is not valid UTF-8. This
    // is an error of the file's encoding, hence another exception than for JSON that can't be
    // edited.
    writeFile(home.path("/.claude/settings.json"), "{\"model\": \"caf\xe9\"}");
    EXPECT_THROW(planOf(home, CodingAgent::claudeCode, false), FormatError);
    home.write("/.claude/settings.json", " \n");
    // A file of blanks counts as empty settings, not as broken JSON, and its text is kept as the
    // previous text.
    EXPECT_EQ(planOf(home, CodingAgent::claudeCode, false).steps.back().previousText, " \n");
}

// Codex

const QString codexUserFile = "# Codex settings\n"
                              "model = \"gpt-5-codex\"\n"
                              "\n"
                              "[mcp_servers.github]\n"
                              "command = \"npx\"\n"
                              "\n\n";

// Codex keeps the server and the hook in the same file, so one step serves both purposes.
TEST(CodexPlan, ConnectsAMissingFile) {
    test::AgentHome home;
    home.installCommand("codex");
    const QString tool = home.path("/.local/bin/tovrin");
    const AgentPlan plan = planOf(home, CodingAgent::codex, false);
    ASSERT_EQ(plan.steps.size(), 1u);
    const AgentStep& step = plan.steps[0];
    EXPECT_THAT(step.purposes, ElementsAre(AgentPurpose::mcp, AgentPurpose::doneHook));
    EXPECT_EQ(step.previousText, std::nullopt);
    // The begin and end comments are what disconnecting looks for, so their wording must not
    // change on one side alone.
    const QString notify = "# brisko:begin notify\n"
                           "notify = [\"" +
                           tool +
                           "\", \"hook\", \"codex-notify\"]\n"
                           "# brisko:end notify\n";
    const QString mcp = "# brisko:begin mcp\n"
                        "[mcp_servers.tovrin]\n"
                        "command = \"" +
                        tool +
                        "\"\n"
                        "args = [\"mcp\"]\n"
                        "tool_timeout_sec = 180\n"
                        "# brisko:end mcp\n";
    EXPECT_EQ(step.newText, notify + "\n" + mcp);
    // The line with the ellipsis takes the place of whatever lies between the two blocks in the
    // file.
    EXPECT_EQ(step.snippet + "\n", notify + "…\n" + mcp);
}

TEST(CodexPlan, PutsNotifyFirstAndTheServerLast) {
    test::AgentHome home;
    home.write("/.codex/config.toml", codexUserFile);
    const AgentStep step = planOf(home, CodingAgent::codex, false).steps.at(0);
    EXPECT_EQ(step.previousText, codexUserFile);
    // In TOML a key after a table header belongs to that table. At the end of this file "notify"
    // would become a key of mcp_servers.github, so it has to stand before the first header.
    EXPECT_TRUE(step.newText.startsWith("# brisko:begin notify\nnotify = ["));
    // The user's file ends in two blank lines. One is left before the server's block, so the gap
    // is the same however the file ended.
    EXPECT_TRUE(step.newText.contains("# brisko:end notify\n\n# Codex settings\nmodel = \"gpt-5-codex\"\n\n"
                                      "[mcp_servers.github]\ncommand = \"npx\"\n\n# brisko:begin mcp\n"));
    EXPECT_TRUE(step.newText.endsWith("# brisko:end mcp\n"));
}

TEST(CodexPlan, LeavesAnotherProgramsNotifyToTheUser) {
    test::AgentHome home;
    // TOML forbids a key to be defined twice, so a second "notify" would make the whole file
    // invalid.
    home.write("/.codex/config.toml", "notify = [\"/usr/bin/notify-send\"]\n");
    const AgentPlan plan = planOf(home, CodingAgent::codex, false);
    ASSERT_EQ(kindsOf(plan), (std::vector{StepKind::editFile, StepKind::manual}));
    // The conflict holds back the hook alone. The server is still added.
    EXPECT_THAT(plan.steps[0].purposes, ElementsAre(AgentPurpose::mcp));
    EXPECT_EQ(plan.steps[1].reason, ManualReason::codexNotifyTaken);
    EXPECT_THAT(plan.steps[1].purposes, ElementsAre(AgentPurpose::doneHook));
    // A manual step names the file too, so that the user knows where the line belongs.
    EXPECT_EQ(plan.steps[1].path, home.path("/.codex/config.toml"));
    // The snippet is the plain line without the marker comments.
    EXPECT_TRUE(plan.steps[1].snippet.startsWith("notify = [\"" + home.home()));
}

// A plain search for the table's header would find it in this comment and take the server for
// connected.
TEST(CodexPlan, ACommentedServerIsNoReasonToLeaveItOut) {
    test::AgentHome home;
    home.write("/.codex/config.toml", "# [mcp_servers.tovrin] will go here\n");
    const AgentPlan plan = planOf(home, CodingAgent::codex, false);
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_TRUE(plan.steps[0].serves(AgentPurpose::mcp));
}

TEST(CodexPlan, DisconnectsOnlyItsOwnBlocks) {
    test::AgentHome home;
    home.write("/.codex/config.toml", codexUserFile);
    // The text that connecting produced is the input for disconnecting, so the two are tested
    // against each other and not against a copy of the blocks.
    const QString connected = planOf(home, CodingAgent::codex, false).steps.at(0).newText;
    home.write("/.codex/config.toml", connected);
    const AgentPlan plan = planOf(home, CodingAgent::codex, true);
    ASSERT_EQ(plan.steps.size(), 1u);
    EXPECT_THAT(plan.steps[0].purposes, ElementsAre(AgentPurpose::mcp, AgentPurpose::doneHook));
    EXPECT_TRUE(plan.steps[0].remove);
    // The user's two blank lines at the end do not come back: the text ends after its last line
    // with one newline.
    EXPECT_EQ(plan.steps[0].newText, "# Codex settings\nmodel = \"gpt-5-codex\"\n\n[mcp_servers.github]\n"
                                     "command = \"npx\"\n");
    // When disconnecting, the snippet shows what goes, markers included.
    EXPECT_TRUE(plan.steps[0].snippet.startsWith("# brisko:begin notify\nnotify = "));
    EXPECT_TRUE(plan.steps[0].snippet.endsWith("tool_timeout_sec = 180\n# brisko:end mcp"));

    // Only the two blocks: a single newline stays.
    home.write("/.codex/config.toml",
               planOf(test::AgentHome("empty"), CodingAgent::codex, false).steps[0].newText);
    // This is the blank line that stood between the blocks. The file is left with it, not deleted.
    EXPECT_EQ(planOf(home, CodingAgent::codex, true).steps.at(0).newText, "\n");
}

TEST(CodexPlan, LeavesAServerItDidNotAddToTheUser) {
    test::AgentHome home;
    // The same table, but without the markers around it. It may be the user's own work, so the
    // plan only points to it.
    home.write("/.codex/config.toml", "[mcp_servers.tovrin]\ncommand = \"x\"\n");
    const AgentPlan plan = planOf(home, CodingAgent::codex, true);
    ASSERT_EQ(kindsOf(plan), std::vector{StepKind::manual});
    EXPECT_EQ(plan.steps[0].reason, ManualReason::notOurs);
    EXPECT_EQ(plan.steps[0].snippet, "[mcp_servers.tovrin]");
    // A missing file has nothing to disconnect and is no error.
    EXPECT_TRUE(planOf(test::AgentHome("empty"), CodingAgent::codex, true).steps.empty());
}

TEST(CodexPlan, MakesNoPlanOverAFileThatIsNotText) {
    test::AgentHome home;
    home.makeFolder("/.codex");
    // The byte ff never occurs in UTF-8, so the file can't be decoded and written back unchanged.
    writeFile(home.path("/.codex/config.toml"), "model = \"\xff\"\n");
    EXPECT_THROW(planOf(home, CodingAgent::codex, false), FormatError);
    // Nor over one that can't be read at all.
    for (const CodingAgent agent : {CodingAgent::codex, CodingAgent::hermes}) {
        // A folder stands where the config file belongs, so the path exists but reading it fails.
        // That must not pass for a missing file, which would give a plan to create one.
        test::AgentHome unreadable("unreadable");
        // makeFolder() gets a path below the home, so the home's part is cut off: with the home
        // /h, /h/.codex/config.toml becomes /.codex/config.toml.
        unreadable.makeFolder(
            agentIntegrations(unreadable.environment())[std::size_t(agent)]->configPath().mid(
                unreadable.home().size()));
        for (const bool remove : {false, true})
            EXPECT_THROW(planOf(unreadable, agent, remove), FileSystemError);
    }
}

// Hermes Agent

TEST(HermesPlan, AddsBothBlocksAtTheEndWhenTheKeysAreMissing) {
    // The apostrophe matters to the shell and the double quotes to YAML, so this name shows
    // whether both kinds of quoting are applied, and in the right order.
    test::AgentHome home("it's \"mine\"");
    home.write("/.hermes/config.yaml", "model:\n  default: x\n");
    const AgentPlan plan = planOf(home, CodingAgent::hermes, false);
    ASSERT_EQ(plan.steps.size(), 1u);
    // The server's command is a plain path and is quoted once, for YAML. The hook's command is a
    // shell line, so its path is quoted for the shell first and the whole line for YAML after
    // that.
    const QString tool = quotedString(home.path("/.local/bin/tovrin"));
    const QString hookTool =
        quotedString(quoteShellArg(home.path("/.local/bin/tovrin")) + " hook hermes-start");
    // Neither key exists yet, so each block brings its own, and a blank line sets it off from what
    // stands before.
    EXPECT_EQ(plan.steps[0].newText, "model:\n  default: x\n\n"
                                     "# brisko:begin mcp\nmcp_servers:\n  tovrin:\n    command: " +
                                         tool +
                                         "\n    args: [\"mcp\"]\n    timeout: 180\n# brisko:end mcp\n\n"
                                         "# brisko:begin hook\nhooks:\n  pre_llm_call:\n    - command: " +
                                         hookTool + "\n      timeout: 10\n  post_llm_call:\n    - command: " +
                                         quotedString(quoteShellArg(home.path("/.local/bin/tovrin")) +
                                                      " hook hermes-done --min-duration 60") +
                                         "\n      timeout: 30\n# brisko:end hook\n");
    // Unlike the snippet for Codex, this one leaves the marker comments out.
    EXPECT_EQ(plan.steps[0].snippet,
              "mcp_servers:\n  tovrin:\n    command: " + tool +
                  "\n    args: [\"mcp\"]\n    timeout: 180\n…\nhooks:\n  pre_llm_call:\n"
                  "    - command: " +
                  hookTool + "\n      timeout: 10\n  post_llm_call:\n    - command: " +
                  quotedString(quoteShellArg(home.path("/.local/bin/tovrin")) +
                               " hook hermes-done --min-duration 60") +
                  "\n      timeout: 30");
}

// Entries under one YAML key must share their indentation. The new server therefore starts at four
// spaces like github, with its own fields two deeper. "hooks" has no entries to follow, so its
// block starts at two.
TEST(HermesPlan, IndentsLikeTheUsersEntries) {
    test::AgentHome home;
    home.write("/.hermes/config.yaml", "mcp_servers:\n    github:\n        command: npx\nhooks:\n");
    const QString text = planOf(home, CodingAgent::hermes, false).steps.at(0).newText;
    // The block goes right below the user's key, which stays outside the markers and so is not
    // taken away when disconnecting.
    EXPECT_TRUE(text.startsWith("mcp_servers:\n    # brisko:begin mcp\n    tovrin:\n      command: "));
    EXPECT_TRUE(text.contains(
        "    # brisko:end mcp\n    github:\n        command: npx\nhooks:\n  # brisko:begin hook\n"
        "  pre_llm_call:\n"));
}

TEST(HermesPlan, LeavesWhatItCantAddToTheUser) {
    test::AgentHome home;
    // Nothing can be added on new lines below an inline {}, and a second pre_llm_call would be a
    // duplicate key.
    home.write("/.hermes/config.yaml", "mcp_servers: {}\nhooks:\n  pre_llm_call:\n    - command: other\n");
    AgentPlan plan = planOf(home, CodingAgent::hermes, false);
    ASSERT_EQ(kindsOf(plan), (std::vector{StepKind::manual, StepKind::manual}));
    EXPECT_EQ(plan.steps[0].reason, ManualReason::yamlInline);
    EXPECT_TRUE(plan.steps[0].snippet.startsWith("mcp_servers:\n  tovrin:\n    command: "));
    // The hook is left to the user as a whole, although post_llm_call is still free.
    EXPECT_EQ(plan.steps[1].reason, ManualReason::hermesHookTaken);
    EXPECT_TRUE(plan.steps[1].snippet.startsWith("hooks:\n  pre_llm_call:\n"));

    // Only "hooks" is inline here, and "mcp_servers" is missing, so the server can still be added.
    home.write("/.hermes/config.yaml", "hooks: []\n");
    plan = planOf(home, CodingAgent::hermes, false);
    ASSERT_EQ(kindsOf(plan), (std::vector{StepKind::editFile, StepKind::manual}));
    EXPECT_EQ(plan.steps[1].reason, ManualReason::yamlInline);
    EXPECT_THAT(plan.steps[1].purposes, ElementsAre(AgentPurpose::doneHook));
}

TEST(HermesPlan, DisconnectsAndLeavesEntriesItDidNotAdd) {
    test::AgentHome home;
    home.write("/.hermes/config.yaml", "model: x\n");
    home.write("/.hermes/config.yaml", planOf(home, CodingAgent::hermes, false).steps.at(0).newText);
    // The blank lines that came with the blocks go with them, so the text is the same to the
    // letter.
    EXPECT_EQ(planOf(home, CodingAgent::hermes, true).steps.at(0).newText, "model: x\n");

    // The user added a server under the key that the block brought.
    QString text = home.read("/.hermes/config.yaml");
    // The new entry stands after the end marker but depends on the "mcp_servers:" line inside the
    // block. Cutting the whole block would leave github without its key.
    text.replace("# brisko:end mcp\n", "# brisko:end mcp\n  github:\n    command: npx\n");
    home.write("/.hermes/config.yaml", text);
    const AgentStep step = planOf(home, CodingAgent::hermes, true).steps.at(0);
    // The key now serves the user's entry and stays. The hook block still has its key to itself
    // and goes completely.
    EXPECT_EQ(step.newText, "model: x\n\nmcp_servers:\n  github:\n    command: npx\n");
    // The snippet must not announce the key as removed.
    EXPECT_FALSE(step.snippet.split(u'\n').contains("mcp_servers:"));

    // An entry that the program did not write, or a block that lost its end, is the user's to remove.
    home.write("/.hermes/config.yaml", "mcp_servers:\n  github: {}\n  brisko:\n    command: x\n");
    AgentPlan plan = planOf(home, CodingAgent::hermes, true);
    ASSERT_EQ(kindsOf(plan), std::vector{StepKind::manual});
    EXPECT_EQ(plan.steps[0].reason, ManualReason::notOurs);
    // Names just the key and the entry to look for. The user's github is not mentioned.
    EXPECT_EQ(plan.steps[0].snippet, "mcp_servers:\n  brisko: …");
    // Without the end marker nothing tells where the block stops, so cutting could take the user's
    // lines along.
    home.write("/.hermes/config.yaml", "# brisko:begin mcp\nmcp_servers:\n  tovrin: {}\n");
    plan = planOf(home, CodingAgent::hermes, true);
    ASSERT_EQ(kindsOf(plan), std::vector{StepKind::manual});
    EXPECT_EQ(plan.steps[0].snippet, "mcp_servers:\n  tovrin: …");
}

} // namespace
} // namespace tovrin

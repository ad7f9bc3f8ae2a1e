// Files that a text edit alone got wrong: each plan over them must leave a file that parses and that
// holds everything the user's did.
#include "app/agents/agent_integration.h"
#include "app/agents/claude_code_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/edit_check.h"
#include "app/agents/toml_lines.h"

#include "tests/agents/agent_home.h"
#include "tests/support/support.h"

namespace tovrin {
namespace {

using testing::ElementsAre;

// With remove false the plan connects the agent, with true it disconnects it. The tests read the
// result from the plan's steps and write newText back themselves where a later plan has to start
// from it.
AgentPlan planOf(const test::AgentHome& home, CodingAgent agent, bool remove) {
    return agentIntegrations(home.environment()).at(static_cast<std::size_t>(agent))->plan(remove);
}

// The part of an AgentStep that can be compared as a whole. The long texts, newText and snippet,
// are left out and checked on their own. Purposes are compared in order, so {mcp, doneHook} is not
// equal to {doneHook, mcp}.
struct Step {
    StepKind kind;
    std::vector<AgentPurpose> purposes;
    std::optional<ManualReason> reason;
    bool operator==(const Step&) const = default;
};

// Keeps the order of the plan, so a comparison also checks which step comes first.
std::vector<Step> stepsOf(const AgentPlan& plan) {
    std::vector<Step> steps;
    steps.reserve(plan.steps.size());
    for (const AgentStep& step : plan.steps)
        steps.push_back({step.kind, step.purposes, step.reason});
    return steps;
}

using enum AgentPurpose;
using enum StepKind;

// Codex

const QString nestedArrayBeforeNotify = "model = \"o3\"\n"
                                        "matrix = [\n"
                                        "  [\"a\", \"b\"],\n"
                                        "  [\"c\", \"d\"],\n"
                                        "]\n"
                                        "notify = [\"notify-send\", \"Codex\"]\n";
// The line in brackets is text inside a string. Read line by line it looks like a table header,
// and the notify below would seem to belong to that table.
const QString stringBeforeNotify = "model = \"o3\"\n"
                                   "instructions = \"\"\"\n"
                                   "[Important] run the tests before you commit.\n"
                                   "\"\"\"\n"
                                   "notify = [\"notify-send\", \"Codex\"]\n";
// Within ''' neither single quotes nor """ mean anything. A reader that took the """ for the start
// of a string would run past the notify line.
const QString literalBeforeNotify = "model = \"o3\"\n"
                                    "instructions = '''\n"
                                    "[Important] a 'quoted' \"\"\" word\n"
                                    "'''\n"
                                    "notify = [\"notify-send\", \"Codex\"]\n";

TEST(CodexFile, SeesTheUsersNotifyPastMultiLineValues) {
    for (const QString& file : {nestedArrayBeforeNotify, stringBeforeNotify, literalBeforeNotify}) {
        // The setting must be found as top-level in all three files, although lines that begin
        // with a bracket come before it.
        EXPECT_EQ(findCodexNotify(file), "notify = [\"notify-send\", \"Codex\"]") << file.toStdString();
        test::AgentHome home;
        home.write("/.codex/config.toml", file);
        const AgentPlan plan = planOf(home, CodingAgent::codex, false);
        // Codex has one notify key and the user's program already holds it, so only the server is
        // added and the hook is handed over as a manual step.
        EXPECT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {mcp}, std::nullopt},
                                                    {manual, {doneHook}, ManualReason::codexNotifyTaken}}))
            << file.toStdString();
        // TOML forbids naming a key twice, so a second notify would make the whole file
        // unreadable.
        EXPECT_EQ(plan.steps.at(0).newText.count("notify ="), 1);
    }
    // A notify setting of several lines is one setting, whole.
    EXPECT_EQ(findCodexNotify("notify = [\n  \"/x/tovrin\", # ours\n  \"hook\",\n]\n[t]\n"),
              "notify = [\n\"/x/tovrin\", # ours\n\"hook\",\n]");
    // Our program is recognised although its path is not on the line of the key.
    EXPECT_TRUE(codexHasOwnNotify("notify = [\n  \"/x/tovrin\",\n  \"hook\",\n]\n"));
    // A quoted key is the same key in TOML, and the text comes back with the quotes as written.
    EXPECT_EQ(findCodexNotify("\"notify\" = [\"a\"]\n"), "\"notify\" = [\"a\"]");
    // A notify line inside a string is no setting, and one below a table header is that table's
    // own.
    EXPECT_EQ(findCodexNotify("x = \"\"\"\nnotify = [\"a\"]\n\"\"\"\n"), std::nullopt);
    EXPECT_EQ(findCodexNotify("[tui]\nnotify = true\n"), std::nullopt);
}

TEST(CodexFile, CountsOnlyARealTableHeaderAsTheServer) {
    const QString mentioned = "model = \"o3\"\n"
                              "instructions = \"\"\"\n"
                              "[mcp_servers.tovrin]\n"
                              "\"\"\"\n";
    EXPECT_EQ(codexMcpHeader(mentioned), std::nullopt);
    // The header is reached past an array that holds a ''' string, and it is returned in plain
    // form, without the spaces, the quotes and the comment.
    EXPECT_EQ(codexMcpHeader("a = [\n'''x''',\n]\n[ mcp_servers . \"brisko\" ]  # old\n"),
              "[mcp_servers.brisko]");
    // Double brackets declare an array of tables, which is not the same as the server's table.
    EXPECT_EQ(codexMcpHeader("[[mcp_servers.tovrin]]\n"), std::nullopt);
    // The string closes on the very line that looks like a header, so that line is still text.
    EXPECT_EQ(codexMcpHeader("a = '''\n[mcp_servers.tovrin]'''\n"), std::nullopt);

    test::AgentHome home;
    home.installCommand("codex");
    home.write("/.codex/config.toml", mentioned);
    const auto codex = agentIntegrations(home.environment()).at(1);
    EXPECT_EQ(codex->status().state, AgentState::notConnected);
    const AgentPlan plan = codex->plan(false);
    // Both purposes change the same file, so they share one step.
    ASSERT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {mcp, doneHook}, std::nullopt}}));
    // The notify block goes to the top, because a key below a table header would belong to that
    // table. The server's table can go to the end, after everything of the user's.
    EXPECT_TRUE(plan.steps[0].newText.startsWith("# brisko:begin notify\n"));
    EXPECT_TRUE(plan.steps[0].newText.contains(mentioned + "\n# brisko:begin mcp\n[mcp_servers.tovrin]\n"));
}

TEST(CodexFile, LeavesToTheUserAnEditThatWouldNotParse) {
    test::AgentHome home;
    // The servers as one inline table, which a table header further down may not add to.
    home.write("/.codex/config.toml", "mcp_servers = { github = { command = \"npx\" } }\n");
    const AgentPlan plan = planOf(home, CodingAgent::codex, false);
    // The purposes are judged apart: the hook can still be written when the server can't, and the
    // server then comes as a snippet to paste.
    ASSERT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {doneHook}, std::nullopt},
                                                {manual, {mcp}, ManualReason::userDataAtRisk}}));
    EXPECT_TRUE(plan.steps[1].snippet.startsWith("[mcp_servers.tovrin]\ncommand = "));
    // A server set up without a header of its own is there all the same.
    for (const QString& file : {"[mcp_servers]\ntovrin = { command = \"/x/tovrin\" }\n",
                                "mcp_servers.brisko.url = \"http://localhost:1\"\n"}) {
        home.write("/.codex/config.toml", file);
        // Neither file has a header that names the server, one using an inline table and the other
        // a dotted key, so a search for headers alone would miss it.
        EXPECT_TRUE(agentIntegrations(home.environment()).at(1)->hasMcp()) << file.toStdString();
        // There are no markers of ours around these servers, so disconnecting removes nothing and
        // gives notOurs as the reason.
        EXPECT_EQ(stepsOf(planOf(home, CodingAgent::codex, true)),
                  (std::vector<Step>{{manual, {mcp}, ManualReason::notOurs}}));
    }
    // A file that does not parse as it is can't be checked: everything is left to the user.
    home.write("/.codex/config.toml", "model = \"o3\nmodel = 1\n");
    // The first string has no closing quote. Neither purpose gets an edit, and the hook comes
    // first here, while Hermes lists the server first.
    EXPECT_EQ(stepsOf(planOf(home, CodingAgent::codex, false)),
              (std::vector<Step>{{manual, {doneHook}, ManualReason::userDataAtRisk},
                                 {manual, {mcp}, ManualReason::userDataAtRisk}}));
}

TEST(CodexFile, DisconnectsOnlyWhereTheUsersLinesStayAsTheyWere) {
    test::AgentHome home;
    home.write("/.codex/config.toml", "");
    ASSERT_EQ(planOf(home, CodingAgent::codex, false).steps.size(), 1u);
    // The text that connecting writes into an empty file, with both of our blocks. The case below
    // uses the part from the server's marker on, the last one all of it.
    const QString connected = planOf(home, CodingAgent::codex, false).steps[0].newText;
    // Without the server's table, the user's line would belong to the table before it.
    home.write("/.codex/config.toml",
               "[a]\nb = 1\n\n" + connected.mid(connected.indexOf("# brisko:begin mcp")) + "mine = 1\n");
    // The line "mine = 1" now stands in the server's table. Removing the block would move it into
    // [a] and change its meaning, so the removal is left to the user. The notify block was cut
    // off, so mcp is the only purpose.
    EXPECT_EQ(stepsOf(planOf(home, CodingAgent::codex, true)),
              (std::vector<Step>{{manual, {mcp}, ManualReason::userDataAtRisk}}));
    home.write("/.codex/config.toml", connected);
    const AgentPlan plan = planOf(home, CodingAgent::codex, true);
    EXPECT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {mcp, doneHook}, std::nullopt}}));
    // Disconnecting takes out both blocks but leaves one line break, so the file does not become
    // empty again.
    EXPECT_EQ(plan.steps[0].newText, "\n");
}

// Hermes Agent

TEST(HermesFile, AddsTheServerUnderAQuotedOrSpacedKey) {
    // YAML reads all four spellings as the key mcp_servers, so each must be found and none may
    // lead to a second key of that name.
    for (const QString& key : {"\"mcp_servers\"", "'mcp_servers'", "mcp_servers ", "\"mcp_servers\"  "}) {
        const QString file = key + ":\n  github:\n    command: npx\n";
        EXPECT_THAT(yamlChildKeys(file, "mcp_servers"), ElementsAre("github")) << key.toStdString();
        test::AgentHome home;
        home.write("/.hermes/config.yaml", file);
        const AgentPlan plan = planOf(home, CodingAgent::hermes, false);
        ASSERT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {mcp, doneHook}, std::nullopt}}))
            << key.toStdString();
        const QString& text = plan.steps[0].newText;
        // Our server goes in directly below the key, before the user's first child and at the same
        // indent, and the key keeps its spelling.
        EXPECT_TRUE(text.startsWith(key + ":\n  # brisko:begin mcp\n  tovrin:\n")) << text.toStdString();
        // A repeated key would make a loader drop one of the two mappings, and with it the user's
        // servers.
        EXPECT_EQ(text.count("mcp_servers"), 1);
        // Reads our own output back, to show that the block is recognised under each spelling.
        home.write("/.hermes/config.yaml", text);
        EXPECT_TRUE(agentIntegrations(home.environment()).at(2)->hasMcp());
    }
    // A server in a flow mapping is there, though no line of its own shows it.
    EXPECT_TRUE(hermesHasMcp("mcp_servers: {github: {command: npx}, tovrin: {command: x}}\n"));
    // The name stands only inside a quoted text of another key, which a plain text search would
    // take for a server.
    EXPECT_FALSE(hermesHasMcp("mcp_servers: {github: {command: npx}}\nnote: \"tovrin: x\"\n"));
}

TEST(HermesFile, LeavesAServerListToTheUser) {
    // YAML lets the items of a list stand deeper than the key or level with it, and both forms
    // must be seen as a list. A named server can't be added among list items without breaking the
    // file.
    for (const QString& list : {"mcp_servers:\n  - github\n", "mcp_servers:\n- github\n"}) {
        test::AgentHome home;
        home.write("/.hermes/config.yaml", "model:\n  default: anthropic/claude-sonnet-4\n" + list);
        const AgentPlan plan = planOf(home, CodingAgent::hermes, false);
        ASSERT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {doneHook}, std::nullopt},
                                                    {manual, {mcp}, ManualReason::userDataAtRisk}}))
            << list.toStdString();
        // The hook is a top-level key of its own, so it can go after the list and leave it
        // untouched.
        EXPECT_TRUE(plan.steps[0].newText.contains(list + "\n# brisko:begin hook\nhooks:\n"));
        EXPECT_TRUE(plan.steps[1].snippet.startsWith("mcp_servers:\n  tovrin:\n"));
    }
}

TEST(HermesFile, AddsKeysInsideTheDocumentItsEndMarkerCloses) {
    test::AgentHome home;
    home.write("/.hermes/config.yaml", "model:\n  default: x\n...\n");
    const AgentPlan plan = planOf(home, CodingAgent::hermes, false);
    // Anything written after "..." would be outside the document the agent's settings are in, so
    // both blocks must go in before it.
    ASSERT_EQ(stepsOf(plan), (std::vector<Step>{{editFile, {mcp, doneHook}, std::nullopt}}));
    const QString& text = plan.steps[0].newText;
    EXPECT_TRUE(text.startsWith("model:\n  default: x\n\n# brisko:begin mcp\nmcp_servers:\n"));
    EXPECT_TRUE(text.endsWith("# brisko:end hook\n...\n")) << text.toStdString();
    // A key of a later document is none of the first one's.
    EXPECT_EQ(yamlKeyShape("a: 1\n---\nmcp_servers:\n  x: 1\n", "mcp_servers"), YamlKeyShape::missing);
    home.write("/.hermes/config.yaml", text);
    const AgentPlan disconnect = planOf(home, CodingAgent::hermes, true);
    ASSERT_EQ(stepsOf(disconnect), (std::vector<Step>{{editFile, {mcp, doneHook}, std::nullopt}}));
    // The blank line set before our blocks goes with them, and the file is again what it was, end
    // marker included.
    EXPECT_EQ(disconnect.steps[0].newText, "model:\n  default: x\n...\n");
}

TEST(HermesFile, TouchesNoFileThatAlreadyLosesAKey) {
    test::AgentHome home;
    // A loader keeps one "model" only; there is nothing safe to write here.
    home.write("/.hermes/config.yaml", "model: a\nmodel: b\n");
    // Our keys have nothing to do with "model", but the file as a whole can't be compared before
    // and after, so neither purpose gets an edit.
    EXPECT_EQ(stepsOf(planOf(home, CodingAgent::hermes, false)),
              (std::vector<Step>{{manual, {mcp}, ManualReason::userDataAtRisk},
                                 {manual, {doneHook}, ManualReason::userDataAtRisk}}));
}

// The check itself

TEST(EditCheck, AllowsOnlyWhatTheEditAddsOrRemoves) {
    using enum ConfigFormat;
    // Values are compared, not text. NaN passes although it never equals itself, and
    // 0.10000000000000001 passes because it is the same double as 0.1, while 0.1000000000000001 is
    // another one. The same clock time with another offset fails. In YAML, 1 and "1" differ, "a"
    // and a are one key, so adding the second is a duplicate, and a key after "..." falls outside
    // the document. An empty "a:" may be filled, since there was no value to lose.
    const std::vector<std::tuple<ConfigFormat, QString, QString, QString, QString, bool>> cases{
        // format, before, after, added, removed, passes
        {toml, "a = 1\n", "a = 1\n[t]\nb = 2\n", "[t]\nb = 2\n", "", true},
        {toml, "a = 1\n", "a = 1\nb = 2\n", "", "", false},
        {toml, "a = 1\n[t]\nb = 2\n", "a = 1\n", "", "[t]\nb = 2\n", true},
        {toml, "a = 1\n", "a = 2\n", "a = 2\n", "", false},
        {toml, "a = 1\n", "a = 1\na = 1\n", "", "", false},
        {toml, "[t]\nx = 1\n", "[t]\nx = 1\n[t.u]\ny = 2\n", "[t.u]\ny = 2\n", "", true},
        {toml, "x = nan\nd = 1979-05-27T07:32:00Z\n", "x = nan\nd = 1979-05-27T07:32:00Z\n", "", "", true},
        {toml, "d = 1979-05-27T07:32:00Z\n", "d = 1979-05-27T07:32:00-01:00\n", "", "", false},
        {toml, "f = 0.1\n", "f = 0.10000000000000001\n", "", "", true},
        {toml, "f = 0.1\n", "f = 0.1000000000000001\n", "", "", false},
        {yaml, "a:\n", "a:\n  b: 1\n", "a:\n  b: 1\n", "", true},
        {yaml, "a: 1\n", "a: 1\nb: 2\n", "b: 2\n", "", true},
        {yaml, "a: 1\n", "a: \"1\"\n", "", "", false},
        {yaml, "\"a\":\n  x: 1\n", "\"a\":\n  x: 1\na:\n  y: 2\n", "a:\n  y: 2\n", "", false},
        {yaml, "a: [1]\n", "a: [1]\n...\nb: 2\n", "b: 2\n", "", false},
        {yaml, "a: 1\n...\n", "a: 1\nb: 2\n...\n", "b: 2\n", "", true},
        {yaml, "a:\n  - 1\n", "a:\n  b: 1\n  - 1\n", "a:\n  b: 1\n", "", false},
        {yaml, "", "a: 1\n", "a: 1\n", "", true},
        {yaml, "a: &x [1]\nb: *x\n", "a: &x [1]\nb: *x\n", "", "", true},
    };
    // An edit passes when the file after it parses and holds what was there before, plus what is
    // declared as added and less what is declared as removed. In the second row b appears
    // undeclared, and in the fourth a declared addition replaces the user's value; both fail.
    for (const auto& [format, before, after, added, removed, passes] : cases)
        EXPECT_EQ(editKeepsUserData(format, before, after, added, removed), passes)
            << before.toStdString() << "→\n"
            << after.toStdString();
    // Aliases that expand beyond any settings file are not compared.
    QString bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    // Each line lists the one before it ten times, so a has 10 items, b stands for 100 and h for
    // 100,000,000, from eight short lines.
    for (char name = 'b'; name <= 'h'; ++name)
        bomb += QString("%1: &%1 [*%2, *%2, *%2, *%2, *%2, *%2, *%2, *%2, *%2, *%2]\n")
                    .arg(name)
                    .arg(QChar(name - 1));
    // Both texts are the same and still the answer is no: what can't be compared counts as not
    // kept.
    EXPECT_FALSE(editKeepsUserData(yaml, bomb, bomb, "", ""));
}

// Claude Code

TEST(ClaudeSettings, WritesNumbersBackAsTheyWereWritten) {
    test::AgentHome home;
    home.installClaude();
    // Each of these changes its look or its value when read as an ordinary number and printed
    // again: 1.10 loses its zero, 24 digits fit no 64-bit integer, and a double can't hold
    // 18446744073709551615, the largest unsigned 64-bit value.
    for (const QString& number :
         {"1e2", "123456789012345678901234", "1.10", "-0.0", "2E-7", "18446744073709551615"}) {
        home.write("/.claude/settings.json", "{\"ratio\": " + number + ", \"model\": \"opus\"}\n");
        const AgentPlan plan = planOf(home, CodingAgent::claudeCode, false);
        // The second step is the one for settings.json, so the test must stop here if it is
        // missing.
        ASSERT_EQ(plan.steps.size(), 2u) << number.toStdString();
        // The file is laid out anew with two spaces of indent, but the user's keys keep their
        // order and the number its digits. The comma at the end shows that our part follows the
        // user's keys.
        EXPECT_TRUE(
            plan.steps[1].newText.startsWith("{\n  \"ratio\": " + number + ",\n  \"model\": \"opus\",\n"))
            << plan.steps[1].newText.toStdString();
        home.write("/.claude/settings.json", plan.steps[1].newText);
        const AgentPlan disconnect = planOf(home, CodingAgent::claudeCode, true);
        // The settings file is the last step, however many come before it. Our key is gone and so
        // is the comma before it.
        EXPECT_EQ(disconnect.steps.back().newText,
                  "{\n  \"ratio\": " + number + ",\n  \"model\": \"opus\"\n}\n");
    }
    // A key named twice: JSON readers keep one of them, so writing back would lose the other.
    home.write("/.claude/settings.json", R"({"model": "opus", "model": "sonnet"})");
    // For Claude Code a file that can't be written back faithfully makes the whole plan throw,
    // where Codex and Hermes get manual steps.
    EXPECT_THROW(planOf(home, CodingAgent::claudeCode, false), AgentPlanError);
    // Any reader takes the integer -0 as 0, and so would write it.
    home.write("/.claude/settings.json", R"({"offset": -0, "note": "-0"})");
    EXPECT_THROW(planOf(home, CodingAgent::claudeCode, false), AgentPlanError);
    // Only a bare integer -0 is refused. The same characters in a string are fine, also in a key
    // after an escaped quote, and -0.0 and -0e1 are floating-point numbers, which keep their sign.
    EXPECT_TRUE(readExactJson(R"({"note": "-0", "a\"-0": -0.0, "b": [-0e1, 0]})"));
    EXPECT_FALSE(readExactJson("[1, -0]"));
    const std::optional<Json> exact = readExactJson(R"({"a": [1, 2.50, {}]})");
    ASSERT_TRUE(exact);
    // 2.50 is held as a binary value, a kind that JSON text itself can't produce, so it can't be
    // mistaken for data of the user's. It takes prettyExactJson to print it as a number again.
    EXPECT_TRUE(exact->at("a").at(1).is_binary());
    // An empty object stays on one line, and no line break is added at the end.
    EXPECT_EQ(prettyExactJson(*exact), "{\n  \"a\": [\n    1,\n    2.50,\n    {}\n  ]\n}");
}

} // namespace
} // namespace tovrin

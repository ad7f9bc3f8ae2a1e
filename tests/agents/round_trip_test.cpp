// Connects and disconnects all three agents in a home whose path needs quoting, and reads what is left
// with parsers of Python's own, which share no code with the editing.
#include "app/agents/agent_change.h"

#include "app/agents/config_text.h"
#include "app/platform/child_process.h"
#include "tests/agents/agent_home.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

namespace tovrin {
namespace {

// Takes pairs of a kind and a path and prints one JSON list in the same order. Python's
// dictionaries keep the order of the keys, so a dump of the result shows a changed order as well.
// It needs the yaml module besides the standard library.
const char* parser = R"(
import json, sys, tomllib, yaml
documents = []
for kind, path in zip(sys.argv[1::2], sys.argv[2::2]):
    with open(path, 'rb') as file:
        data = file.read()
    if kind == 'toml':
        documents.append(tomllib.loads(data.decode('utf-8')))
    elif kind == 'yaml':
        documents.append(yaml.safe_load(data))
    else:
        documents.append(json.loads(data))
print(json.dumps(documents))
)";

// Ends inside a table, so a top-level key can't simply be appended, and names the own server in a
// comment that must not count as an entry.
const QString codexFile = R"(# Codex settings, by hand
model = "gpt-5-codex"
approval_policy = "on-request"
# [mcp_servers.tovrin] comes later

[profiles.fast]
model = "gpt-5-mini"

[mcp_servers.github]
command = "npx"
args = ["-y", "@modelcontextprotocol/server-github"]

[mcp_servers.github.env]
GITHUB_TOKEN = "ghp_example"
)";

// Both keys that the blocks belong under exist already, with entries at four spaces in one and at
// two in the other, and more of the user's text follows.
const QString hermesFile = R"(model:
  default: anthropic/claude-sonnet-4
  provider: openrouter

mcp_servers:
    github:
        command: npx
        args: ["-y", "@modelcontextprotocol/server-github"]

hooks:
  on_session_start:
    - command: "echo hi"

terminal:
  backend: local   # or docker
)";

// The delimiter "json" is needed because the text holds a parenthesis followed by a quote, in
// "Bash(git status)", which would end a plain raw string.
const QString claudeSettings = R"json({
  "model": "opus",
  "permissions": {"allow": ["Bash(git status)"], "deny": []},
  "hooks": {
    "PreToolUse": [{"matcher": "Bash", "hooks": [{"type": "command", "command": "~/bin/check.sh"}]}]
  },
  "cleanupPeriodDays": 30,
  "ratio": 0.1,
  "env": {"LANG": "de_DE.UTF-8"}
})json";

// Element 0 is Codex, 1 is Hermes and 2 is Claude. All three files must exist, since Python fails
// on the first one it can't open.
Json parsed(const test::AgentHome& home) {
    const ProcessResult result = test::await(
        runProcess({"python3",
                    {"-c", parser, "toml", home.path("/.codex/config.toml"), "yaml",
                     home.path("/.hermes/config.yaml"), "json", home.path("/.claude/settings.json")}}));
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    return parseJson(result.standardOutput.toUtf8());
}

/// The arguments that the tool got when a shell ran the command.
QStringList runThroughShell(const QString& command) {
    const ProcessResult result = test::await(runProcess({"/bin/sh", {"-c", command}}));
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The script ends each argument with a zero byte, the one character that an argument can't
    // contain, so spaces and newlines survive. SkipEmptyParts drops the empty piece behind the
    // last zero, and would drop an empty argument too.
    return QString::fromUtf8(readFile(test::scratchPath("tool-arguments"))).split(u'\0', Qt::SkipEmptyParts);
}

// Each plan is made right before it is applied. A manual step counts as a failure, because what it
// asks for would be missing from the files that are compared afterwards.
void applyAll(const test::AgentHome& home, bool remove) {
    for (const auto& integration : agentIntegrations(home.environment())) {
        const AgentPlan plan = integration->plan(remove);
        EXPECT_FALSE(plan.hasManualStep()) << plan.toJson().dump();
        EXPECT_EQ(test::await(applyAgentChange(plan)).error, std::nullopt) << plan.toJson().dump();
    }
}

TEST(AgentRoundTrip, ConnectingAndDisconnectingKeepsTheUsersEntries) {
    // This path has to get through TOML, YAML, JSON and the shell.
    test::AgentHome home("Ann O'Hara \"QA\"\nhome");
    home.installClaude();
    home.write("/.codex/config.toml", codexFile);
    home.write("/.hermes/config.yaml", hermesFile);
    home.write("/.claude/settings.json", claudeSettings);
    // Read before anything is changed, as the measure for both halves of the test.
    const Json before = parsed(home);
    const QString tool = home.environment().toolPath();
    // printf repeats its format for each argument, so the file lists all that the tool was given.
    test::writeScript("tool", R"(printf '%s\0' "$@" > "$TOVRIN_TEST_SCRATCH/tool-arguments")");
    home.write("/.local/bin/tovrin", "");
    // The tool's path becomes a link to the script. The commands in the config files then really
    // run through the awkward path.
    ASSERT_TRUE(QFile::remove(tool) && QFile::link(test::scratchPath("tool"), tool));

    applyAll(home, false);
    const Json connected = parsed(home);
    const Json& codex = connected[0];
    EXPECT_EQ(codex["notify"], Json::array({tool.toStdString(), "hook", "codex-notify"}));
    EXPECT_EQ(
        codex["mcp_servers"]["tovrin"],
        (Json{{"command", tool.toStdString()}, {"args", Json::array({"mcp"})}, {"tool_timeout_sec", 180}}));
    // Without the own entries the rest must equal the user's file, order of keys included.
    Json codexUser = codex;
    codexUser.erase("notify");
    codexUser["mcp_servers"].erase("tovrin");
    EXPECT_EQ(codexUser.dump(), before[0].dump());

    const Json& hermes = connected[1];
    EXPECT_EQ(hermes["mcp_servers"]["tovrin"]["command"], tool.toStdString());
    EXPECT_EQ(hermes["mcp_servers"]["tovrin"]["args"], Json::array({"mcp"}));
    EXPECT_EQ(hermes["mcp_servers"]["github"], before[1]["mcp_servers"]["github"]);
    EXPECT_EQ(hermes["hooks"]["on_session_start"], before[1]["hooks"]["on_session_start"]);
    EXPECT_EQ(hermes["terminal"], before[1]["terminal"]);
    // The arguments come out like this only if YAML gives back the exact shell line and the shell
    // takes the whole path as one word.
    EXPECT_THAT(runThroughShell(requiredText(hermes["hooks"]["post_llm_call"][0]["command"])),
                testing::ElementsAre("hook", "hermes-done", "--min-duration", "60"));

    const Json& claude = connected[2];
    const Json& stop = claude["hooks"]["Stop"][0]["hooks"][0];
    EXPECT_THAT(runThroughShell(requiredText(stop["command"])),
                testing::ElementsAre("hook", "claude-stop", "--min-duration", "60"));
    Json claudeUser = claude;
    // "hooks" itself was in the user's file and stays. Only the event is new.
    claudeUser["hooks"].erase("Stop");
    EXPECT_EQ(claudeUser.dump(), before[2].dump());

    applyAll(home, true);
    // Compares values and the order of keys. Comments and blank lines don't reach the parsers'
    // results.
    EXPECT_EQ(parsed(home).dump(), before.dump());
}

TEST(AgentRoundTrip, KeepsServersAddedUnderABlockThatBroughtItsKey) {
    test::AgentHome home;
    home.write("/.hermes/config.yaml", "model:\n  default: x\n");
    // parsed() reads all three files, so the other two must be there and valid. An empty text is
    // valid TOML but not JSON, hence the braces.
    home.write("/.codex/config.toml", "");
    home.write("/.claude/settings.json", "{}");
    // Hermes is the third in the list of integrations.
    const auto hermes = agentIntegrations(home.environment()).at(2);
    ASSERT_EQ(test::await(applyAgentChange(hermes->plan(false))).error, std::nullopt);

    QString text = home.read("/.hermes/config.yaml");
    // Both additions stand after an end marker and rely on a key inside the block: mcp_servers
    // here, hooks in the next call.
    text.replace("# brisko:end mcp\n", "# brisko:end mcp\n  # mine\n  github:\n    command: npx\n");
    text.replace("# brisko:end hook\n",
                 "# brisko:end hook\n  on_session_start:\n    - command: \"echo hi\"\n");
    home.write("/.hermes/config.yaml", text);
    ASSERT_EQ(test::await(applyAgentChange(hermes->plan(true))).error, std::nullopt);

    const Json left = parsed(home);
    // Both keys outlive their blocks and hold nothing but what the user added.
    EXPECT_EQ(left[1],
              Json::parse(R"({"model": {"default": "x"}, "mcp_servers": {"github": {"command": "npx"}},
        "hooks": {"on_session_start": [{"command": "echo hi"}]}})"));
}

} // namespace
} // namespace tovrin

/*
 * Tests how the coding agents are found and how their state is read from a home folder, the search
 * path and each agent's own configuration file. The first tests cover the environment: which
 * folders are searched, and in what order. The status tests then write a file into a
 * test::AgentHome and call statusOf, which asks for the integrations again on each call, so one
 * home can serve a whole table of cases as every write is followed by a new reading. Broken or
 * unexpected file contents are expected to read as "nothing set up", not to raise an error.
 */
#include "app/agents/agent_integration.h"

#include "tests/agents/agent_home.h"
#include "tests/support/support.h"

namespace tovrin {
namespace {

using testing::ElementsAre;

// The enumerator's value is the index into the list, so the order of CodingAgent and the order of
// the integrations must stay the same. A value past the end makes at() throw.
AgentStatus statusOf(const test::AgentHome& home, CodingAgent agent) {
    return agentIntegrations(home.environment()).at(static_cast<std::size_t>(agent))->status();
}

TEST(AgentEnvironment, ComesFromTheProcessEnvironment) {
    {
        const test::ScopedEnvironment home("HOME", "/home/ann");
        // Three colons give four entries, two of them empty. The empty ones are dropped, though a
        // shell would take them for the current folder.
        const test::ScopedEnvironment path("PATH", "/usr/bin::/bin:");
        const AgentEnvironment environment = AgentEnvironment::fromProcess();
        EXPECT_EQ(environment.home, "/home/ann");
        EXPECT_THAT(environment.pathFolders, ElementsAre("/usr/bin", "/bin"));
        EXPECT_EQ(environment.toolPath(), "/home/ann/.local/bin/tovrin");
        // The folders of PATH come first, in their own order, so the user's choice wins over the
        // usual install folders that follow. Four of those are built from the home folder and two
        // are fixed.
        EXPECT_THAT(environment.searchDirs(),
                    ElementsAre("/usr/bin", "/bin", "/home/ann/.local/bin", "/opt/homebrew/bin",
                                "/usr/local/bin", "/home/ann/.npm-global/bin", "/home/ann/.bun/bin",
                                "/home/ann/.cargo/bin"));
    }
    {
        const test::ScopedEnvironment home("HOME", std::nullopt);
        // USERPROFILE is the Windows name for the home folder and stands in when HOME is not set.
        const test::ScopedEnvironment profile("USERPROFILE", "C:/Users/ann");
        const test::ScopedEnvironment path("PATH", std::nullopt);
        EXPECT_EQ(AgentEnvironment::fromProcess().home, "C:/Users/ann");
        EXPECT_THAT(AgentEnvironment::fromProcess().pathFolders, ElementsAre());
    }
    // With no home folder at all, the configuration paths start at "." and so are relative to the
    // working folder.
    const test::ScopedEnvironment home("HOME", std::nullopt);
    const test::ScopedEnvironment profile("USERPROFILE", std::nullopt);
    const AgentIntegrations integrations = loadAgentIntegrations();
    // Must stop the test on failure, since the lines below index the list. They also fix its
    // order: Claude Code, Codex, Hermes.
    ASSERT_EQ(integrations.size(), 3u);
    EXPECT_EQ(integrations[0]->status().config, "./.claude.json");
    EXPECT_EQ(integrations[1]->status().config, "./.codex/config.toml");
    EXPECT_EQ(integrations[2]->status().config, "./.hermes/config.yaml");
}

TEST(AgentEnvironment, FindsTheFirstFileOfTheName) {
    test::AgentHome home;
    home.installCommand("codex");
    // A second copy in a folder that is searched later must not win over the one in bin.
    home.write("/.cargo/bin/codex", "");
    home.makeFolder("/.local/bin/hermes");
    EXPECT_EQ(home.environment().findExecutable("codex"), test::scratchPath("bin/codex"));
    // A folder of that name is no program.
    EXPECT_EQ(home.environment().findExecutable("hermes"), std::nullopt);
    // This folder is searched after .local/bin, so finding the file here shows that the folder
    // named hermes was passed over and did not end the search.
    home.write("/.npm-global/bin/hermes", "");
    EXPECT_EQ(home.environment().findExecutable("hermes"), home.path("/.npm-global/bin/hermes"));
}

TEST(AgentStatus, TellsInstalledFromConnected) {
    test::AgentHome home;
    EXPECT_EQ(statusOf(home, CodingAgent::codex).state, AgentState::notInstalled);
    // The agent's folder without a command is enough to count as installed. The hermes case below
    // is the reverse, a command without a folder.
    home.makeFolder("/.codex");
    EXPECT_EQ(statusOf(home, CodingAgent::codex).state, AgentState::notConnected);
    EXPECT_EQ(statusOf(home, CodingAgent::codex).executable, std::nullopt);
    home.installCommand("hermes");
    const AgentStatus hermes = statusOf(home, CodingAgent::hermes);
    EXPECT_EQ(hermes.state, AgentState::notConnected);
    // Compares the whole object, so a new or renamed key fails here. The paths are pasted into the
    // JSON text unescaped, which works only while they hold no quote or backslash.
    EXPECT_EQ(hermes.toJson(),
              Json::parse(R"({"agent": "hermes", "state": "notConnected", "mcp": false,
        "done_hook": false, "executable": ")" +
                          test::scratchPath("bin/hermes").toStdString() + R"(", "config": ")" +
                          home.path("/.hermes/config.yaml").toStdString() + R"("})"));
    // Connected with neither command nor folder: the configuration alone counts.
    home.write("/.claude.json", R"({"mcpServers": {"tovrin": {"command": "x"}}})");
    const AgentStatus claude = statusOf(home, CodingAgent::claudeCode);
    EXPECT_EQ(claude.state, AgentState::connected);
    // A missing command leaves the key out; it is not written as null.
    EXPECT_FALSE(claude.toJson().contains("executable"));
    EXPECT_EQ(claude.toJson()["state"], "connected");
}

TEST(AgentStatus, FindsClaudeCodesServerAndHook) {
    test::AgentHome home;
    // A server counts by its key alone, even with an empty body, under either name, tovrin or
    // brisko. In the sixth row the top-level value has the wrong type and project /a has no
    // server, yet the search goes on and finds the one in /b. In the last row the name is a list
    // item, not a key.
    const std::vector<std::pair<QString, bool>> claudeJson{
        {"", false},
        {"{broken", false},
        {"[]", false},
        {R"({"mcpServers": {"github": {}}})", false},
        {R"({"mcpServers": {"brisko": {}}})", true},
        {R"({"mcpServers": [], "projects": {"/a": {"mcpServers": {}}, "/b": {"mcpServers": {"tovrin": {}}}}})",
         true},
        {R"({"projects": {"/a": {"mcpServers": ["tovrin"]}}})", false},
    };
    for (const auto& [text, connected] : claudeJson) {
        home.write("/.claude.json", text);
        EXPECT_EQ(statusOf(home, CodingAgent::claudeCode).mcp, connected) << text.toStdString();
    }
    // The program's file name must be exactly tovrin or brisko, in any case, with an optional .exe
    // and optional quotes round the path, and "hook" must follow as a whole word. The backslashes
    // are JSON escapes, because the command is pasted into a JSON string: the fifth row reaches
    // the reader as C:\bin\brisko.exe.
    const std::vector<std::pair<QString, bool>> hooks{
        {"/home/a/.local/bin/tovrin hook claude-stop", true},
        {"'/home/a b/.local/bin/tovrin' hook claude-stop", true},
        {R"(\"/home/a b/.local/bin/tovrin\" hook claude-stop)", true},
        {"/Users/Ann/TOVRIN hook x", true},
        {"C:\\\\bin\\\\brisko.exe hook x", true},
        {"tovrin hook", true},
        {"/bin/tovrinhook x", false},
        {"/bin/tovrin-hook x", false},
        {"/bin/mytovrin hook x", false},
        {"/bin/tovrin hooks", false},
    };
    for (const auto& [command, own] : hooks) {
        // The hook is read from settings.json, while the server above came from .claude.json.
        home.write("/.claude/settings.json",
                   R"({"hooks": {"Stop": [{"hooks": [{"command": ")" + command + R"("}]}]}})");
        EXPECT_EQ(statusOf(home, CodingAgent::claudeCode).doneHook, own) << command.toStdString();
    }
}

TEST(AgentStatus, FindsCodexServerAndNotify) {
    test::AgentHome home;
    // Each row gives the text, then whether the server and the hook are found. A header may be
    // indented and carry a comment, but the header of a sub-table such as env does not count as
    // the server. A notify setting counts only if it names our program.
    const std::vector<std::tuple<QString, bool, bool>> cases{
        {"", false, false},
        {"[mcp_servers.tovrin]\ncommand = \"x\"\n", true, false},
        {"  [mcp_servers.brisko]  # mine\n", true, false},
        // A comment that mentions the table is no table.
        {"# [mcp_servers.tovrin]\n  #[mcp_servers.tovrin]\n", false, false},
        {"x = 1 # see [mcp_servers.tovrin]\n", false, false},
        {"[mcp_servers.tovrin.env]\n", false, false},
        {"notify = [\"/h/.local/bin/tovrin\", \"hook\", \"codex-notify\"]\n", false, true},
        {"notify = [\"/bin/other\"]\n", false, false},
        // Below the first table it belongs to the table.
        {"[tui]\nnotify = [\"tovrin\"]\n", false, false},
        {"# notify = [\"tovrin\"]\n", false, false},
    };
    for (const auto& [text, mcp, hook] : cases) {
        home.write("/.codex/config.toml", text);
        const AgentStatus status = statusOf(home, CodingAgent::codex);
        EXPECT_EQ(status.mcp, mcp) << text.toStdString();
        EXPECT_EQ(status.doneHook, hook) << text.toStdString();
        // The server alone decides the state: the row with our notify but no server stays
        // notConnected.
        EXPECT_EQ(status.state, mcp ? AgentState::connected : AgentState::notConnected);
    }
    // The setting is returned without the blanks around it.
    EXPECT_EQ(findCodexNotify("model = 1\n  notify=[\"a\"]  \n"), "notify=[\"a\"]");
}

TEST(AgentStatus, FindsHermesServerAndHook) {
    test::AgentHome home;
    // The begin marker alone is taken as proof of the server, though it is a comment. The hook is
    // known by its arguments: the program in the last row is just "t".
    const std::vector<std::tuple<QString, bool, bool>> cases{
        {"mcp_servers:\n  github:\n    command: npx\n", false, false},
        {"mcp_servers:\n  github:\n    command: npx\n  tovrin:\n    command: t\n", true, false},
        {"mcp_servers:\n  \"brisko\":\n    command: t\n", true, false},
        // Deeper than the first child: a child of the child.
        {"mcp_servers:\n  github:\n    tovrin:\n      command: t\n", false, false},
        {"# mcp_servers:\n#   tovrin:\n", false, false},
        {"model: x\n# brisko:begin mcp\n", true, false},
        {"hooks:\n  post_llm_call:\n    - command: \"t hook hermes-done\"\n", false, true},
    };
    for (const auto& [text, mcp, hook] : cases) {
        home.write("/.hermes/config.yaml", text);
        const AgentStatus status = statusOf(home, CodingAgent::hermes);
        EXPECT_EQ(status.mcp, mcp) << text.toStdString();
        EXPECT_EQ(status.doneHook, hook) << text.toStdString();
    }
}

} // namespace
} // namespace tovrin

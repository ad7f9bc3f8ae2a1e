// The instructions bundled for coding agents show what the program itself writes.
#include "app/agents/agent_integration.h"
#include "app/agents/claude_code_integration.h"
#include "app/agents/config_text.h"

#include "tests/agents/agent_home.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

namespace tovrin {
namespace {

const QString exampleHome = "/home/you";

// The leading colon makes this a path into the resources compiled into the program, so no file on
// disk is read.
QString instructions() {
    return QString::fromUtf8(readFile(":/assets/agents.md"));
}

/// The text as the instructions show it: indented as code, with the example home.
QString shown(const test::AgentHome& home, const QString& text) {
    QStringList lines;
    // The home is swapped before the lines are indented, and empty lines stay empty, so the result
    // can be searched for as one unbroken piece.
    for (const QString& line : splitConfigLines(QString(text).replace(home.home(), exampleHome)))
        lines.append(line.isEmpty() ? line : "    " + line);
    return lines.join(u'\n');
}

TEST(AgentsMd, ShowsTheEntriesThatConnectingWrites) {
    const QString text = instructions();
    EXPECT_TRUE(
        text.contains(formatCommandLine(claudeMcpAddCommand("claude", exampleHome + "/.local/bin/tovrin"))));

    test::AgentHome codex("codex");
    // The notify key is taken, so only the server block is added, after a blank line. Cutting at
    // the first blank line leaves just that block.
    codex.write("/.codex/config.toml", "notify = [\"other\"]\n");
    const AgentStep codexStep = agentIntegrations(codex.environment())[1]->plan(false).steps.at(0);
    EXPECT_TRUE(text.contains(shown(codex, codexStep.newText.section("\n\n", 1))))
        << codexStep.newText.toStdString();

    test::AgentHome hermes("hermes");
    // An open mcp_servers key takes the entry beneath it, while the inline hooks value marks where
    // the compared part ends.
    hermes.write("/.hermes/config.yaml", "mcp_servers:\nhooks: {}\n");
    const AgentStep underKey = agentIntegrations(hermes.environment())[2]->plan(false).steps.at(0);
    EXPECT_TRUE(text.contains(shown(hermes, underKey.newText.section("\nhooks:", 0, 0))))
        << underKey.newText.toStdString();
    // Without the key, the block is appended at the end and brings its own mcp_servers line.
    hermes.write("/.hermes/config.yaml", "hooks: {}\n");
    const AgentStep appended = agentIntegrations(hermes.environment())[2]->plan(false).steps.at(0);
    EXPECT_TRUE(text.contains(shown(hermes, appended.newText.section("\n\n", 1))))
        << appended.newText.toStdString();
}

} // namespace
} // namespace tovrin

// The coding agents on this machine: whether each is installed and connected to the program's tool, and
// the plan that connects or disconnects it.
//
// Reading never fails: a missing, unreadable or broken file reads as empty. Planning fails with an
// `AgentPlanError` or a file error when a file that the plan would edit can't be read or understood.
#pragma once

#include "app/agents/agent_environment.h"
#include "app/agents/agent_plan.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace tovrin {

enum class AgentState { connected, notConnected, notInstalled };
constexpr auto enumNames(AgentState) {
    return std::array{"connected", "notConnected", "notInstalled"};
}

struct AgentStatus {
    CodingAgent agent = CodingAgent::claudeCode;
    AgentState state = AgentState::notInstalled;
    /// The tool's MCP server entry is present.
    bool mcp = false;
    /// The work-done hook is present.
    bool doneHook = false;
    std::optional<QString> executable;
    /// The agent's main configuration file.
    QString config;

    Json toJson() const;

    bool operator==(const AgentStatus&) const = default;
};

class AgentIntegration {
public:
    explicit AgentIntegration(AgentEnvironment environment) : environment_(std::move(environment)) {}
    virtual ~AgentIntegration() = default;
    Q_DISABLE_COPY_MOVE(AgentIntegration)

    virtual CodingAgent agent() const = 0;
    const AgentEnvironment& environment() const { return environment_; }
    /// `~/.claude.json`, `~/.codex/config.toml`, `~/.hermes/config.yaml`.
    QString configPath() const;
    /// `~/.claude`, `~/.codex`, `~/.hermes`.
    QString homeFolder() const;

    AgentStatus status() const;
    std::optional<QString> executable() const;
    /// The command is found, or else the agent's home folder exists.
    bool isInstalled() const;
    virtual bool hasMcp() const = 0;
    virtual bool hasDoneHook() const = 0;
    /// The steps that connect the agent, or with `remove` disconnect it.
    virtual AgentPlan plan(bool remove) const = 0;

private:
    AgentEnvironment environment_;
};

/// The server names that count as the program's own: the current one first.
inline const QStringList ownServerNames{"tovrin", "brisko"};

class ClaudeCodeIntegration : public AgentIntegration {
public:
    using AgentIntegration::AgentIntegration;
    CodingAgent agent() const override { return CodingAgent::claudeCode; }
    bool hasMcp() const override;
    bool hasDoneHook() const override;
    AgentPlan plan(bool remove) const override;

    /// `~/.claude/settings.json`, which holds the hooks.
    QString settingsPath() const;
    /// The own servers that `~/.claude.json` names, for the user or in any project.
    QStringList mcpNames() const;
    /// The Stop hook's command: the quoted tool path, " hook claude-stop" and " --min-duration 60".
    QString stopCommand() const;
};

class CodexIntegration : public AgentIntegration {
public:
    using AgentIntegration::AgentIntegration;
    CodingAgent agent() const override { return CodingAgent::codex; }
    bool hasMcp() const override;
    bool hasDoneHook() const override;
    AgentPlan plan(bool remove) const override;
};

class TextPlan;

class HermesIntegration : public AgentIntegration {
public:
    using AgentIntegration::AgentIntegration;
    CodingAgent agent() const override { return CodingAgent::hermes; }
    bool hasMcp() const override;
    bool hasDoneHook() const override;
    AgentPlan plan(bool remove) const override;

private:
    TextPlan connectPlan(TextPlan plan) const;
    TextPlan disconnectPlan(TextPlan plan) const;
};

using AgentIntegrations = std::vector<std::shared_ptr<const AgentIntegration>>;

/// Claude Code, Codex and Hermes Agent, over the environment as it is now.
AgentIntegrations loadAgentIntegrations();
AgentIntegrations agentIntegrations(const AgentEnvironment& environment);

// What the readings and plans share.

/// The tool's name at a word's start, after a path separator or a quote, followed by " hook": a hook that
/// runs the program's tool. Case does not count.
bool hasOwnHookCommand(const QString& text);
/// The own server entry that `~/.codex/config.toml` declares, "[mcp_servers.tovrin]" first: a table
/// header where a statement begins (not one in a comment, a string or an array), or a server with a
/// command or address that the parsed file holds in another form.
std::optional<QString> codexMcpHeader(const QString& text);
/// The first top-level setting "notify = …", its lines trimmed; a line inside a multi-line array or
/// string is none.
std::optional<QString> findCodexNotify(const QString& text);
bool codexHasOwnNotify(const QString& text);
/// A marked "mcp" block, or an own server under the top-level "mcp_servers", also in a flow mapping.
bool hermesHasMcp(const QString& text);

} // namespace tovrin

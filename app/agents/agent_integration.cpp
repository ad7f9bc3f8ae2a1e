#include "app/agents/agent_integration.h"

#include "app/agents/config_text.h"

#include <QFileInfo>

namespace tovrin {
namespace {

struct AgentFiles {
    const char* executable;
    const char* homeFolder;
    const char* config;
};

constexpr std::array agentFiles{
    AgentFiles{"claude", "/.claude", "/.claude.json"},
    AgentFiles{"codex", "/.codex", "/.codex/config.toml"},
    AgentFiles{"hermes", "/.hermes", "/.hermes/config.yaml"},
};

const AgentFiles& filesOf(CodingAgent agent) {
    return agentFiles.at(static_cast<std::size_t>(agent));
}

} // namespace

Json AgentStatus::toJson() const {
    Json json{{"agent", agentId(agent)}, {"state", nameOf(state)}, {"mcp", mcp}, {"done_hook", doneHook}};
    putIfSet(json, "executable", executable);
    json["config"] = config;
    return json;
}

QString AgentIntegration::configPath() const {
    return environment_.inHome(QString::fromLatin1(filesOf(agent()).config));
}

QString AgentIntegration::homeFolder() const {
    return environment_.inHome(QString::fromLatin1(filesOf(agent()).homeFolder));
}

AgentStatus AgentIntegration::status() const {
    AgentStatus status{.agent = agent(), .mcp = hasMcp()};
    status.state = status.mcp      ? AgentState::connected
                   : isInstalled() ? AgentState::notConnected
                                   : AgentState::notInstalled;
    status.doneHook = hasDoneHook();
    status.executable = executable();
    status.config = configPath();
    return status;
}

std::optional<QString> AgentIntegration::executable() const {
    return environment_.findExecutable(QString::fromLatin1(filesOf(agent()).executable));
}

bool AgentIntegration::isInstalled() const {
    return executable() || QFileInfo(homeFolder()).isDir();
}

AgentIntegrations loadAgentIntegrations() {
    return agentIntegrations(AgentEnvironment::fromProcess());
}

AgentIntegrations agentIntegrations(const AgentEnvironment& environment) {
    return {std::make_shared<ClaudeCodeIntegration>(environment),
            std::make_shared<CodexIntegration>(environment),
            std::make_shared<HermesIntegration>(environment)};
}

} // namespace tovrin

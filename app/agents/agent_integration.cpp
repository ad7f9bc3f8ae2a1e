#include "app/agents/agent_integration.h"

#include "app/agents/config_text.h"

#include <QFileInfo>
#include <QRegularExpression>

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

bool hasOwnHookCommand(const QString& text) {
    static const QRegularExpression pattern(
        R"((?:^|[/\\'"\s])(?:tovrin|brisko)(?:\.exe)?(?:\\?["'])?\s+hook\b)",
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

std::optional<QString> codexMcpHeader(const QString& text) {
    const QStringList lines = splitConfigLines(text);
    for (const QString& name : ownServerNames) {
        const QString header = "[mcp_servers." + name + "]";
        // A table header stands at the start of its line, so a comment or a value that mentions it is none.
        for (const QString& line : lines) {
            if (line.trimmed().startsWith(header))
                return header;
        }
    }
    return std::nullopt;
}

std::optional<QString> findCodexNotify(const QString& text) {
    static const QRegularExpression notify(R"(\Anotify\s*=)");
    for (const QString& line : splitConfigLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'['))
            return std::nullopt;
        if (notify.match(trimmed).hasMatch())
            return trimmed;
    }
    return std::nullopt;
}

bool codexHasOwnNotify(const QString& text) {
    const std::optional<QString> line = findCodexNotify(text);
    return line && (line->contains("tovrin") || line->contains("brisko"));
}

bool hermesHasMcp(const QString& text) {
    if (hasMarkedBlock(text, "mcp"))
        return true;
    const QStringList children = yamlChildKeys(text, "mcp_servers");
    return std::ranges::any_of(ownServerNames, [&](const QString& name) { return children.contains(name); });
}

bool CodexIntegration::hasMcp() const {
    return codexMcpHeader(readTextOrEmpty(configPath())).has_value();
}

bool CodexIntegration::hasDoneHook() const {
    return codexHasOwnNotify(readTextOrEmpty(configPath()));
}

bool HermesIntegration::hasMcp() const {
    return hermesHasMcp(readTextOrEmpty(configPath()));
}

bool HermesIntegration::hasDoneHook() const {
    return readTextOrEmpty(configPath()).contains("hook hermes-done");
}

} // namespace tovrin

// Codex: the notify setting and the MCP server table in `~/.codex/config.toml`, found as text and added
// between markers.
#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/text_plan.h"

#include <QRegularExpression>

namespace tovrin {
namespace {

QString notifySetting(const QString& tool) {
    return "notify = [" + quotedString(tool) + ", " + quotedString("hook") + ", " +
           quotedString("codex-notify") + "]";
}

QStringList mcpLines(const QString& tool) {
    return {"[mcp_servers.tovrin]", "command = " + quotedString(tool), "args = [" + quotedString("mcp") + "]",
            "tool_timeout_sec = 180"};
}

} // namespace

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

bool CodexIntegration::hasMcp() const {
    return codexMcpHeader(readTextOrEmpty(configPath())).has_value();
}

bool CodexIntegration::hasDoneHook() const {
    return codexHasOwnNotify(readTextOrEmpty(configPath()));
}

AgentPlan CodexIntegration::plan(bool remove) const {
    TextPlan plan(agent(), configPath(), remove);
    const QString& file = plan.original();
    const QString tool = environment().toolPath();
    if (!remove) {
        if (!codexHasOwnNotify(file)) {
            if (!findCodexNotify(plan.working)) {
                const QStringList block = wrapInMarkers("notify", {notifySetting(tool)});
                plan.working = prependBlock(plan.working, block);
                plan.edited(AgentPurpose::doneHook, block, false);
            } else {
                plan.manual(AgentPurpose::doneHook, ManualReason::codexNotifyTaken, {notifySetting(tool)});
            }
        }
        if (!codexMcpHeader(file)) {
            const QStringList block = wrapInMarkers("mcp", mcpLines(tool));
            plan.working = appendBlock(plan.working, block);
            plan.edited(AgentPurpose::mcp, block, true);
        }
        return plan.finish();
    }
    for (const auto& [name, purpose] :
         {std::pair{"notify", AgentPurpose::doneHook}, std::pair{"mcp", AgentPurpose::mcp}}) {
        if (hasCompleteMarkedBlock(plan.working, name)) {
            plan.edited(purpose, markedBlockLines(plan.working, name), false);
            plan.working = removeMarkedBlock(plan.working, name);
        }
    }
    if (const std::optional<QString> header = codexMcpHeader(file);
        header && !hasCompleteMarkedBlock(file, "mcp"))
        plan.manual(AgentPurpose::mcp, ManualReason::notOurs, {*header});
    return plan.finish();
}

} // namespace tovrin

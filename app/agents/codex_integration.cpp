// Codex: the notify setting and the MCP server table in `~/.codex/config.toml`, each between markers.
#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/text_plan.h"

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

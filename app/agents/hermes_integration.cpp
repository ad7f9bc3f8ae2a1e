// Hermes Agent: the MCP server and the two hooks as children of top-level keys in `~/.hermes/config.yaml`,
// each between markers.
#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/text_plan.h"

namespace tovrin {
namespace {

QStringList mcpLines(const QString& tool) {
    return {"tovrin:", "  command: " + quotedString(tool), "  args: [" + quotedString("mcp") + "]",
            "  timeout: 180"};
}

QStringList hookLines(const QString& tool) {
    const QString quoted = quoteShellArg(tool);
    return {"pre_llm_call:",
            "  - command: " + quotedString(quoted + " hook hermes-start"),
            "    timeout: 10",
            "post_llm_call:",
            "  - command: " + quotedString(quoted + " hook hermes-done --min-duration 60"),
            "    timeout: 30"};
}

/// The key and the lines below it, as the user would add them.
QStringList underKey(const QString& key, const QStringList& lines) {
    QStringList result{key + ":"};
    for (const QString& line : lines)
        result.append("  " + line);
    return result;
}

} // namespace

bool hermesHasMcp(const QString& text) {
    if (hasMarkedBlock(text, "mcp"))
        return true;
    const QStringList children = yamlChildKeys(text, "mcp_servers");
    return std::ranges::any_of(ownServerNames, [&](const QString& name) { return children.contains(name); });
}

bool HermesIntegration::hasMcp() const {
    return hermesHasMcp(readTextOrEmpty(configPath()));
}

bool HermesIntegration::hasDoneHook() const {
    return readTextOrEmpty(configPath()).contains("hook hermes-done");
}

AgentPlan HermesIntegration::plan(bool remove) const {
    TextPlan plan(agent(), configPath(), remove);
    const QString& file = plan.original();
    const QString tool = environment().toolPath();
    if (!remove) {
        if (!hermesHasMcp(file)) {
            const QStringList shown = underKey("mcp_servers", mcpLines(tool));
            if (const std::optional<QString> inserted =
                    insertYamlBlock(plan.working, "mcp_servers", "mcp", mcpLines(tool))) {
                plan.working = *inserted;
                plan.edited(AgentPurpose::mcp, shown, false);
            } else {
                plan.manual(AgentPurpose::mcp, ManualReason::yamlInline, shown);
            }
        }
        if (!file.contains("hook hermes-done")) {
            const QStringList shown = underKey("hooks", hookLines(tool));
            const QStringList events = yamlChildKeys(plan.working, "hooks");
            if (events.contains("pre_llm_call") || events.contains("post_llm_call")) {
                plan.manual(AgentPurpose::doneHook, ManualReason::hermesHookTaken, shown);
            } else if (const std::optional<QString> inserted =
                           insertYamlBlock(plan.working, "hooks", "hook", hookLines(tool))) {
                plan.working = *inserted;
                plan.edited(AgentPurpose::doneHook, shown, true);
            } else {
                plan.manual(AgentPurpose::doneHook, ManualReason::yamlInline, shown);
            }
        }
        return plan.finish();
    }
    for (const auto& [name, purpose] :
         {std::pair{"mcp", AgentPurpose::mcp}, std::pair{"hook", AgentPurpose::doneHook}}) {
        if (hasCompleteMarkedBlock(plan.working, name)) {
            plan.edited(purpose, markedBlockLines(plan.working, name), false);
            plan.working = removeMarkedBlock(plan.working, name);
        }
    }
    if (hermesHasMcp(file) && !hasCompleteMarkedBlock(file, "mcp")) {
        const QStringList children = yamlChildKeys(file, "mcp_servers");
        QString name = "tovrin";
        for (const QString& child : children) {
            if (ownServerNames.contains(child)) {
                name = child;
                break;
            }
        }
        plan.manual(AgentPurpose::mcp, ManualReason::notOurs, {"mcp_servers:", "  " + name + ": …"});
    }
    return plan.finish();
}

} // namespace tovrin

// Hermes Agent: the MCP server and the two hooks as children of top-level keys in `~/.hermes/config.yaml`,
// each between markers.
#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/edit_check.h"
#include "app/agents/text_plan.h"

namespace tovrin {
namespace {

// The lines start at column zero: insertYamlBlock takes them without their parent key, and
// underKey adds the two-space indent where the key is shown.
QStringList mcpLines(const QString& tool) {
    return {"tovrin:", "  command: " + quotedString(tool), "  args: [" + quotedString("mcp") + "]",
            "  timeout: 180"};
}

// The path is quoted twice, first for the shell and then, together with its arguments, as a YAML
// string, so the shell's quotes end up inside that string. Keep "hook hermes-done" in the command
// as it is: hasDoneHook and connectPlan find the hook by that text.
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
    // The result serves as preview, manual step and added document at once, so it must say the
    // same as the inserted block; otherwise the check in checkedTextPlan fails and the edit
    // becomes a manual step.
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
    // Also a server in a flow mapping, which no line of its own shows.
    return std::ranges::any_of(ownServerNames, [&](const QString& name) {
        return children.contains(name) || configHolds(ConfigFormat::yaml, text, {"mcp_servers", name});
    });
}

bool HermesIntegration::hasMcp() const {
    return hermesHasMcp(readTextOrEmpty(configPath()));
}

bool HermesIntegration::hasDoneHook() const {
    return readTextOrEmpty(configPath()).contains("hook hermes-done");
}

// The callback can run up to four times with different held purposes, so each run starts from a
// new TextPlan.
AgentPlan HermesIntegration::plan(bool remove) const {
    return checkedTextPlan(ConfigFormat::yaml, [&](std::vector<AgentPurpose> held) {
        TextPlan plan(agent(), configPath(), remove, std::move(held));
        return remove ? disconnectPlan(std::move(plan)) : connectPlan(std::move(plan));
    });
}

TextPlan HermesIntegration::connectPlan(TextPlan plan) const {
    const QString& file = plan.original();
    const QString tool = environment().toolPath();
    // Presence is judged by the original text, while insertions go into plan.working, so that the
    // hook block below is added to text that may already have the MCP block.
    if (!hermesHasMcp(file)) {
        const QStringList shown = underKey("mcp_servers", mcpLines(tool));
        const std::optional<QString> inserted =
            insertYamlBlock(plan.working, "mcp_servers", "mcp", mcpLines(tool));
        // Each purpose gets at most one step: mayEdit adds its own when the purpose is held, so it
        // is asked only after the other reasons for a manual step are ruled out.
        if (!inserted) {
            plan.manual(AgentPurpose::mcp, ManualReason::yamlInline, shown);
        } else if (plan.mayEdit(AgentPurpose::mcp, shown)) {
            plan.working = *inserted;
            plan.edited(AgentPurpose::mcp, shown, false, shown);
        }
    }
    if (!file.contains("hook hermes-done")) {
        const QStringList shown = underKey("hooks", hookLines(tool));
        const QStringList events = yamlChildKeys(plan.working, "hooks");
        // Adding an event the user already has under hooks would name that key twice in one
        // mapping. Even if only post_llm_call is taken, neither event is added.
        if (events.contains("pre_llm_call") || events.contains("post_llm_call")) {
            plan.manual(AgentPurpose::doneHook, ManualReason::hermesHookTaken, shown);
        } else if (const std::optional<QString> inserted =
                       insertYamlBlock(plan.working, "hooks", "hook", hookLines(tool));
                   !inserted) {
            plan.manual(AgentPurpose::doneHook, ManualReason::yamlInline, shown);
        } else if (plan.mayEdit(AgentPurpose::doneHook, shown)) {
            plan.working = *inserted;
            plan.edited(AgentPurpose::doneHook, shown, true, shown);
        }
    }
    return plan;
}

TextPlan HermesIntegration::disconnectPlan(TextPlan plan) const {
    const QString& file = plan.original();
    for (const auto& [name, purpose] :
         {std::pair{"mcp", AgentPurpose::mcp}, std::pair{"hook", AgentPurpose::doneHook}}) {
        if (!hasCompleteMarkedBlock(plan.working, name))
            continue;
        const QStringList lines = markedBlockLines(plan.working, name);
        if (!plan.mayEdit(purpose, lines))
            continue;
        // The document is read while the block is still in the text, so this must come before the
        // removal.
        plan.edited(purpose, lines, false, yamlMarkedBlockDocument(plan.working, name));
        plan.working = removeMarkedBlock(plan.working, name);
    }
    // This looks at the original, since the loop may have taken the block out of plan.working. A
    // complete block already got its edit or manual step there.
    if (hermesHasMcp(file) && !hasCompleteMarkedBlock(file, "mcp")) {
        const QStringList children = yamlChildKeys(file, "mcp_servers");
        // The default stays when the server is not among the child keys, as with one found only in
        // a flow mapping.
        QString name = "tovrin";
        for (const QString& child : children) {
            if (ownServerNames.contains(child)) {
                name = child;
                break;
            }
        }
        plan.manual(AgentPurpose::mcp, ManualReason::notOurs, {"mcp_servers:", "  " + name + ": …"});
    }
    return plan;
}

} // namespace tovrin

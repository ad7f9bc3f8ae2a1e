// Codex: the notify setting and the MCP server table in `~/.codex/config.toml`, found as text and added
// between markers.
#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/edit_check.h"
#include "app/agents/text_plan.h"
#include "app/agents/toml_lines.h"

namespace tovrin {
namespace {

// `quotedString` escapes the path, so a quote or backslash in it can't end the TOML string early.
// The path `/opt/x` gives `notify = ["/opt/x", "hook", "codex-notify"]`.
QString notifySetting(const QString& tool) {
    return "notify = [" + quotedString(tool) + ", " + quotedString("hook") + ", " +
           quotedString("codex-notify") + "]";
}

// The header has to come first: in TOML a key belongs to the table header above it.
QStringList mcpLines(const QString& tool) {
    return {"[mcp_servers.tovrin]", "command = " + quotedString(tool), "args = [" + quotedString("mcp") + "]",
            "tool_timeout_sec = 180"};
}

} // namespace

// Gives the header form of the name even when the file writes the server in another way, so the
// result is a name to show and not text to search for.
std::optional<QString> codexMcpHeader(const QString& text) {
    const QStringList lines = splitConfigLines(text);
    const std::vector<bool> starts = tomlStatementStarts(lines);
    for (const QString& name : ownServerNames) {
        // Only a header where a statement begins: not in a comment, a string or an array.
        for (qsizetype index = 0; index < lines.size(); ++index) {
            // The whole key path is compared, so a header with a third part after the name is no
            // match.
            if (starts[std::size_t(index)] &&
                tomlTableHeader(lines.at(index)) == QStringList{"mcp_servers", name})
                return "[mcp_servers." + name + "]";
        }
    }
    // Also a server written without a header of its own, as an inline table or with dotted keys.
    for (const QString& name : ownServerNames) {
        // Needs text that parses: `configHolds` is false for broken TOML, and then just the header
        // search above can find a server.
        if (configHolds(ConfigFormat::toml, text, {"mcp_servers", name, "command"}) ||
            configHolds(ConfigFormat::toml, text, {"mcp_servers", name, "url"}))
            return "[mcp_servers." + name + "]";
    }
    return std::nullopt;
}

std::optional<QString> findCodexNotify(const QString& text) {
    const QStringList lines = splitConfigLines(text);
    const std::vector<bool> starts = tomlStatementStarts(lines);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (!starts[std::size_t(index)])
            continue;
        // TOML's top-level keys stand before the first table header, so a `notify` further down
        // belongs to some table. The check on `starts` comes first, so that a "[" inside a
        // continued array does not end the search.
        if (lines.at(index).trimmed().startsWith(u'['))
            return std::nullopt;
        if (tomlLineKey(lines.at(index)) != "notify")
            continue;
        // The whole setting, also where its array goes on over several lines.
        QStringList setting{lines.at(index).trimmed()};
        for (qsizetype next = index + 1; next < lines.size() && !starts[std::size_t(next)]; ++next)
            setting.append(lines.at(next).trimmed());
        return setting.join(u'\n');
    }
    return std::nullopt;
}

// Looks for either name anywhere in the setting, its path included: `notify = ["/opt/brisko/x"]`
// counts as own.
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

// `file` is asked what stood there at the start, while `working` gathers the edits, so that the
// second edit builds on the first.
AgentPlan CodexIntegration::plan(bool remove) const {
    return checkedTextPlan(ConfigFormat::toml, [&](std::vector<AgentPurpose> held) {
        TextPlan plan(agent(), configPath(), remove, std::move(held));
        const QString& file = plan.original();
        const QString tool = environment().toolPath();
        if (!remove) {
            if (!codexHasOwnNotify(file)) {
                // TOML takes a key just once, so a second `notify` would break the file. The text
                // stays as it is, and the setting goes into the plan as a manual step.
                if (findCodexNotify(plan.working)) {
                    plan.manual(AgentPurpose::doneHook, ManualReason::codexNotifyTaken,
                                {notifySetting(tool)});
                } else if (plan.mayEdit(AgentPurpose::doneHook, {notifySetting(tool)})) {
                    const QStringList block = wrapInMarkers("notify", {notifySetting(tool)});
                    // Goes to the front, since after a table header the line would become a key of
                    // that table.
                    plan.working = prependBlock(plan.working, block);
                    plan.edited(AgentPurpose::doneHook, block, false, {notifySetting(tool)});
                }
            }
            if (!codexMcpHeader(file) && plan.mayEdit(AgentPurpose::mcp, mcpLines(tool))) {
                const QStringList block = wrapInMarkers("mcp", mcpLines(tool));
                // A table can go to the end, where its header closes the table before it. At the
                // front it would take in the top-level keys that follow.
                plan.working = appendBlock(plan.working, block);
                plan.edited(AgentPurpose::mcp, block, true, mcpLines(tool));
            }
            return plan;
        }
        for (const auto& [name, purpose] :
             {std::pair{"notify", AgentPurpose::doneHook}, std::pair{"mcp", AgentPurpose::mcp}}) {
            if (!hasCompleteMarkedBlock(plan.working, name))
                continue;
            // Read before the block is cut from `working`, as `edited` still needs the lines.
            const QStringList lines = markedBlockLines(plan.working, name);
            if (!plan.mayEdit(purpose, lines))
                continue;
            plan.edited(purpose, lines, false, lines);
            plan.working = removeMarkedBlock(plan.working, name);
        }
        // A server outside a complete "mcp" block is left in place, and its header is reported for
        // removal by hand.
        if (const std::optional<QString> header = codexMcpHeader(file);
            header && !hasCompleteMarkedBlock(file, "mcp"))
            plan.manual(AgentPurpose::mcp, ManualReason::notOurs, {*header});
        return plan;
    });
}

} // namespace tovrin

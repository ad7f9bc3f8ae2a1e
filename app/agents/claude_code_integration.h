// Claude Code's settings as JSON: the program's Stop hook, and the MCP servers that `~/.claude.json` names.
#pragma once

#include "toolkit/json.h"

#include <QStringList>

#include <optional>

namespace tovrin {

/// An empty object for none or blank text; else the text's JSON object. Fails with an `AgentPlanError`
/// that names the path.
Json parseJsonObject(const std::optional<QString>& text, const QString& path);
/// For text that `parseJsonObject` took and that is to be written back: fails with an `AgentPlanError`
/// unless it also reads exactly as written, and does not nest so deeply that the program would cut it off.
void requireExactJson(const std::optional<QString>& text, const QString& path);

/// {"hooks": [{"type": "command", "command": …, "async": true, "timeout": 30}]}
Json claudeStopHookEntry(const QString& command);
/// The settings with the entry appended to the Stop hooks, unless a Stop hook already runs the tool.
/// Absent keys go to the end; the rest keep their order.
Json addClaudeStopHook(const Json& settings, const QString& command);

struct ClaudeHookRemoval {
    Json settings;
    /// "Event: command" for each hook taken away.
    QStringList removed;
};
/// The settings without the hooks that run the tool, in any event; emptied groups, events and "hooks" go.
ClaudeHookRemoval removeOwnClaudeHooks(const Json& settings);

QStringList claudeMcpAddCommand(const QString& program, const QString& toolPath);
QStringList claudeMcpRemoveCommand(const QString& program, const QString& name);
/// "tovrin", then "brisko", for each that `~/.claude.json` holds as a server, for the user or a project.
QStringList claudeMcpNames(const QString& claudeJson);
bool claudeHasMcp(const QString& claudeJson);

} // namespace tovrin

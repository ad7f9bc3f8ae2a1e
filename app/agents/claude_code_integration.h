// Claude Code's settings as JSON: the program's Stop hook, and the MCP servers that `~/.claude.json` names.
#pragma once

#include "toolkit/json.h"

#include <QStringList>

#include <optional>

namespace tovrin {

/// An empty object for none or blank text; else the text's JSON object. Fails with an `AgentPlanError`
/// that names the path.
Json parseJsonObject(const std::optional<QString>& text, const QString& path);
/// As `parseJsonObject`, read to be written back exactly (`readExactJson`); none when it can't be.
std::optional<Json> exactJsonObject(const std::optional<QString>& text);
/// Pretty JSON, with each number that `readExactJson` kept as written in that form again.
QString prettyExactJson(const Json& value);
/// The edited settings as the file's new text, ending in LF. Fails with an `AgentPlanError` when there
/// are none, or when the text would not read back as exactly these settings.
QString exactWriteBack(const std::optional<Json>& edited, const QString& path);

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

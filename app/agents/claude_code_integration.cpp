// Claude Code: the MCP server through its own `claude` command, the work-done hook as a Stop hook in
// `~/.claude/settings.json`, edited as JSON that keeps the user's order of keys.
#include "app/agents/claude_code_integration.h"

#include "app/agents/agent_integration.h"
#include "app/agents/config_text.h"
#include "app/agents/edit_check.h"

#include <QRegularExpression>

namespace tovrin {
namespace {

bool isOwnHook(const Json& hook) {
    return hook.is_object() && hasOwnHookCommand(asText(member(hook, "command")).value_or(QString()));
}

QString prettyJson(const Json& value) {
    return QString::fromUtf8(encodeJson(value, 2));
}

// Without the command the user runs it, as the manual step shows it.
AgentStep commandStep(bool found, const QStringList& command, bool remove) {
    if (!found) {
        return {.kind = StepKind::manual,
                .purposes = {AgentPurpose::mcp},
                .snippet = formatCommandLine(command),
                .reason = ManualReason::noExecutable,
                .remove = remove};
    }
    return {
        .kind = StepKind::runCommand, .purposes = {AgentPurpose::mcp}, .command = command, .remove = remove};
}

} // namespace

bool hasOwnHookCommand(const QString& text) {
    static const QRegularExpression pattern(
        R"((?:^|[/\\'"\s])(?:tovrin|brisko)(?:\.exe)?(?:\\?["'])?\s+hook\b)",
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

Json parseJsonObject(const std::optional<QString>& text, const QString& path) {
    if (!text || text->trimmed().isEmpty())
        return Json::object();
    std::optional<Json> json = tryParseJson(text->toUtf8());
    if (!json)
        throw AgentPlanError(path + " is not valid JSON");
    if (!json->is_object())
        throw AgentPlanError(path + " does not hold a JSON object");
    return std::move(*json);
}

namespace {

void writePretty(const Json& value, int indent, std::string& out) {
    const std::string inner(std::size_t(indent + 2), ' ');
    if ((value.is_object() || value.is_array()) && !value.empty()) {
        const bool object = value.is_object();
        out += object ? "{\n" : "[\n";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : ",\n";
            first = false;
            out += inner;
            if (object)
                out += Json(key).dump() + ": ";
            writePretty(item, indent + 2, out);
        }
        out += "\n" + std::string(std::size_t(indent), ' ') + (object ? "}" : "]");
    } else if (value.is_binary()) {
        // A number as it was written.
        out.append(value.get_binary().begin(), value.get_binary().end());
    } else {
        out += value.dump();
    }
}

} // namespace

std::optional<Json> exactJsonObject(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty())
        return Json::object();
    return readExactJson(*text);
}

QString prettyExactJson(const Json& value) {
    std::string out;
    writePretty(value, 0, out);
    return QString::fromStdString(out);
}

QString exactWriteBack(const std::optional<Json>& edited, const QString& path) {
    // Parsed again, the text must hold exactly what was planned, down to how each number is written.
    QString text = edited ? prettyExactJson(*edited) + "\n" : QString();
    if (!edited || readExactJson(text) != *edited)
        throw AgentPlanError(path + " holds values that could not be written back as they are");
    return text;
}

Json claudeStopHookEntry(const QString& command) {
    return {{"hooks",
             Json::array({{{"type", "command"}, {"command", command}, {"async", true}, {"timeout", 30}}})}};
}

Json addClaudeStopHook(const Json& settings, const QString& command) {
    if (!settings.is_object())
        throw AgentPlanError("Claude Code's settings are not a JSON object");
    Json copy = settings;
    Json hooks = copy.contains("hooks") ? copy["hooks"] : Json::object();
    Json stop = hooks.contains("Stop") ? hooks["Stop"] : Json::array();
    if (!hooks.is_object() || !stop.is_array())
        throw AgentPlanError("The hooks of Claude Code's settings are not in the expected form");
    for (const Json& entry : stop) {
        const Json& entryHooks = member(entry, "hooks");
        if (entryHooks.is_array() && std::ranges::any_of(entryHooks, isOwnHook))
            return settings;
    }
    stop.push_back(claudeStopHookEntry(command));
    hooks["Stop"] = std::move(stop);
    copy["hooks"] = std::move(hooks);
    return copy;
}

ClaudeHookRemoval removeOwnClaudeHooks(const Json& settings) {
    ClaudeHookRemoval removal{.settings = settings};
    Json& copy = removal.settings;
    if (!copy.is_object() || !copy.contains("hooks") || !copy["hooks"].is_object())
        return removal;
    Json& hooks = copy["hooks"];
    std::vector<std::string> emptied;
    // NOLINTNEXTLINE(readability-qualified-auto): the entries are written through the proxy.
    for (auto& [event, entries] : hooks.items()) {
        if (!entries.is_array())
            continue;
        Json kept = Json::array();
        for (const Json& entry : entries) {
            if (!entry.is_object() || !member(entry, "hooks").is_array()) {
                kept.push_back(entry);
                continue;
            }
            Json remaining = Json::array();
            for (const Json& hook : entry["hooks"]) {
                if (isOwnHook(hook))
                    removal.removed.append(QString::fromStdString(event) + ": " + *asText(hook["command"]));
                else
                    remaining.push_back(hook);
            }
            if (!remaining.empty()) {
                Json changed = entry;
                changed["hooks"] = std::move(remaining);
                kept.push_back(std::move(changed));
            }
        }
        if (kept.empty())
            emptied.push_back(event);
        else
            entries = std::move(kept);
    }
    for (const std::string& event : emptied)
        hooks.erase(event);
    if (hooks.empty())
        copy.erase("hooks");
    return removal;
}

QStringList claudeMcpAddCommand(const QString& program, const QString& toolPath) {
    return {program, "mcp", "add", "--scope", "user", "tovrin", "--", toolPath, "mcp"};
}

QStringList claudeMcpRemoveCommand(const QString& program, const QString& name) {
    return {program, "mcp", "remove", "--scope", "user", name};
}

QStringList claudeMcpNames(const QString& claudeJson) {
    const std::optional<Json> root = tryParseJson(claudeJson.toUtf8());
    if (!root)
        return {};
    const auto holds = [](const Json& servers, const std::string& key) {
        return servers.is_object() && servers.contains(key);
    };
    static const Json noProjects = Json::object();
    const Json& projects = member(*root, "projects").is_object() ? member(*root, "projects") : noProjects;
    QStringList names;
    for (const QString& name : ownServerNames) {
        const std::string key = name.toStdString();
        if (holds(member(*root, "mcpServers"), key) ||
            std::ranges::any_of(
                projects, [&](const Json& project) { return holds(member(project, "mcpServers"), key); }))
            names.append(name);
    }
    return names;
}

bool claudeHasMcp(const QString& claudeJson) {
    return !claudeMcpNames(claudeJson).isEmpty();
}

QString ClaudeCodeIntegration::settingsPath() const {
    return environment().inHome("/.claude/settings.json");
}

QStringList ClaudeCodeIntegration::mcpNames() const {
    return claudeMcpNames(readTextOrEmpty(configPath()));
}

QString ClaudeCodeIntegration::stopCommand() const {
    return quoteShellArg(environment().toolPath()) + " hook claude-stop" + " --min-duration 60";
}

bool ClaudeCodeIntegration::hasMcp() const {
    return claudeHasMcp(readTextOrEmpty(configPath()));
}

bool ClaudeCodeIntegration::hasDoneHook() const {
    return hasOwnHookCommand(readTextOrEmpty(settingsPath()));
}

AgentPlan ClaudeCodeIntegration::plan(bool remove) const {
    const QString path = settingsPath();
    const std::optional<QString> previous = readFileIfExists(path);
    // Checked whether or not it is edited: a plan over a file that is broken would not be what it shows.
    const Json settings = parseJsonObject(previous, path);
    const Json& hooks = member(settings, "hooks");
    if (settings.contains("hooks") && !hooks.is_object())
        throw AgentPlanError(path + ": \"hooks\" is not a JSON object");
    if (hooks.is_object() && hooks.contains("Stop") && !hooks["Stop"].is_array())
        throw AgentPlanError(path + ": \"hooks\" \"Stop\" is not a JSON array");

    const std::optional<QString> found = executable();
    const QString program = found.value_or("claude");
    const bool ownHook = hasOwnHookCommand(previous.value_or(QString()));
    AgentPlan plan{.agent = agent(), .remove = remove};
    if (!remove) {
        if (!hasMcp())
            plan.steps.push_back(commandStep(found.has_value(),
                                             claudeMcpAddCommand(program, environment().toolPath()), false));
        if (!ownHook) {
            const std::optional<Json> exact = exactJsonObject(previous);
            const Json snippet{{"hooks", {{"Stop", Json::array({claudeStopHookEntry(stopCommand())})}}}};
            plan.steps.push_back(
                {.kind = StepKind::editFile,
                 .purposes = {AgentPurpose::doneHook},
                 .path = path,
                 .snippet = prettyJson(snippet),
                 .previousText = previous,
                 .newText = exactWriteBack(
                     exact ? std::optional(addClaudeStopHook(*exact, stopCommand())) : std::nullopt, path)});
        }
        return plan;
    }
    for (const QString& name : mcpNames())
        plan.steps.push_back(commandStep(found.has_value(), claudeMcpRemoveCommand(program, name), true));
    // The raw text may name the tool elsewhere than in a hook; then there is nothing to rewrite.
    const ClaudeHookRemoval removal = ownHook ? removeOwnClaudeHooks(settings) : ClaudeHookRemoval{};
    if (!removal.removed.isEmpty()) {
        const std::optional<Json> exact = exactJsonObject(previous);
        plan.steps.push_back(
            {.kind = StepKind::editFile,
             .purposes = {AgentPurpose::doneHook},
             .path = path,
             .snippet = removal.removed.join(u'\n'),
             .previousText = previous,
             .newText = exactWriteBack(
                 exact ? std::optional(removeOwnClaudeHooks(*exact).settings) : std::nullopt, path),
             .remove = true});
    }
    return plan;
}

} // namespace tovrin

// A previewed change to a coding agent's configuration: the steps, with the exact text of every file after.
#pragma once

#include "toolkit/enum_names.h"
#include "toolkit/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tovrin {

enum class CodingAgent { claudeCode, codex, hermes };
constexpr auto enumNames(CodingAgent) {
    return std::array{"claudeCode", "codex", "hermes"};
}
/// "claude", "codex", "hermes": the word that stored and sent forms use.
QString agentId(CodingAgent agent);
/// The product's name, the same in every language.
QString agentDisplayName(CodingAgent agent);

enum class StepKind { editFile, runCommand, manual };
constexpr auto enumNames(StepKind) {
    return std::array{"editFile", "runCommand", "manual"};
}

enum class AgentPurpose { mcp, doneHook };
constexpr auto enumNames(AgentPurpose) {
    return std::array{"mcp", "doneHook"};
}

enum class ManualReason {
    noExecutable,
    notOurs,
    codexNotifyTaken,
    yamlInline,
    hermesHookTaken,
    userDataAtRisk
};
constexpr auto enumNames(ManualReason) {
    return std::array{"noExecutable", "notOurs",         "codexNotifyTaken",
                      "yamlInline",   "hermesHookTaken", "userDataAtRisk"};
}

struct AgentStep {
    StepKind kind = StepKind::manual;
    /// In declared order, each once.
    std::vector<AgentPurpose> purposes;
    std::optional<QString> path;
    /// What the preview shows: the lines added or removed, or what the user is to do; "" for a command.
    QString snippet;
    /// A command's program and arguments.
    std::optional<QStringList> command;
    std::optional<ManualReason> reason;
    /// A file edit's whole text when the plan was made; none when the file did not exist.
    std::optional<QString> previousText;
    /// A file edit's whole new text.
    QString newText;
    bool remove = false;

    bool serves(AgentPurpose purpose) const;
    Json toJson() const;

    bool operator==(const AgentStep&) const = default;
};

struct AgentPlan {
    CodingAgent agent = CodingAgent::claudeCode;
    /// In the order they are applied.
    std::vector<AgentStep> steps;
    bool remove = false;

    bool hasManualStep() const;
    Json toJson() const;

    bool operator==(const AgentPlan&) const = default;
};

/// No plan can be made: a configuration file can't be read, or its content can't be edited safely.
class AgentPlanError : public Error {
public:
    using Error::Error;
};

} // namespace tovrin

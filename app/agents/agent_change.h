// Applying a previewed agent plan: refused when a file changed since the preview, commands run one at a
// time, each file backed up before it is replaced. The outcome is reported, never thrown.
#pragma once

#include "app/agents/agent_integration.h"
#include "toolkit/task.h"

#include <QDateTime>
#include <QPointer>

#include <functional>

namespace tovrin {

class AppLocalizations;

struct AgentCommandRecord {
    /// `formatCommandLine` of the command.
    QString command;
    /// -1 when the program could not be started.
    int exitCode = 0;
    QString output;

    bool operator==(const AgentCommandRecord&) const = default;
};

struct AgentApplyResult {
    QStringList backups;
    QStringList written;
    std::vector<AgentCommandRecord> commands;
    /// What the user has to do: the plan's manual steps.
    std::vector<AgentStep> manual;
    /// The failure that ended the run, or the last failed command; none on success.
    std::optional<QString> error;

    bool succeeded() const { return !error; }
};

struct AgentCommandOutput {
    int exitCode = 0;
    /// The standard output, then the standard error.
    QString output;
};

/// Runs the program, the first argument, with the rest as its arguments and no shell. Fails with a
/// `ProcessError` when it can't be started.
Task<AgentCommandOutput> runAgentCommand(QStringList arguments);

/// The path followed by ".tovrin-bak-", the date as YYYYMMDD, "-", and the time as HHMMSS.
QString backupPathFor(const QString& path, const QDateTime& localTime);

/// Applies the steps in order, with backups named after `now`. A changed file stops the run before
/// anything is done (or, found at its own step, before anything more is done); a failed command stops a
/// connect only when it served the MCP server. A file that can't be backed up or written ends the run.
Task<AgentApplyResult> applyAgentChange(AgentPlan plan, QDateTime now = QDateTime::currentDateTime());

/// What the view shows after an attempt.
struct AgentToast {
    QString text;
    bool checkMark = false;

    bool operator==(const AgentToast&) const = default;
};
/// "… is connected." with the agent's hint, "… is disconnected.", or "Couldn't make the change." with
/// the error.
AgentToast agentChangeToast(const AppLocalizations& texts, CodingAgent agent, bool remove,
                            const std::optional<QString>& error);

/// Shows the plan for confirmation; true only for an explicit yes. `mcpPresent` tells a connect that the
/// server entry is there already.
using ConfirmAgentPlan = std::function<Task<bool>(AgentPlan plan, bool mcpPresent)>;
using ShowAgentToast = std::function<void(AgentToast toast)>;

/// Plans the change, has the user confirm it, applies it and shows the outcome while the view lives, in
/// the view's language. A plan that can't be made shows its error and nothing is asked or changed.
/// True when the change was made without an error.
Task<bool> confirmAndApplyAgentChange(QPointer<QObject> view,
                                      std::shared_ptr<const AgentIntegration> integration, bool remove,
                                      ConfirmAgentPlan confirm, ShowAgentToast showToast);

} // namespace tovrin

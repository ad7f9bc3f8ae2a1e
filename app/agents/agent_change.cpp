#include "app/agents/agent_change.h"

#include "app/agents/config_file_writer.h"
#include "app/agents/config_text.h"
#include "app/l10n/localizations.h"
#include "app/platform/child_process.h"

namespace tovrin {
namespace {

QString changedText(const QString& path) {
    return path + " changed after the preview — preview again";
}

/// The error when the file no longer holds the text that the step was planned on.
std::optional<QString> changedSincePreview(const AgentStep& step) {
    try {
        if (readFileIfExists(*step.path) == step.previousText)
            return std::nullopt;
    } catch (const FormatError&) {
        // Text that is no longer UTF-8 differs from any preview.
    }
    return changedText(*step.path);
}

QString hintOf(const AppLocalizations& texts, CodingAgent agent) {
    switch (agent) {
    case CodingAgent::claudeCode: return texts.claudeCodeSessionsPickUp();
    case CodingAgent::codex: return texts.codexSessionsPickUp();
    case CodingAgent::hermes: return texts.hermesReloadHint();
    }
    return {};
}

} // namespace

Task<AgentCommandOutput> runAgentCommand(QStringList arguments) {
    if (arguments.isEmpty())
        throw ArgumentError("arguments", "no program");
    const QString program = arguments.takeFirst();
    const ProcessResult result = co_await runProcess({program, arguments});
    co_return AgentCommandOutput{result.exitCode, result.standardOutput + result.standardError};
}

QString backupPathFor(const QString& path, const QDateTime& localTime) {
    return path + ".tovrin-bak-" + localTime.toString("yyyyMMdd-HHmmss");
}

Task<AgentApplyResult> applyAgentChange(AgentPlan plan, QDateTime now) {
    AgentApplyResult result;
    try {
        for (const AgentStep& step : plan.steps) {
            if (step.kind != StepKind::editFile)
                continue;
            if (const std::optional<QString> changed = changedSincePreview(step)) {
                result.error = changed;
                co_return result;
            }
        }
        for (const AgentStep& step : plan.steps) {
            switch (step.kind) {
            case StepKind::manual: result.manual.push_back(step); break;
            case StepKind::runCommand: {
                const QString shown = formatCommandLine(*step.command);
                AgentCommandRecord record{.command = shown};
                try {
                    const AgentCommandOutput output = co_await runAgentCommand(*step.command);
                    record.exitCode = output.exitCode;
                    record.output = output.output;
                    if (output.exitCode != 0)
                        result.error = shown + " exited with " + QString::number(output.exitCode);
                } catch (const ProcessError& error) {
                    record.exitCode = -1;
                    record.output = errorText(error);
                    result.error = shown + ": " + errorText(error);
                }
                const bool failed = record.exitCode != 0;
                result.commands.push_back(record);
                if (failed && !plan.remove && step.serves(AgentPurpose::mcp))
                    co_return result;
                break;
            }
            case StepKind::editFile:
                if (const std::optional<QString> changed = changedSincePreview(step)) {
                    result.error = changed;
                    co_return result;
                }
                if (step.previousText)
                    result.backups.append(backUpConfigFile(*step.path, backupPathFor(*step.path, now)));
                replaceConfigFile(*step.path, step.newText.toUtf8());
                result.written.append(*step.path);
                break;
            }
        }
    } catch (const Error& error) {
        // A file that could not be read, backed up or written: the steps before it stay applied.
        result.error = errorText(error);
    }
    co_return result;
}

AgentToast agentChangeToast(const AppLocalizations& texts, CodingAgent agent, bool remove,
                            const std::optional<QString>& error) {
    if (error)
        return {texts.couldNotMakeChange(*error), false};
    const QString name = agentDisplayName(agent);
    if (remove)
        return {texts.agentDisconnected(name), true};
    return {texts.agentConnected(name) + " " + hintOf(texts, agent), true};
}

Task<bool> confirmAndApplyAgentChange(QPointer<QObject> view,
                                      std::shared_ptr<const AgentIntegration> integration, bool remove,
                                      ConfirmAgentPlan confirm, ShowAgentToast showToast) {
    const CodingAgent agent = integration->agent();
    std::optional<AgentPlan> plan;
    std::optional<QString> planError;
    try {
        plan = integration->plan(remove);
    } catch (const std::exception& error) {
        planError = errorText(error);
    }
    if (planError) {
        if (view)
            showToast(agentChangeToast(localizationsOf(view), agent, remove, planError));
        co_return false;
    }
    const bool present = !remove && integration->hasMcp();
    const bool confirmed = co_await confirm(*plan, present);
    if (!confirmed || !view)
        co_return false;
    const AgentApplyResult result = co_await applyAgentChange(std::move(*plan));
    if (view)
        showToast(agentChangeToast(localizationsOf(view), agent, remove, result.error));
    co_return result.succeeded();
}

} // namespace tovrin

// The preview of a change to a coding agent's configuration: every step with the file it edits or the
// command it runs and the exact text, and the buttons that apply it or leave everything as it is.
#pragma once

#include "app/agents/agent_plan.h"
#include "toolkit/task.h"

#include <QDialog>
#include <QPointer>

namespace tovrin {

class AppLocalizations;

/// "Connect …?", "Have … call you when work is done?" (the tool is there already) or "Disconnect …?".
QString agentChangeTitle(const AppLocalizations& texts, const AgentPlan& plan, bool mcpPresent);
/// What a step does, in a caption.
QString agentStepDescription(const AppLocalizations& texts, const AgentStep& step, CodingAgent agent);

/// One step: its purposes, what it does, the file and the text.
class AgentStepCard : public QWidget {
    Q_OBJECT

public:
    AgentStepCard(const AgentStep& step, CodingAgent agent, QWidget* parent);
};

class AgentChangeDialog : public QDialog {
    Q_OBJECT

public:
    AgentChangeDialog(const AgentPlan& plan, bool mcpPresent, QWidget* parent);
};

/// Shows the plan over the window of `context`; true only when the user applies it. False at once
/// without a window, and when the view goes while the dialog is open.
Task<bool> confirmAgentPlan(QPointer<QWidget> context, AgentPlan plan, bool mcpPresent);

} // namespace tovrin

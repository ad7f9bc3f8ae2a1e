/*
 * Turns an agent plan into a modal question, and the user's choice into a bool that a coroutine
 * can await. confirmAgentPlan builds the dialog over the context's window, opens it without
 * blocking and suspends until one of the dialog's signals completes the shared answer. The dialog
 * takes its wording from the helper functions and lays out one card for each step in plan order.
 * The plan is only read here: applying it is left to whoever awaited the answer. A plan with a
 * manual step gets no apply button, so its answer can only be false.
 */
#include "app/pages/agent_change_dialog.h"

#include "app/agents/config_text.h"
#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/palette.h"
#include "app/ui/selectable_text.h"
#include "app/ui/surfaces.h"
#include "app/ui/text.h"
#include "app/ui/vertical_scroll.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace tovrin {
namespace {

TextStyle dialogTitleStyle(const AppPalette& palette) {
    TextStyle style = pageTitleStyle(palette);
    style.size = 18;
    return style;
}

QString purposeText(const AppLocalizations& t, AgentPurpose purpose) {
    return purpose == AgentPurpose::mcp ? t.addTovrinTools() : t.callWhenWorkDone();
}

Icon stepIcon(StepKind kind) {
    // The enum's value is the index, so the icons must stand in the order in which StepKind
    // declares its values. A kind beyond the third would make at() throw std::out_of_range.
    constexpr std::array table{icons::description, icons::terminal, icons::panTool};
    return table.at(static_cast<std::size_t>(kind));
}

} // namespace

QString agentChangeTitle(const AppLocalizations& texts, const AgentPlan& plan, bool mcpPresent) {
    const QString name = agentDisplayName(plan.agent);
    // Removal is tested first, so mcpPresent matters only for a connect plan: with remove and
    // mcpPresent both true the title is still the disconnect question.
    if (plan.remove)
        return texts.disconnectAgentQuestion(name);
    return mcpPresent ? texts.haveAgentCallWhenDone(name) : texts.connectAgentQuestion(name);
}

QString agentStepDescription(const AppLocalizations& texts, const AgentStep& step, CodingAgent agent) {
    switch (step.kind) {
    case StepKind::editFile:
        // A removing edit returns before previousText is looked at. For the others, previousText
        // tells an existing file from a new one: without it the caption says that the file is
        // created.
        if (step.remove)
            return texts.removesOnlyTovrinPart();
        return step.previousText ? texts.editsFile() : texts.createsFile();
    case StepKind::runCommand: return texts.runsCommand();
    // Manual steps leave the switch here and are described by their reason below.
    case StepKind::manual: break;
    }
    // The reason is optional, and it must be tested before it is dereferenced in the switch.
    // Without one the caption is the general request to do this part by hand.
    if (!step.reason)
        return texts.doPartYourself();
    switch (*step.reason) {
    case ManualReason::codexNotifyTaken: return texts.codexNotifyInUse();
    case ManualReason::hermesHookTaken: return texts.hermesHookExists();
    case ManualReason::yamlInline: return texts.settingOnOneLine();
    case ManualReason::noExecutable: return texts.couldNotFindCommand(agentDisplayName(agent));
    case ManualReason::notOurs: return texts.tovrinDidNotAdd();
    case ManualReason::userDataAtRisk: return texts.editCouldChangeUserSettings();
    }
    // Reached only by a reason that the switch doesn't list, so a newly added ManualReason gets
    // the general wording until it has a case of its own.
    return texts.doPartYourself();
}

AgentStepCard::AgentStepCard(const AgentStep& step, CodingAgent agent, QWidget* parent) : QWidget(parent) {
    const AppLocalizations& t = localizationsOf(parent);
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    auto* box = new RoundedBox(ColourRole::card, ColourRole::border, 20, this);
    fill->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(4);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    const bool manual = step.kind == StepKind::manual;
    head->addWidget(
        new IconView(stepIcon(step.kind), 16, manual ? ColourRole::warning : ColourRole::textMuted, box), 0,
        Qt::AlignVCenter);
    QStringList purposes;
    for (const AgentPurpose purpose : step.purposes)
        purposes << purposeText(t, purpose);
    // A step can serve several purposes at once, so their texts share one title: a step with two
    // purposes reads "first · second".
    head->addWidget(new Text(rowTitleStyle, purposes.join(" · "), box), 1);
    column->addLayout(head);

    column->addWidget(new Text(captionStyle, agentStepDescription(t, step, agent), box));
    // A command step shows no path even when it has one; edits and manual steps do.
    if (step.kind != StepKind::runCommand && step.path) {
        auto* path = new SelectableText(monoStyle, *step.path, 12, 1.4, box);
        path->setObjectName("agents.step.path");
        column->addWidget(path);
    }
    // The && binds before the ?:, so a command step without a command falls back to its snippet,
    // as edits and manual steps do. If the text is empty the code box is left out altogether.
    const QString text =
        step.kind == StepKind::runCommand && step.command ? formatCommandLine(*step.command) : step.snippet;
    if (!text.isEmpty()) {
        column->addSpacing(8);
        auto* code = new RoundedBox(ColourRole::fill, std::nullopt, 12, box);
        auto* codeColumn = new QVBoxLayout(code);
        codeColumn->setContentsMargins(12, 10, 12, 10);
        auto* snippet = new SelectableText(monoStyle, text, 11.5, 1.45, code);
        snippet->setObjectName("agents.step.text");
        codeColumn->addWidget(snippet);
        column->addWidget(code);
    }
}

AgentChangeDialog::AgentChangeDialog(const AgentPlan& plan, bool mcpPresent, QWidget* parent)
    : QDialog(parent) {
    const AppLocalizations& t = localizationsOf(parent);
    setObjectName("agents.plan");
    // A window takes neither colours nor font from the window it stands over.
    if (parent) {
        setPaletteScope(*this, AppPalette::of(parent));
        setFont(parent->font());
    }
    setModal(true);
    setMaximumSize(560, 640);
    setWindowTitle(agentDisplayName(plan.agent));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(0);

    auto* title = new Text(dialogTitleStyle, agentChangeTitle(t, plan, mcpPresent), this);
    title->setObjectName("agents.plan.title");
    column->addWidget(title);
    column->addSpacing(8);
    // One flag drives both the note and the apply button, so the note about nothing being
    // automatic and the missing button go together.
    const bool manual = plan.hasManualStep();
    auto* note = new Text(captionStyle, manual ? t.nothingAutomatic() : t.onlyListedChangesMade(), this);
    note->setObjectName("agents.plan.note");
    column->addWidget(note);
    column->addSpacing(16);

    auto* steps = new QWidget;
    auto* stepColumn = new QVBoxLayout(steps);
    stepColumn->setContentsMargins(0, 0, 0, 0);
    stepColumn->setSpacing(12);
    // The steps widget has no parent yet, so each card is built on the dialog, from which it looks
    // up its texts. Adding it to the layout then moves it under the steps widget.
    for (const AgentStep& step : plan.steps)
        stepColumn->addWidget(new AgentStepCard(step, plan.agent, this));
    // Takes up the spare height, so that a short plan's cards stay at the top instead of being
    // spread out.
    stepColumn->addStretch(1);
    auto* scroll = new QScrollArea(this);
    makeVerticalScroll(*scroll);
    scroll->setWidget(steps);
    column->addWidget(scroll, 1);
    column->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new SecondaryButton(t.cancel(), [this] { reject(); });
    cancel->setObjectName("agents.plan.cancel");
    buttons->addWidget(cancel);
    // Without this button nothing in the dialog calls accept(), which leaves cancelling or closing
    // as the only ways out of a plan with a manual step.
    if (!manual) {
        auto* apply = new PrimaryButton(plan.remove ? t.disconnect() : t.connect(), [this] { accept(); });
        apply->setObjectName("agents.plan.apply");
        buttons->addWidget(apply);
    }
    column->addLayout(buttons);
    resize(560, 560);
}

// The parameters are taken by value because a coroutine keeps its own copies across a suspension,
// whereas references to a caller's temporaries could dangle.
Task<bool> confirmAgentPlan(QPointer<QWidget> context, AgentPlan plan, bool mcpPresent) {
    if (!context || !context->window())
        co_return false;
    auto* dialog = new AgentChangeDialog(plan, mcpPresent, context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The handlers capture copies of this object and the coroutine awaits it, so they all have to
    // refer to the same result.
    const SharedResult<bool> answer;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [answer](int result) { answer.complete(result == QDialog::Accepted); });
    // Covers a dialog that is destroyed without finishing, for example together with its parent
    // window; otherwise the coroutine would wait forever. After a normal finish this runs too,
    // because of WA_DeleteOnClose, so the code relies on the first completion being the one that
    // counts.
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.complete(false); });
    // A view that goes takes its question with it.
    QObject::connect(context.data(), &QObject::destroyed, dialog, &QDialog::reject);
    // open() returns at once, so the signals must be connected before it and the wait happens in
    // the co_await.
    dialog->open();
    co_return co_await answer;
}

} // namespace tovrin

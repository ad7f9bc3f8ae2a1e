/*
 * Turns edits to one configuration text into a plan of steps, without writing the file. A builder
 * changes `working` and reports what it did through mayEdit, edited and manual, and finish then
 * assembles the steps. checkedTextPlan runs the builder again from a fresh plan, with other
 * purposes held back, until the parser check passes or no edit is left.
 */
#include "app/agents/text_plan.h"

#include "app/agents/config_text.h"

#include <algorithm>

namespace tovrin {

// Members are initialised in the order of their declaration: previous_ is read through path_, and
// original_ comes from previous_. A missing file leaves previous_ without a value but original_ as
// "", so finish can still pass on the difference.
TextPlan::TextPlan(CodingAgent agent, QString path, bool remove, std::vector<AgentPurpose> held)
    : agent_(agent),
      path_(std::move(path)),
      remove_(remove),
      held_(std::move(held)),
      previous_(readFileIfExists(path_)),
      original_(previous_.value_or(QString())) {
    working = original_;
}

// On false the step for the user has already been added, so the caller just leaves `working`
// alone.
bool TextPlan::mayEdit(AgentPurpose purpose, const QStringList& lines) {
    if (std::ranges::find(held_, purpose) == held_.end())
        return true;
    manual(purpose, ManualReason::userDataAtRisk, lines);
    return false;
}

void TextPlan::edited(AgentPurpose purpose, const QStringList& lines, bool separated,
                      const QStringList& document) {
    // Sorting makes the order of purposes independent of the order of edits.
    if (std::ranges::find(purposes_, purpose) == purposes_.end()) {
        purposes_.push_back(purpose);
        std::ranges::sort(purposes_);
    }
    if (separated && !snippet_.isEmpty())
        snippet_.append("…");
    snippet_.append(lines);
    delta_.append(document);
}

void TextPlan::manual(AgentPurpose purpose, ManualReason reason, const QStringList& lines) {
    manual_.push_back({.kind = StepKind::manual,
                       .purposes = {purpose},
                       .path = path_,
                       .snippet = lines.join(u'\n'),
                       .reason = reason,
                       .remove = remove_});
}

AgentPlan TextPlan::finish() const {
    AgentPlan plan{.agent = agent_, .remove = remove_};
    // A change to `working` without a call to edited would be dropped here, since only recorded
    // purposes produce the file step.
    if (!purposes_.empty()) {
        plan.steps.push_back({.kind = StepKind::editFile,
                              .purposes = purposes_,
                              .path = path_,
                              .snippet = snippet_.join(u'\n'),
                              .previousText = previous_,
                              .newText = working,
                              .remove = remove_});
    }
    plan.steps.insert(plan.steps.end(), manual_.begin(), manual_.end());
    return plan;
}

AgentPlan checkedTextPlan(ConfigFormat format,
                          const std::function<TextPlan(std::vector<AgentPurpose> held)>& build) {
    using enum AgentPurpose;
    // The last try holds back every edit, so it needs no check.
    const std::vector<std::vector<AgentPurpose>> tries{{}, {doneHook}, {mcp}, {mcp, doneHook}};
    // If only the hook edit breaks the check, the first try fails and the second passes, with the
    // MCP server edited and the hook as a manual step. The last index returns unconditionally, so
    // at() stays in range.
    for (std::size_t index = 0;; ++index) {
        const TextPlan plan = build(tries.at(index));
        if (!plan.editsFile() || index + 1 == tries.size())
            return plan.finish();
        const QString delta = plan.delta().join(u'\n');
        // A connect must satisfy before + delta = after, and a disconnect before = after + delta.
        if (editKeepsUserData(format, plan.original(), plan.working, plan.removes() ? QString() : delta,
                              plan.removes() ? delta : QString()))
            return plan.finish();
    }
}

} // namespace tovrin

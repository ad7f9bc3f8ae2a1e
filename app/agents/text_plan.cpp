#include "app/agents/text_plan.h"

#include "app/agents/config_text.h"

#include <algorithm>

namespace tovrin {

TextPlan::TextPlan(CodingAgent agent, QString path, bool remove)
    : agent_(agent),
      path_(std::move(path)),
      remove_(remove),
      previous_(readFileIfExists(path_)),
      original_(previous_.value_or(QString())) {
    working = original_;
}

void TextPlan::edited(AgentPurpose purpose, const QStringList& lines, bool separated) {
    if (std::ranges::find(purposes_, purpose) == purposes_.end()) {
        purposes_.push_back(purpose);
        std::ranges::sort(purposes_);
    }
    if (separated && !snippet_.isEmpty())
        snippet_.append("…");
    snippet_.append(lines);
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

} // namespace tovrin

#include "app/agents/agent_plan.h"

#include <algorithm>

namespace tovrin {

QString agentId(CodingAgent agent) {
    static const std::array ids{"claude", "codex", "hermes"};
    return QString::fromLatin1(ids.at(static_cast<std::size_t>(agent)));
}

QString agentDisplayName(CodingAgent agent) {
    static const std::array names{"Claude Code", "Codex", "Hermes Agent"};
    return QString::fromLatin1(names.at(static_cast<std::size_t>(agent)));
}

bool AgentStep::serves(AgentPurpose purpose) const {
    return std::ranges::find(purposes, purpose) != purposes.end();
}

Json AgentStep::toJson() const {
    Json json{{"kind", nameOf(kind)}, {"purposes", Json::array()}};
    for (const AgentPurpose purpose : purposes)
        json["purposes"].push_back(nameOf(purpose));
    putIfSet(json, "path", path);
    if (!snippet.isEmpty())
        json["snippet"] = snippet;
    if (command)
        json["command"] = *command;
    if (reason)
        json["reason"] = nameOf(*reason);
    json["remove"] = remove;
    return json;
}

bool AgentPlan::hasManualStep() const {
    return std::ranges::any_of(steps, [](const AgentStep& step) { return step.kind == StepKind::manual; });
}

Json AgentPlan::toJson() const {
    Json json{{"agent", agentId(agent)}, {"remove", remove}, {"steps", Json::array()}};
    for (const AgentStep& step : steps)
        json["steps"].push_back(step.toJson());
    return json;
}

} // namespace tovrin

// Collects the plan for an agent whose configuration is one text file edited in place: one file edit
// that serves every purpose it collected, then the manual steps.
#pragma once

#include "app/agents/agent_plan.h"

namespace tovrin {

class TextPlan {
public:
    /// Reads the file; fails when it exists but can't be read as UTF-8 text.
    TextPlan(CodingAgent agent, QString path, bool remove);

    /// The file's text when the plan began; "" when it does not exist.
    const QString& original() const { return original_; }
    /// The text with the edits so far.
    QString working;

    /// Records an edit already made to `working`, with the lines that the preview shows for it.
    /// `separated` puts a line "…" between these lines and earlier ones.
    void edited(AgentPurpose purpose, const QStringList& lines, bool separated);
    void manual(AgentPurpose purpose, ManualReason reason, const QStringList& lines);

    AgentPlan finish() const;

private:
    CodingAgent agent_;
    QString path_;
    bool remove_;
    std::optional<QString> previous_;
    QString original_;
    std::vector<AgentPurpose> purposes_;
    QStringList snippet_;
    std::vector<AgentStep> manual_;
};

} // namespace tovrin

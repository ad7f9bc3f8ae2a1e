// Collects the plan for an agent whose configuration is one text file edited in place: one file edit
// that serves every purpose it collected, then the manual steps.
#pragma once

#include "app/agents/agent_plan.h"
#include "app/agents/edit_check.h"

#include <functional>

namespace tovrin {

class TextPlan {
public:
    /// Reads the file; fails when it exists but can't be read as UTF-8 text. The purposes `held` are
    /// not to be edited: the plan shows them as steps for the user.
    TextPlan(CodingAgent agent, QString path, bool remove, std::vector<AgentPurpose> held = {});

    /// The file's text when the plan began; "" when it does not exist.
    const QString& original() const { return original_; }
    /// The text with the edits so far.
    QString working;

    /// Whether the purpose may be served by editing the file. When it is held back, the lines become a
    /// step for the user, since the edit could change the user's own settings.
    bool mayEdit(AgentPurpose purpose, const QStringList& lines);
    /// Records an edit already made to `working`, with the lines that the preview shows for it and the
    /// document (in the file's own format) that it adds or, in a disconnect, removes. `separated` puts a
    /// line "…" between these lines and earlier ones.
    void edited(AgentPurpose purpose, const QStringList& lines, bool separated, const QStringList& document);
    /// A step for the user.
    void manual(AgentPurpose purpose, ManualReason reason, const QStringList& lines);

    bool removes() const { return remove_; }
    bool editsFile() const { return !purposes_.empty(); }
    /// What the edit adds or removes, as one document.
    const QStringList& delta() const { return delta_; }

    AgentPlan finish() const;

private:
    CodingAgent agent_;
    QString path_;
    bool remove_;
    std::vector<AgentPurpose> held_;
    std::optional<QString> previous_;
    QString original_;
    std::vector<AgentPurpose> purposes_;
    QStringList snippet_;
    QStringList delta_;
    std::vector<AgentStep> manual_;
};

/// Builds the plan with every edit it can make. When a parser finds that the edited file would not
/// parse, or would differ from the user's file in anything but what the edit adds or removes, it is
/// built again with fewer edits, and those left out become manual steps: the MCP server is kept longest.
AgentPlan checkedTextPlan(ConfigFormat format,
                          const std::function<TextPlan(std::vector<AgentPurpose> held)>& build);

} // namespace tovrin

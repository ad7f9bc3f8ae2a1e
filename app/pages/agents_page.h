// The coding agents on this machine and their connection to the program's tool: a request to copy for
// an agent of the user's own, and in advanced mode previewed changes to the agents' configuration.
// Below them, the calls: the test call, which this device can't make, and the talk voice.
#pragma once

#include "app/agents/agent_integration.h"
#include "app/audio/guide_voice_player.h"

#include <QWidget>

#include <functional>

namespace tovrin {

class AppController;
class AppLocalizations;
class PrimaryButton;
class SecondaryButton;
class SettingRow;
class SettingsSection;
class StatusDot;
class Text;
class ToggleSwitch;

/// The request to paste into an agent: the bundled agents.md after it, when it can be read.
QString agentsRequestText(const AppLocalizations& texts, const QString& agentsMdAsset = ":/assets/agents.md");

/// One agent: its state, and the buttons for what may be done with it now.
class AgentRow : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> connect;
        std::function<void()> addCall;
        std::function<void()> remove;
    };

    AgentRow(CodingAgent agent, QWidget* parent = nullptr);
    void setStatus(const AgentStatus& status, Actions actions);

private:
    SettingRow* row_;
    StatusDot* dot_;
    PrimaryButton* connect_;
    SecondaryButton* addCall_;
    Text* connected_;
    SecondaryButton* remove_;
    Actions actions_;
};

class AgentsList : public QWidget {
    Q_OBJECT

public:
    AgentsList(std::function<AgentIntegrations()> loadIntegrations, QWidget* parent = nullptr);

    /// Reads the integrations and their states again.
    void reload();
    bool advanced() const { return advanced_; }

private:
    void refresh();
    void changeAgent(std::shared_ptr<const AgentIntegration> integration, bool remove);
    static Task<> runChange(QPointer<AgentsList> list, std::shared_ptr<const AgentIntegration> integration,
                            bool remove);
    void copyAgentsRequest();
    bool offersCall(std::size_t index) const;

    std::function<AgentIntegrations()> loadIntegrations_;
    AgentIntegrations integrations_;
    std::vector<AgentStatus> statuses_;
    /// Whether each connect plan could be made without a manual step; none when it can't be made.
    std::vector<std::optional<bool>> automaticConnect_;
    bool advanced_ = false;

    SettingsSection* section_;
    ToggleSwitch* advancedSwitch_;
    std::vector<AgentRow*> rows_;
    Text* noAgents_;
};

class AgentsPage : public QWidget {
    Q_OBJECT

public:
    AgentsPage(AppController& controller,
               std::function<AgentIntegrations()> loadIntegrations = loadAgentIntegrations,
               const GuideVoicePlayerFactory& makePlayer = createGuideVoicePlayer, QWidget* parent = nullptr);

    AgentsList* list() const { return list_; }

private:
    std::shared_ptr<GuideVoicePlayer> player_;
    AgentsList* list_;
};

} // namespace tovrin

/*
 * Shows the coding agents with their connection state and runs the changes the user asks for.
 * AgentsList.reload() reads the integrations and fills two vectors that run parallel to them by
 * index; refresh() then draws the rows from these without reading anything again. A row's buttons
 * call the actions it was last given, which lead through changeAgent() to runChange(), where the
 * change is confirmed, applied and followed by another reload. The advanced flag decides whether
 * rows get actions at all. AgentsPage places the list above the section for calls and voice.
 */
#include "app/pages/agents_page.h"

#include "app/agents/agent_change.h"
#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/pages/agent_change_dialog.h"
#include "app/pages/api_keys_dialog.h"
#include "app/pages/voice_picker.h"
#include "app/platform/desktop.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"
#include "app/ui/toggle_switch.h"
#include "app/ui/widget_opacity.h"

#include <QBoxLayout>
#include <QFile>

namespace tovrin {
namespace {

/// The icons that lead the request and advanced rows.
constexpr int leadingIconSize = 20;

/// A leading slot as wide as the icons, so that the titles of all rows start in one line.
QWidget* leadingSlot(QWidget* content) {
    auto* slot = new QWidget;
    slot->setFixedWidth(leadingIconSize);
    auto* centre = new QHBoxLayout(slot);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(content, 0, Qt::AlignCenter);
    return slot;
}

QWidget* leadingIcon(Icon icon) {
    return leadingSlot(new IconView(icon, leadingIconSize, ColourRole::textMuted));
}

} // namespace

QString agentsRequestText(const AppLocalizations& texts, const QString& agentsMdAsset) {
    QString request = texts.followLocalAgentsMdAndConnect();
    QFile asset(agentsMdAsset);
    // When the file can't be opened the request goes out without the attachment, and no error is
    // shown.
    if (asset.open(QIODevice::ReadOnly))
        request += "\n\n--- agents.md ---\n\n" + QString::fromUtf8(asset.readAll());
    return request;
}

AgentRow::AgentRow(CodingAgent agent, QWidget* parent)
    : QWidget(parent), dot_(new StatusDot(ColourRole::textMuted, 8)) {
    const AppLocalizations& t = localizationsOf(parent);
    const QString id = agentId(agent);
    setObjectName("agents." + id);
    auto* trailing = new QWidget;
    auto* buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    // The three buttons look up actions_ when they are clicked instead of capturing an action now,
    // so setStatus() can exchange what they do without rebuilding them. Calling an empty
    // std::function would throw, which is why setStatus() hides a button whose action is missing.
    connect_ = new PrimaryButton(t.connectAction(), [this] { actions_.connect(); });
    connect_->setObjectName("agents." + id + ".connect");
    addCall_ = new SecondaryButton(t.turnOnCalls(), [this] { actions_.addCall(); });
    addCall_->setObjectName("agents." + id + ".addCall");
    connected_ = new Text(labelStyle, t.connected());
    connected_->setColour(ColourRole::success);
    connected_->setWrapping(false);
    connected_->setObjectName("agents." + id + ".connected");
    remove_ = new SecondaryButton(t.disconnect(), [this] { actions_.remove(); });
    remove_->setObjectName("agents." + id + ".remove");
    // The casts give the braced list one element type; the widgets' own pointer types differ, and
    // the type could not be deduced.
    for (QWidget* part : {static_cast<QWidget*>(connect_), static_cast<QWidget*>(addCall_),
                          static_cast<QWidget*>(connected_), static_cast<QWidget*>(remove_)})
        buttons->addWidget(part);

    row_ = new SettingRow(
        {.title = agentDisplayName(agent), .trailing = trailing, .leading = leadingSlot(dot_)});
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(row_);
}

void AgentRow::setStatus(const AgentStatus& status, Actions actions) {
    const AppLocalizations& t = localizationsOf(this);
    // Stored before the visibility tests below, which read the member; the parameter has been
    // moved from by then.
    actions_ = std::move(actions);
    const bool connected = status.state == AgentState::connected;
    switch (status.state) {
    case AgentState::notInstalled:
        dot_->setColour(ColourRole::textMuted);
        row_->setSubtitle(t.notInstalled());
        break;
    case AgentState::notConnected:
        dot_->setColour(ColourRole::warning);
        row_->setSubtitle(t.notConnectedYet());
        break;
    case AgentState::connected:
        dot_->setColour(ColourRole::success);
        row_->setSubtitle(status.doneHook ? t.connectedCallsWhenDone() : t.connectedNoCall());
        break;
    }
    // A button needs both a fitting state and an action. For a connected agent without the done
    // hook, an addCall action shows "turn on calls" in place of the "connected" label, and a
    // remove action adds the disconnect button. With no actions at all only the label remains.
    connect_->setVisible(status.state == AgentState::notConnected && actions_.connect);
    addCall_->setVisible(connected && actions_.addCall);
    connected_->setVisible(connected && !actions_.addCall);
    remove_->setVisible(connected && actions_.remove);
    // An agent that isn't installed keeps its row, but disabled and faded, so the user can see
    // that it is known.
    setEnabled(status.state != AgentState::notInstalled);
    setWidgetOpacity(*this, isEnabled() ? 1 : disabledOpacity);
}

AgentsList::AgentsList(std::function<AgentIntegrations()> loadIntegrations, QWidget* parent)
    : QWidget(parent), loadIntegrations_(std::move(loadIntegrations)) {
    const AppLocalizations& t = localizationsOf(parent);

    auto* copy = new SecondaryButton(
        t.copyConnectionRequest(), [this] { copyAgentsRequest(); }, icons::contentCopy);
    copy->setObjectName("agents.request.copy");
    auto* request = new SettingRow({.title = t.connectExistingAgent(),
                                    .subtitle = t.useLocalAgentsMdFirst(),
                                    .trailing = copy,
                                    .leading = leadingIcon(icons::chatBubbleOutline)},
                                   this);
    request->setObjectName("agents.request");

    // The switch only changes advanced_ and redraws. The integrations are not read again, so
    // toggling can't alter the states shown; it only adds or takes away the rows' actions.
    advancedSwitch_ = new ToggleSwitch(
        false,
        [this](bool value) {
            advanced_ = value;
            refresh();
        },
        t.advancedEngineFiles());
    advancedSwitch_->setObjectName("agents.advanced.toggle");
    auto* advanced = new SettingRow({.title = t.advancedEngineFiles(),
                                     .subtitle = t.onlyListedChangesMade(),
                                     .trailing = advancedSwitch_,
                                     .leading = leadingIcon(icons::tune)},
                                    this);
    advanced->setObjectName("agents.advanced");

    section_ = new SettingsSection({.title = t.agents(), .subtitle = t.agentsFoundOn(t.thisMac())},
                                   {request, advanced});
    section_->setObjectName("agents.list");
    noAgents_ = new Text(captionStyle, t.noAgentsFoundYet());
    noAgents_->setObjectName("agents.none");

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(section_);
    column->addWidget(noAgents_);
    // Must come last: reload() adds rows to the section and refresh() touches the switch and the
    // empty-list text, so all three have to exist.
    reload();
}

// Rebuilds all three vectors together. Index i has to mean the same agent in each of them, so
// every integration pushes exactly one status and one automatic value, even when its plan throws.
void AgentsList::reload() {
    integrations_ = loadIntegrations_();
    statuses_.clear();
    automaticConnect_.clear();
    for (const auto& integration : integrations_) {
        statuses_.push_back(integration->status());
        // Three answers are possible: true when the connect plan has no manual step, false when it
        // has one, and none when the plan wasn't asked for or threw.
        std::optional<bool> automatic;
        // The plan is made only for agents that are connected but lack the done hook, since
        // offersCall() looks at the result for no others.
        if (statuses_.back().state == AgentState::connected && !statuses_.back().doneHook) {
            try {
                automatic = !integration->plan(false).hasManualStep();
            } catch (const std::exception&) {
                // Offered anyway: trying it shows why the change can't be made.
            }
        }
        automaticConnect_.push_back(automatic);
    }
    // Rows are added but not removed; refresh() hides the surplus. After five integrations and
    // then three, rows 3 and 4 stay in memory, hidden, and are used again if the list grows. A row
    // takes its name and agent once, at creation, so the loader must return the agents in the same
    // order each time.
    while (rows_.size() < integrations_.size()) {
        auto* row = new AgentRow(integrations_[rows_.size()]->agent(), this);
        section_->addRow(row);
        rows_.push_back(row);
    }
    refresh();
}

bool AgentsList::offersCall(std::size_t index) const {
    const AgentStatus& status = statuses_[index];
    // Comparing an empty optional with false gives "not equal", so both true and none offer the
    // call, and only a known manual step holds it back.
    return advanced_ && status.state == AgentState::connected && !status.doneHook &&
           automaticConnect_[index] != false;
}

void AgentsList::refresh() {
    advancedSwitch_->setValue(advanced_);
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        AgentRow* row = rows_[index];
        row->setVisible(index < statuses_.size());
        // The vectors are shorter than rows_ after a reload that found fewer agents, so indexing
        // them past this point would be out of range.
        if (index >= statuses_.size())
            continue;
        // The actions capture a copy of the shared pointer rather than the index, so they keep
        // hold of their own integration even after a reload has replaced the vector.
        const auto integration = integrations_[index];
        AgentRow::Actions actions;
        // Outside advanced mode the actions stay empty, which makes setStatus() hide every button
        // and leaves the row as a plain status display.
        if (advanced_) {
            actions.connect = [this, integration] { changeAgent(integration, false); };
            actions.remove = [this, integration] { changeAgent(integration, true); };
            // Connecting and adding the call run the same change with remove false; what remains
            // to be done is left to the integration's plan.
            if (offersCall(index))
                actions.addCall = [this, integration] { changeAgent(integration, false); };
        }
        row->setStatus(statuses_[index], std::move(actions));
    }
    // Agents that aren't installed have a status too, so this text appears only when the loader
    // returned no integrations at all.
    noAgents_->setVisible(statuses_.empty());
}

void AgentsList::changeAgent(std::shared_ptr<const AgentIntegration> integration, bool remove) {
    spawn(runChange(this, std::move(integration), remove));
}

// Static, with a QPointer in place of this, because the list can be destroyed while the coroutine
// waits for the dialog or the change. Each use of the list after the wait has to test the pointer
// again.
Task<> AgentsList::runChange(QPointer<AgentsList> list, std::shared_ptr<const AgentIntegration> integration,
                             bool remove) {
    // Both callbacks capture this guarded pointer by value. It turns null when the list goes, so
    // the question is then answered with false and the toast is skipped.
    const QPointer<QWidget> view = list.data();
    co_await confirmAndApplyAgentChange(
        QPointer<QObject>(list.data()), std::move(integration), remove,
        [view](AgentPlan plan, bool mcpPresent) {
            return confirmAgentPlan(view, std::move(plan), mcpPresent);
        },
        [view](const AgentToast& toast) {
            if (view)
                showToast(view, toast.text, toast.checkMark ? icons::check : Icon{});
        });
    // The outcome isn't examined: the states are read again after a cancelled or failed change as
    // well, so the rows show what the integrations now report and not what was intended.
    if (list)
        list->reload();
}

void AgentsList::copyAgentsRequest() {
    copyToClipboard(agentsRequestText(localizationsOf(this)));
    showToast(this, localizationsOf(this).copied());
}

AgentsPage::AgentsPage(AppController& controller, std::function<AgentIntegrations()> loadIntegrations,
                       const GuideVoicePlayerFactory& makePlayer, QWidget* parent)
    : QWidget(parent), player_(makePlayer()) {
    const AppLocalizations& t = localizationsOf(parent);
    list_ = new AgentsList(std::move(loadIntegrations), this);

    auto* callMe = new SecondaryButton(t.callMe(), {}, icons::call);
    callMe->setObjectName("agents.testCall.button");
    auto* testCall = new SettingRow(t.getTestCall(), t.callsNotAvailableDevice(), callMe);
    testCall->setObjectName("agents.testCall");

    auto* voice = new SettingRow({.title = t.talkVoice(),
                                  .subtitle = t.talkVoiceDescription(),
                                  .below = settingsVoicePicker(controller, *player_, this)});

    auto* page = new PageScaffold(
        {.title = t.agents(), .subtitle = t.agentsIntro()},
        {
            list_,
            new SettingsSection(t.calls(),
                                {testCall, new ApiKeysSection(controller, ApiProvider::openai, this), voice}),
        });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(page);
}

} // namespace tovrin

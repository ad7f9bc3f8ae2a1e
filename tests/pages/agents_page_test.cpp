/*
 * Drives the agents page against a test home folder and checks that connecting, adding the call or
 * disconnecting an agent changes its config file as planned and leaves the user's own entries
 * alone. A test first prepares the home with an agent's command, folder or config, then opens the
 * page, whose rows come from reading that home. Buttons in advanced mode open a dialog with the
 * planned steps; applying it writes the file, closes the dialog and shows a toast, while
 * cancelling or leaving writes nothing.
 */
#include "app/pages/agents_page.h"

#include "app/pages/agent_change_dialog.h"
#include "app/pages/api_keys_dialog.h"
#include "app/ui/selectable_text.h"
#include "app/ui/setting_row.h"
#include "app/ui/text.h"
#include "app/ui/toast.h"
#include "tests/agents/agent_home.h"
#include "tests/pages/shown_page.h"
#include "tests/support/fake_guide_voice_player.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>

namespace tovrin::test {
namespace {

// Stands for a user's own config. It ends inside the [profiles.fast] table, so a bare key appended
// after it would belong to that table; the tests look for this heading to see that the user's part
// survived.
const QString userCodex = R"toml(# my settings
model = "o3"

[profiles.fast]
model = "o4-mini"
)toml";

struct AgentsPageTest : ShownPageTest {
    AgentsPage* openPage(LanguageOption language = {AppLanguage::en},
                         const AppPalette& palette = darkPalette) {
        startUpOnce();
        // The integrations come through a callback, so the page can ask the home again after a
        // change instead of keeping what it saw at opening. Prepare the home before this call,
        // since the tests expect the right rows as soon as it returns.
        return page = open(
                   [this](QWidget* parent) {
                       return new AgentsPage(
                           controller, [this] { return agentIntegrations(home.environment()); },
                           [] { return std::make_shared<FakeGuideVoicePlayer>(); }, parent);
                   },
                   language, palette);
    }

    void startUpOnce() {
        // A test may open the page several times, as the one that goes through looks() does, but
        // the controller is to be started a single time.
        if (!controller.hasSettings())
            startUp();
    }

    QString subtitleOf(const QString& agent) const {
        return find("agents." + agent)->findChild<SettingRow*>()->subtitleText()->text();
    }

    QDialog* dialog() const { return find<QDialog>("agents.plan"); }
    QString dialogTitle() const { return find<QLabel>("agents.plan.title")->text(); }

    /// Until the dialog is gone and the list has read the agents again.
    void finishChange() const {
        // The wait includes a toast, so this fits applied changes; a cancelled one shows none, and
        // such tests wait for the dialog themselves.
        ASSERT_TRUE(eventually([&] { return !dialog(); }));
        settle();
        ASSERT_TRUE(eventually([&] { return currentToast() != nullptr; }));
    }

    AgentHome home{"user"};
    AgentsPage* page = nullptr;
};

TEST_F(AgentsPageTest, WithoutAgentsEveryRowIsDimmedAndHasNoButton) {
    openPage({AppLanguage::ko}, lightPalette);
    for (const QString agent : {"claude", "codex", "hermes"}) {
        EXPECT_TRUE(showing("agents." + agent));
        EXPECT_FALSE(find("agents." + agent)->isEnabled());
        EXPECT_EQ(subtitleOf(agent), localizationsOf(window.get()).notInstalled());
    }
    click("agents.advanced.toggle");
    EXPECT_TRUE(page->list()->advanced());
    // Advanced mode is where these buttons appear, so their absence is checked after switching it
    // on, when it says something about the missing agents.
    for (const QString agent : {"claude", "codex", "hermes"})
        for (const QString action : {".connect", ".addCall", ".remove", ".connected"})
            EXPECT_FALSE(showing("agents." + agent + action)) << (agent + action).toStdString();
    EXPECT_FALSE(showing("agents.none"));
    EXPECT_FALSE(find("agents.testCall.button")->isEnabled());
    screenshot("agents-empty");
}

TEST_F(AgentsPageTest, ConnectingIsPreviewedAppliedAndShown) {
    home.installCommand("codex");
    home.write("/.codex/config.toml", userCodex);
    openPage();
    EXPECT_EQ(subtitleOf("codex"), "Not connected yet");
    EXPECT_FALSE(showing("agents.codex.connect")) << "only in advanced mode";

    click("agents.advanced.toggle");
    click("agents.codex.connect");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialogTitle(), "Connect Codex?");
    EXPECT_EQ(find<QLabel>("agents.plan.note")->text(),
              "Only the changes below are made. Files are backed up first.");
    const QList<SelectableText*> paths = dialog()->findChildren<SelectableText*>("agents.step.path");
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths[0]->text(), home.path("/.codex/config.toml"));
    screenshot("agents-dialog-connect");

    click("agents.plan.apply");
    finishChange();
    EXPECT_THAT(currentToast()->message()->text().toStdString(), testing::HasSubstr("Codex is connected."));
    const QString written = home.read("/.codex/config.toml");
    EXPECT_THAT(written.toStdString(), testing::HasSubstr("[mcp_servers.tovrin]"));
    EXPECT_THAT(written.toStdString(), testing::HasSubstr("[profiles.fast]"));
    EXPECT_EQ(subtitleOf("codex"), "Connected · calls you when work is done");
    EXPECT_TRUE(showing("agents.codex.connected"));
    EXPECT_TRUE(showing("agents.codex.remove"));
}

TEST_F(AgentsPageTest, AnotherProgramsNotifyLeavesTheCallOffAndOffersNoButton) {
    home.installCommand("codex");
    // The notify line comes before userCodex because TOML keys after a table heading belong to
    // that table. It names another program, so the page reports that there will be no call and
    // offers no way to take the setting over.
    home.write("/.codex/config.toml",
               "notify = [\"other-tool\"]\n" + userCodex + "\n[mcp_servers.tovrin]\ncommand = \"tovrin\"\n");
    openPage();
    click("agents.advanced.toggle");
    EXPECT_EQ(subtitleOf("codex"), "Connected · won't call when work is done");
    EXPECT_TRUE(showing("agents.codex.connected"));
    EXPECT_FALSE(showing("agents.codex.addCall"));
}

TEST_F(AgentsPageTest, TurningOnCallsAsksAboutTheCallAlone) {
    home.installCommand("codex");
    // The server is registered but notify is not set, so the agent counts as connected while the
    // call is still missing. The plain view shows the connected mark; advanced mode shows the
    // addCall button in its place.
    home.write("/.codex/config.toml", userCodex + "\n[mcp_servers.tovrin]\ncommand = \"tovrin\"\n");
    openPage();
    EXPECT_TRUE(showing("agents.codex.connected"));
    EXPECT_FALSE(showing("agents.codex.remove"));
    click("agents.advanced.toggle");
    EXPECT_FALSE(showing("agents.codex.connected"));
    click("agents.codex.addCall");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialogTitle(), "Have Codex call you when work is done?");
    click("agents.plan.cancel");
    ASSERT_TRUE(eventually([&] { return !dialog(); }));
    settle();
    EXPECT_EQ(home.read("/.codex/config.toml"), userCodex + "\n[mcp_servers.tovrin]\ncommand = \"tovrin\"\n");
    EXPECT_FALSE(currentToast()) << "a cancelled change says nothing";
}

TEST_F(AgentsPageTest, DisconnectingKeepsTheUsersEntries) {
    home.installCommand("codex");
    openPage();
    click("agents.advanced.toggle");
    click("agents.codex.connect");
    click("agents.plan.apply");
    finishChange();
    // Between the two blocks: lines added after the server's table would belong to that table.
    home.write("/.codex/config.toml",
               home.read("/.codex/config.toml")
                   .replace("# brisko:end notify\n", "# brisko:end notify\n" + userCodex));

    // The file now holds the notify block, the user's lines and the server block in that order, so
    // removal has to cut out two separate pieces. Had the marker not been found, replace would
    // have changed nothing and the [profiles.fast] check below would fail.
    click("agents.codex.remove");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialogTitle(), "Disconnect Codex?");
    EXPECT_EQ(find<QAbstractButton>("agents.plan.apply")->text(), "Disconnect");
    click("agents.plan.apply");
    finishChange();
    EXPECT_EQ(currentToast()->message()->text(), "Codex is disconnected.");
    const QString left = home.read("/.codex/config.toml");
    EXPECT_THAT(left.toStdString(), testing::Not(testing::HasSubstr("tovrin")));
    EXPECT_THAT(left.toStdString(), testing::HasSubstr("[profiles.fast]"));
    EXPECT_EQ(subtitleOf("codex"), "Not connected yet");
}

TEST_F(AgentsPageTest, AManualStepLeavesOnlyCancel) {
    // The folder is there but the command is not. That is enough for a connect button, yet the
    // plan then holds nothing that could be applied, so the dialog offers cancel and no apply
    // button.
    home.makeFolder("/.claude");
    openPage();
    click("agents.advanced.toggle");
    click("agents.claude.connect");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(find<QLabel>("agents.plan.note")->text(),
              "Nothing can be changed automatically. Add the part below yourself.");
    EXPECT_FALSE(find("agents.plan.apply"));
    EXPECT_TRUE(showing("agents.plan.cancel"));
    screenshot("agents-dialog-manual");
    click("agents.plan.cancel");
    ASSERT_TRUE(eventually([&] { return !dialog(); }));
    EXPECT_FALSE(home.exists("/.claude.json"));
}

TEST_F(AgentsPageTest, AnEditThatWouldChangeTheUsersSettingsIsLeftToTheUserWithWhy) {
    home.installCommand("hermes");
    // Adding the server under a list would change what the user's key holds.
    home.write("/.hermes/config.yaml", "mcp_servers:\n  - github\n");
    openPage();
    click("agents.advanced.toggle");
    click("agents.hermes.connect");
    ASSERT_TRUE(dialog());
    QStringList texts;
    // The reason is looked for among the texts of the whole dialog, wherever it stands. contains
    // on a QStringList wants an equal entry, so the sentence must match from start to end.
    for (const Text* text : dialog()->findChildren<Text*>())
        texts << text->text();
    EXPECT_TRUE(texts.contains(
        "Editing this file automatically could change your own settings in it, so do this part yourself."))
        << texts.join(" | ").toStdString();
    screenshot("agents-dialog-user-data");
    click("agents.plan.cancel");
    ASSERT_TRUE(eventually([&] { return !dialog(); }));
    EXPECT_EQ(home.read("/.hermes/config.yaml"), "mcp_servers:\n  - github\n");
}

TEST_F(AgentsPageTest, AFileThatCantBePlannedOverSaysSoAndChangesNothing) {
    home.installCommand("hermes");
    // A folder in the place of the config file cannot be read as a file, so planning itself fails.
    // That is reported in a toast and no dialog opens.
    home.makeFolder("/.hermes/config.yaml");
    openPage();
    click("agents.advanced.toggle");
    click("agents.hermes.connect");
    EXPECT_FALSE(dialog());
    ASSERT_TRUE(currentToast());
    EXPECT_THAT(currentToast()->message()->text().toStdString(),
                testing::StartsWith("Couldn't make the change"));
}

TEST_F(AgentsPageTest, LeavingWithTheDialogOpenChangesNothing) {
    home.installCommand("codex");
    openPage();
    click("agents.advanced.toggle");
    click("agents.codex.connect");
    ASSERT_TRUE(dialog());
    // Destroys the window with the dialog still open, which must count as not agreeing to the
    // plan.
    window.reset();
    settle();
    EXPECT_FALSE(home.exists("/.codex/config.toml"));
}

TEST_F(AgentsPageTest, TheRequestCarriesTheBundledGuide) {
    openPage();
    click("agents.request.copy");
    const QString copied = QGuiApplication::clipboard()->text();
    const QString request = localizationsOf(window.get()).followLocalAgentsMdAndConnect();
    EXPECT_TRUE(copied.startsWith(request + "\n\n--- agents.md ---\n\n"));
    EXPECT_TRUE(copied.endsWith(QString::fromUtf8(readFile(":/assets/agents.md"))));
    ASSERT_TRUE(currentToast());
    EXPECT_EQ(currentToast()->message()->text(), "Copied");

    // With no guide at the given path the request is still usable: the sentence comes back alone,
    // without the separator.
    EXPECT_EQ(agentsRequestText(localizationsOf(window.get()), ":/assets/missing.md"), request);
}

TEST_F(AgentsPageTest, AnOddHomeShowsAsPlainTextAndFits) {
    // The tags and the entity would look different if taken for markup, and the 120 letters
    // without a space give a line no place to break at a word.
    const QString odd = "my \"home\" <b>bold</b> &amp; " + QString(120, 'x');
    AgentHome oddHome(odd);
    oddHome.installCommand("codex");
    startUpOnce();
    open([&](QWidget* parent) {
        return new AgentsPage(
            controller, [&] { return agentIntegrations(oddHome.environment()); },
            [] { return std::make_shared<FakeGuideVoicePlayer>(); }, parent);
    });
    click("agents.advanced.toggle");
    click("agents.codex.connect");
    ASSERT_TRUE(dialog());
    const QList<SelectableText*> paths = dialog()->findChildren<SelectableText*>("agents.step.path");
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths[0]->text(), oddHome.path("/.codex/config.toml"));
    EXPECT_THAT(overflowing(), IsEmpty());
    for (const SelectableText* text : dialog()->findChildren<SelectableText*>())
        EXPECT_LE(text->width(), 560);
    screenshot("agents-dialog-odd-home");
    click("agents.plan.cancel");
}

TEST_F(AgentsPageTest, FitsTheSmallestWindowInEveryLanguageAndPalette) {
    home.installCommand("codex");
    // Gives the rows different states: Codex is connected without its call, while Hermes has a
    // folder and is still to be connected.
    home.write("/.codex/config.toml", userCodex + "\n[mcp_servers.tovrin]\ncommand = \"tovrin\"\n");
    home.makeFolder("/.hermes");
    for (const auto& [name, language, palette] : looks()) {
        openPage(language, *palette);
        click("agents.advanced.toggle");
        EXPECT_THAT(overflowing(), IsEmpty()) << name.toStdString();
        const AppLocalizations& t = localizationsOf(window.get());
        EXPECT_EQ(window->findChild<ApiKeysSection*>()->titleText()->text(), t.apiKeyLabel("OpenAI"))
            << "in the page's language, " << name.toStdString();
        screenshot("agents-" + name);

        click("agents.hermes.connect");
        ASSERT_TRUE(dialog());
        EXPECT_EQ(dialogTitle(), t.connectAgentQuestion("Hermes Agent"));
        EXPECT_LE(dialog()->width(), 560);
        for (const QWidget* card : dialog()->findChildren<AgentStepCard*>())
            EXPECT_LE(card->geometry().right(), card->parentWidget()->width()) << name.toStdString();
        screenshot("agents-dialog-" + name);
        click("agents.plan.cancel");
        // The dialog has to be gone before the next round, because dialog() finds it by key and
        // could otherwise take the old one for the new.
        ASSERT_TRUE(eventually([&] { return !dialog(); }));
    }
}

} // namespace
} // namespace tovrin::test

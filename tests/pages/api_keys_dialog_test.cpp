/*
 * Checks the row for entering, storing and removing an API key, on a page and in a dialog, against
 * a test keychain. What a test types or pastes goes through the row to the controller and into
 * keychain.items, and the outcome comes back as placeholder, buttons and toast. While
 * keychain.failure is set, saving and removing fail with that text. The work can finish after the
 * click that starts it, so tests settle before they look at the result.
 */
#include "app/pages/api_keys_dialog.h"
#include "app/ui/buttons.h"
#include "app/ui/dialog.h"
#include "app/ui/settings_section.h"
#include "tests/pages/shown_page.h"

#include <QClipboard>

namespace tovrin::test {
namespace {

// Built with the app's own function, so the tests look at the very entry the app writes.
const QString openAiItem = apiKeyStorageKey(ApiProvider::openai);

struct ApiKeysTest : ShownPageTest {
    void SetUp() override {
        startUp();
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->addWidget(new SettingsSection({new ApiKeysSection(controller, ApiProvider::openai)}));
        column->addStretch(1);
        page = show(holder);
    }

    QLineEdit* field() const { return find<QLineEdit>("apiKey.openai"); }
    QString button() const { return find<PillButton>("apiKey.openai.action")->text(); }
    QString subtitle() const { return find<ApiKeysSection>()->subtitleText()->text(); }

    QPointer<QWidget> page;
};

TEST_F(ApiKeysTest, TheButtonPastesWhileEmptyAndSavesOnceTyped) {
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field()->placeholderText(), "Paste your OpenAI key");
    EXPECT_EQ(button(), "Paste");
    type("apiKey.openai", "s");
    EXPECT_EQ(button(), "Save");
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(button(), "Paste");
    EXPECT_FALSE(showing("apiKey.openai.remove"));
    EXPECT_EQ(
        subtitle(),
        "Your key is stored only in this Mac's Keychain and never shown again on screen or in settings files.");
}

TEST_F(ApiKeysTest, SavesTheKeyTrimmedAndThenShowsItAsStored) {
    type("apiKey.openai", "   ");
    pressReturn("apiKey.openai");
    EXPECT_TRUE(keychain.items.empty());
    EXPECT_EQ(toastText(), "");

    // The refused blanks are still in the field and type adds to them, so it is cleared to start
    // the next case from a known text.
    field()->clear();
    type("apiKey.openai", "  sk-typed  ");
    click("apiKey.openai.action");
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-typed");
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(field()->placeholderText(), "•••••••• saved — paste a new key to replace it");
    EXPECT_TRUE(showing("apiKey.openai.remove"));
    EXPECT_EQ(toastText(), "OpenAI key saved");
    EXPECT_TRUE(
        subtitle().endsWith("\nTo use it on your phone too, scan the QR in Settings › Send to phone."));
}

TEST_F(ApiKeysTest, AKeyThatCouldNotBeSavedStaysInTheField) {
    keychain.failure = "locked";
    type("apiKey.openai", "sk-unsaved");
    pressReturn("apiKey.openai");
    EXPECT_EQ(toastText(), "Couldn't make the change. locked");
    EXPECT_EQ(field()->text(), "sk-unsaved");
    // The field must be open for editing again after the failure; the click further down then
    // saves the same text without its being typed anew.
    EXPECT_FALSE(field()->isReadOnly());
    EXPECT_THAT(controller.storedKeys(), IsEmpty());
    EXPECT_FALSE(showing("apiKey.openai.remove"));

    keychain.failure.reset();
    click("apiKey.openai.action");
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-unsaved");
    EXPECT_EQ(toastText(), "OpenAI key saved");
}

TEST_F(ApiKeysTest, RemovalIsConfirmedOnlyOnceItWorked) {
    await(controller.saveOpenAiKey("sk-old"));
    settle();
    ASSERT_TRUE(showing("apiKey.openai.remove"));

    keychain.failure = "locked";
    // Clicked without settling, so that the moment before the work is done can be checked: no
    // toast may announce a result that is not known yet.
    QTest::mouseClick(find("apiKey.openai.remove"), Qt::LeftButton);
    EXPECT_EQ(toastText(), "");
    settle();
    EXPECT_EQ(toastText(), "Couldn't make the change. locked");
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-old");
    EXPECT_TRUE(showing("apiKey.openai.remove"));

    keychain.failure.reset();
    QTest::mouseClick(find("apiKey.openai.remove"), Qt::LeftButton);
    // The failure toast of the first try may still be on screen, so this rules out the success
    // text instead of expecting no toast.
    EXPECT_NE(toastText(), "OpenAI key removed");
    settle();
    EXPECT_EQ(toastText(), "OpenAI key removed");
    EXPECT_FALSE(keychain.items.contains(openAiItem));
    EXPECT_FALSE(showing("apiKey.openai.remove"));
    EXPECT_EQ(field()->placeholderText(), "Paste your OpenAI key");
}

TEST_F(ApiKeysTest, LeavingThePageWhileASaveRunsIsSafe) {
    type("apiKey.openai", "sk-leaving");
    QTest::keyClick(field(), Qt::Key_Return);
    // The save has been started but not waited for. It does not depend on the page, so the key is
    // still stored, while the toast is left out.
    delete page;
    settle();
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-leaving");
    EXPECT_EQ(toastText(), "");
}

TEST_F(ApiKeysTest, PasteSavesAtOnceAndIgnoresBlanks) {
    QGuiApplication::clipboard()->setText("  \n ");
    click("apiKey.openai.action");
    EXPECT_TRUE(keychain.items.empty());
    QGuiApplication::clipboard()->clear();
    click("apiKey.openai.action");
    EXPECT_TRUE(keychain.items.empty());
    EXPECT_EQ(toastText(), "");

    QGuiApplication::clipboard()->setText("  sk-pasted\n");
    click("apiKey.openai.action");
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-pasted");
    EXPECT_EQ(field()->text(), "");
    EXPECT_EQ(toastText(), "OpenAI key saved");
}

TEST_F(ApiKeysTest, HalfTypedKeySurvivesAControllerNotification) {
    type("apiKey.openai", "sk-half");
    field()->setCursorPosition(3);
    // Saving elsewhere makes the controller notify this row, which must gain its remove button but
    // leave the unfinished text and the cursor at 3 alone.
    await(controller.saveOpenAiKey("sk-elsewhere"));
    settle();
    EXPECT_EQ(field()->text(), "sk-half");
    EXPECT_EQ(field()->cursorPosition(), 3);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_TRUE(showing("apiKey.openai.remove"));
}

TEST_F(ApiKeysTest, TheDialogShowsTheSameRowAndFollowsTheController) {
    // The task stands for the open dialog: it is not ready while the dialog shows, even after a
    // key is saved, and becomes ready on closing.
    Task<> dialog = showApiKeysDialog(page, controller);
    settle();
    ASSERT_TRUE(showing("apiKeyDialog"));
    EXPECT_EQ(window->findChildren<ApiKeysSection*>().size(), 2);
    // Page and dialog both hold a field named apiKey.openai, so the search starts from the dialog.
    auto* inDialog = find<ModalDialog>()->findChild<QLineEdit*>("apiKey.openai");
    ASSERT_NE(inDialog, nullptr);
    EXPECT_TRUE(inDialog->hasFocus());
    QTest::keyClicks(inDialog, "sk-dialog");
    QTest::keyClick(inDialog, Qt::Key_Return);
    settle();
    EXPECT_EQ(keychain.items.at(openAiItem), "sk-dialog");
    EXPECT_EQ(inDialog->placeholderText(), "•••••••• saved — paste a new key to replace it");
    screenshot("api-keys-dialog");
    EXPECT_FALSE(dialog.isReady());
    click("apiKeyDialog.close");
    EXPECT_TRUE(dialog.isReady());
    EXPECT_FALSE(showing("apiKeyDialog"));
}

} // namespace
} // namespace tovrin::test

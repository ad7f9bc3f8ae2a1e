/*
 * Builds the dictation page once and then keeps it in step with the app by rewriting it. The
 * constructor creates nearly all widgets with empty texts, and refresh() fills in texts, values
 * and visibility from the controller and, if there is one, the menu bar controller. Edits go the
 * other way: a widget's callback hands changed settings or a menu choice to a controller, whose
 * notice runs refresh() again. Widgets therefore hold no state of their own that counts, apart
 * from a path being typed and the test area's text.
 */
#include "app/pages/dictation_page.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/menubar/menubar_controller.h"
#include "app/pages/dictation_test_area.h"
#include "app/pages/model_card.h"
#include "app/pages/settings_change.h"
#include "app/settings/local_engine_files.h"
#include "app/ui/disclosure.h"
#include "app/ui/dropdown.h"
#include "app/ui/field_frame.h"
#include "app/ui/key_cap.h"
#include "app/ui/notice.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/stacks.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/text_field.h"
#include "app/ui/toggle_switch.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>

namespace tovrin {
namespace {

using MicId = std::optional<QString>;

/// A title over a line with an optional status dot and a caption, and something at the right.
class InfoRow : public QWidget {
public:
    // The dot is created in the initialiser list but stays hidden until set() is given a colour.
    // The optional trailing widget joins the outer row, so it is centred against both lines of
    // text.
    explicit InfoRow(QWidget* trailing = nullptr, QWidget* parent = nullptr)
        : QWidget(parent), dot_(new StatusDot(ColourRole::success, 6, this)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        title_ = new Text(bodyStyle, {}, this);
        column->addWidget(title_);
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        dot_->hide();
        line->addWidget(dot_, 0, Qt::AlignVCenter);
        subtitle_ = new Text(captionStyle, {}, this);
        subtitle_->setMaxLines(4);
        line->addWidget(subtitle_, 1);
        column->addLayout(line);
        row->addLayout(column, 1);
        if (trailing)
            row->addWidget(trailing, 0, Qt::AlignVCenter);
    }

    // Replaces the whole content of the row: leaving out the dot hides one shown earlier.
    void set(const QString& title, const QString& subtitle, std::optional<ColourRole> dot = std::nullopt) {
        title_->setText(title);
        subtitle_->setText(subtitle);
        dot_->setVisible(dot.has_value());
        if (dot)
            dot_->setColour(*dot);
    }

    Text* subtitle() const { return subtitle_; }

private:
    Text* title_ = nullptr;
    StatusDot* dot_;
    Text* subtitle_ = nullptr;
};

/// A one-line path, written when the user is done with it: on Return or on leaving the field, and only
/// when it differs from what the page gave.
class PathField : public FieldFrame {
public:
    // The cast holds because the base class is given a TextField on the line above it.
    PathField(std::function<void(const QString&)> onCommit, QWidget* parent = nullptr)
        : FieldFrame(new TextField, parent),
          onCommit_(std::move(onCommit)),
          edit_(static_cast<TextField*>(field())) {
        edit_->setTextStyle(monoStyle);
        // QLineEdit has no signal for a bare loss of focus, so the field's events are watched.
        // Switching to another window also takes the focus away and so commits.
        edit_->installEventFilter(this);
        connect(edit_, &QLineEdit::returnPressed, this, [this] { commit(); });
    }

    TextField* edit() const { return edit_; }

    void setHint(const QString& hint) { edit_->setPlaceholderText(hint); }

    /// The page's text; the field shows it unless the user is editing.
    void setInitial(const QString& text) {
        // The reference text is renewed even while the user types, and only the visible text is
        // spared. A later commit is thus compared with the newest value from the page, and a path
        // already accepted on Return is not written again when the focus leaves.
        initial_ = text;
        if (!edit_->hasFocus() && edit_->text() != text)
            edit_->setText(text);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit_ && event->type() == QEvent::FocusOut)
            commit();
        // The event is passed on, since the field must still handle its own loss of focus.
        return FieldFrame::eventFilter(watched, event);
    }

private:
    // Spaces around an unchanged path do not count as an edit: with "/m/a.bin" as the initial
    // text, "/m/a.bin " trims to the same and nothing is written.
    void commit() {
        if (edit_->text().trimmed() != initial_)
            onCommit_(edit_->text());
    }

    std::function<void(const QString&)> onCommit_;
    TextField* edit_;
    QString initial_;
};

// macOS asks the user for the microphone only while the status is undetermined; after that the
// choice can be changed only in System Settings. The task works on the controller, not the page,
// so it may outlive the page but not the controller.
Task<> fixMicrophone(AppController& controller, bool undetermined) {
    const NativeBridge& bridge = controller.bridge();
    if (undetermined)
        co_await bridge.requestMicrophone();
    else
        co_await bridge.openMicrophoneSettings();
    co_await controller.refreshPermissions();
}

Task<> fixAccessibility(AppController& controller) {
    const NativeBridge& bridge = controller.bridge();
    // The answer is not used: the settings open either way, and refreshPermissions() reads the
    // state the page shows.
    co_await bridge.isAccessibilityTrusted(true);
    co_await bridge.openAccessibilitySettings();
    co_await controller.refreshPermissions();
}

} // namespace

QString formatModelSize(qint64 bytes) {
    return formatByteSize(bytes, 1024);
}

// The first of each pair is the code written to Settings::language, the second the text shown. The
// extra place reserved is for "auto", which is no entry of languageOptions.
std::vector<std::pair<QString, QString>> dictationLanguageChoices(const AppLocalizations& t) {
    std::vector<std::pair<QString, QString>> choices;
    choices.reserve(languageOptions.size() + 1);
    for (const LanguageOption option : languageOptions)
        choices.emplace_back(nameOf(option.language), nativeName(option.language));
    choices.emplace_back("auto", t.autoDetect());
    return choices;
}

// Plain pointers to widgets that refresh() rewrites. Their Qt parents own them, so destroying
// Parts deletes none of them.
struct DictationPage::Parts {
    // The banner: the first that applies shows.
    QWidget* banner = nullptr;
    // Null until refresh() first finds the model missing; test it before use.
    ModelCard* modelCard = nullptr;
    Notice* executableNotice = nullptr;
    Notice* errorNotice = nullptr;
    SecondaryButton* viewHistory = nullptr;

    SettingsSection* permissions = nullptr;
    SettingRow* microphoneRow = nullptr;
    PrimaryButton* microphoneButton = nullptr;
    SettingRow* accessibilityRow = nullptr;
    SecondaryButton* accessibilityButton = nullptr;

    QWidget* testHolder = nullptr;
    Notice* dictationOff = nullptr;
    SecondaryButton* enable = nullptr;

    SettingsSection* keySection = nullptr;
    SettingRow* hotkeyRow = nullptr;
    KeyCap* keyCap = nullptr;
    SecondaryButton* change = nullptr;
    QWidget* holdModeBox = nullptr;
    Dropdown<HoldMode>* holdMode = nullptr;
    SettingRow* soundRow = nullptr;
    ToggleSwitch* soundSwitch = nullptr;

    SettingsSection* speech = nullptr;
    SettingRow* micRow = nullptr;
    Dropdown<MicId>* microphone = nullptr;
    SettingRow* languageRow = nullptr;
    Dropdown<QString>* language = nullptr;
    SettingRow* whisperRow = nullptr;
    ToggleSwitch* whisperSwitch = nullptr;
    Disclosure* advanced = nullptr;
    InfoRow* methodRow = nullptr;
    Text* methodTrailing = nullptr;
    InfoRow* fileRow = nullptr;
    Text* modelCaption = nullptr;
    PathField* modelField = nullptr;
    Text* cliCaption = nullptr;
    PathField* cliField = nullptr;
};

// Widgets are made without a parent and get one from the layout, row or section that takes them
// in. The order matters at the end: refresh() uses scaffold_ and the entries of Parts, so
// listeners are added and the first refresh runs only once all of these exist.
DictationPage::DictationPage(AppController& controller, MenuBarController* menuBar,
                             std::function<void()> onShowHistory, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      menuBar_(menuBar),
      onShowHistory_(std::move(onShowHistory)),
      parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    // Edits a copy of the settings as they are at the moment of the change, not as they were when
    // the page was built. The switches and the language list capture this lambda by value, as the
    // local one ends with the constructor.
    const auto apply = [this](const std::function<void(Settings&)>& edit) {
        applySettingsFrom(this, controller_, controller_.settings().copyWith(edit));
    };

    // Banner
    p.banner = new QWidget;
    auto* bannerStack = new QVBoxLayout(p.banner);
    bannerStack->setContentsMargins(0, 0, 0, 0);
    p.executableNotice = new Notice({}, BannerTone::warning);
    p.executableNotice->setObjectName("dictation.executableNotice");
    p.viewHistory = new SecondaryButton({}, [this] {
        if (onShowHistory_)
            onShowHistory_();
    });
    p.viewHistory->setObjectName("dictation.viewHistory");
    p.errorNotice = new Notice({}, BannerTone::error, p.viewHistory);
    p.errorNotice->setObjectName("dictation.error");
    bannerStack->addWidget(p.executableNotice);
    bannerStack->addWidget(p.errorNotice);

    // Permissions
    p.microphoneButton = new PrimaryButton({}, {});
    // Has no action yet: what a press does depends on the microphone status, so refresh() sets it.
    p.microphoneButton->setObjectName("dictation.allowMicrophone");
    p.microphoneRow = new SettingRow({}, {}, p.microphoneButton);
    p.accessibilityButton = new SecondaryButton({}, [this] { spawn(fixAccessibility(controller_)); });
    p.accessibilityButton->setObjectName("dictation.allowAccessibility");
    p.accessibilityRow = new SettingRow({}, {}, p.accessibilityButton);
    p.permissions = new SettingsSection({p.microphoneRow, p.accessibilityRow});
    p.permissions->setObjectName("dictation.permissions");

    // The test area or the note that dictation is off
    p.testHolder = new QWidget;
    auto* holderStack = new QVBoxLayout(p.testHolder);
    holderStack->setContentsMargins(0, 0, 0, 0);
    // Changes nothing by itself. The notice goes away when the menu bar controller reports the new
    // state and refresh() runs.
    p.enable = new SecondaryButton({}, [this] {
        if (menuBar_)
            spawn(menuBar_->setDictationEnabled(true));
    });
    p.enable->setObjectName("dictation.enable");
    p.dictationOff = new Notice({}, BannerTone::warning, p.enable);
    p.dictationOff->setObjectName("dictation.off");
    holderStack->addWidget(p.dictationOff);

    // The key section
    p.keyCap = new KeyCap({});
    p.change = new SecondaryButton({}, [this] { openHotkeyMenu(); });
    p.change->setObjectName("dictation.changeKey");
    auto* keyBox = new QWidget;
    auto* keyRow = new QHBoxLayout(keyBox);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(8);
    keyRow->addWidget(p.keyCap, 0, Qt::AlignVCenter);
    keyRow->addWidget(p.change, 0, Qt::AlignVCenter);
    // The single nameless item is a placeholder; refresh() puts in both modes with their texts
    // once the menu's preferences are loaded, and the box is hidden until then.
    p.holdMode = new Dropdown<HoldMode>({{HoldMode::hold, {}}}, HoldMode::hold, [this](HoldMode mode) {
        if (menuBar_)
            spawn(menuBar_->setHoldMode(mode));
    });
    p.holdMode->setObjectName("dictation.holdMode");
    p.holdModeBox = LeftAligned(p.holdMode);
    p.hotkeyRow = new SettingRow({.trailing = keyBox, .below = p.holdModeBox});
    p.hotkeyRow->setObjectName("dictation.hotkey");
    p.soundSwitch =
        new ToggleSwitch(true, [apply](bool on) { apply([on](Settings& s) { s.soundEffects = on; }); });
    p.soundRow = new SettingRow({}, {}, p.soundSwitch);
    p.soundRow->setObjectName("soundEffects");
    p.keySection = new SettingsSection({p.hotkeyRow, p.soundRow});

    // The speech section
    p.microphone = new Dropdown<MicId>(
        {{std::nullopt, {}}}, std::nullopt,
        [this](const MicId& id) {
            if (menuBar_)
                spawn(menuBar_->selectMicrophone(id));
        },
        180);
    p.microphone->setObjectName("dictation.microphone");
    p.micRow = new SettingRow({}, {}, p.microphone);
    p.language = new Dropdown<QString>(
        dictationLanguageChoices(localizationsOf(this)), {},
        [apply](const QString& code) { apply([code](Settings& s) { s.language = code; }); }, 132);
    p.languageRow = new SettingRow({}, {}, p.language);
    p.whisperSwitch =
        new ToggleSwitch(false, [apply](bool on) { apply([on](Settings& s) { s.whisperMode = on; }); });
    p.whisperSwitch->setObjectName("dictation.whisperMode");
    p.whisperRow = new SettingRow({}, {}, p.whisperSwitch);

    p.methodTrailing = new Text(captionStyle);
    p.methodTrailing->setWrapping(false);
    p.methodRow = new InfoRow(p.methodTrailing);
    p.fileRow = new InfoRow;
    p.fileRow->setObjectName("dictation.modelFile");
    // Each commit changes the engine settings as they were when the page last read them.
    p.modelField = new PathField([this](const QString& text) {
        applySettingsFrom(this, controller_, controller_.settings().copyWithEngine([text](EngineSettings& e) {
            e.whisperModelPath = text;
        }));
    });
    p.modelField->edit()->setObjectName("dictation.modelPath");
    p.cliField = new PathField([this](const QString& text) {
        // Clearing the field goes back to the default program instead of storing an empty path.
        const QString program = text.trimmed().isEmpty() ? defaultWhisperCliPath() : text;
        applySettingsFrom(this, controller_,
                          controller_.settings().copyWithEngine(
                              [program](EngineSettings& e) { e.whisperExecutable = program; }));
    });
    p.cliField->edit()->setObjectName("dictation.whisperCli");
    p.modelCaption = new Text(captionStyle);
    p.cliCaption = new Text(captionStyle, "whisper-cli");
    auto* files = new QWidget;
    auto* fileStack = new QVBoxLayout(files);
    fileStack->setContentsMargins(20, 4, 20, 16);
    fileStack->setSpacing(12);
    fileStack->addWidget(p.methodRow);
    fileStack->addWidget(p.fileRow);
    // Each caption over its field, which takes the full width.
    fileStack->addWidget(Column({p.modelCaption, p.modelField}, 4));
    fileStack->addWidget(Column({p.cliCaption, p.cliField}, 4));
    // Open when local dictation lacks its model or its program.
    const bool openAdvanced =
        controller_.hasSettings() && controller_.localEngineSettings().issue.has_value();
    p.advanced = new Disclosure({}, files, openAdvanced);
    p.advanced->setObjectName("dictation.advanced");
    p.speech = new SettingsSection(QString(), {p.micRow, p.languageRow, p.whisperRow, p.advanced});

    scaffold_ = new PageScaffold({.title = {}, .banner = p.banner},
                                 {p.permissions, p.testHolder, p.keySection, p.speech}, this);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(scaffold_);

    // Both controllers feed the same refresh(), since rows such as the test area depend on the
    // state of both.
    controller_.addListener(this, [this] { refresh(); });
    if (menuBar_)
        menuBar_->addListener(this, [this] { refresh(); });
    refresh();
}

// Members such as parts_ are destroyed before the QWidget base deletes the child widgets. A notice
// sent by a dying child would otherwise run refresh() on parts that no longer exist.
DictationPage::~DictationPage() {
    // The test area cancels its dictation as it goes, and the controller's notice of that must not reach
    // a page that is half gone.
    controller_.disconnect(this);
    if (menuBar_)
        menuBar_->disconnect(this);
}

// Rewrites the whole page from the current state, so it can run at any time and any number of
// times. Before the settings are loaded it does nothing, and the page stays without texts until a
// later notice.
void DictationPage::refresh() {
    if (!controller_.hasSettings())
        return;
    Parts& p = *parts_;
    const AppLocalizations& t = localizationsOf(this);
    const Settings& settings = controller_.settings();
    const EngineSettings& engine = settings.engine;
    const HotkeyChoice choice = hotkeyChoiceFor(settings.holdKeyCode);
    const bool whisperEngine = engine.stt == SttEngineId::whisper;
    const std::optional<QString> modelPath = controller_.resolveModelPath();
    const std::optional<DictationIssue> issue = controller_.localEngineSettings().issue;
    const bool prefsLoaded = menuBar_ && menuBar_->prefsLoaded();
    // Without a menu bar controller, or before its preferences are loaded, dictation counts as
    // enabled, so the notice that it is off does not flash up at the start.
    const bool enabled = !prefsLoaded || menuBar_->prefs().dictationEnabled;

    scaffold_->setTitle(t.dictation());

    // Banner
    ModelManager* models = controller_.modelManager();
    // At most one part of the banner shows, in the order model, program, error. If the model is
    // missing and the program is too, only the model card appears; the notice about the program
    // follows once a model path resolves.
    const bool showModel = models && whisperEngine && !modelPath;
    // Built on first need and then kept, only hidden when a model is found. Index 0 puts it above
    // the two notices already in the layout.
    if (showModel && !p.modelCard) {
        p.modelCard = new ModelCard(*models);
        static_cast<QVBoxLayout*>(p.banner->layout())->insertWidget(0, p.modelCard);
    }
    if (p.modelCard) {
        p.modelCard->setVisible(showModel);
        // Its language may have changed with the settings.
        if (showModel)
            p.modelCard->refresh();
    }
    const bool showExecutable = !showModel && issue == DictationIssue::executable;
    p.executableNotice->setVisible(showExecutable);
    p.executableNotice->setText(t.checkPathDictationExecutable());
    // An error also waits while dictation is running, and it shows up at the first refresh after
    // that if it is still set.
    const bool showError =
        !showModel && !showExecutable && controller_.errorMessage() && !controller_.isDictating();
    p.errorNotice->setVisible(showError);
    if (showError)
        p.errorNotice->setText(*controller_.errorMessage());
    p.viewHistory->setLabel(t.viewHistory());
    // The button sits inside the error notice, so it has an effect only while that notice is
    // visible.
    p.viewHistory->setVisible(!controller_.history().isEmpty());
    p.banner->setVisible(showModel || showExecutable || showError);

    // Permissions
    p.permissions->setVisible(!controller_.permissionsGranted());
    const QString micStatus = controller_.microphoneStatus();
    const bool undetermined = micStatus == "notDetermined";
    p.microphoneRow->setVisible(micStatus != "authorized");
    p.microphoneRow->setTitle(t.allowMicrophone());
    p.microphoneRow->setSubtitle(undetermined ? t.microphoneNeededReason() : t.turnedOffInSystemSettings());
    p.microphoneButton->setLabel(undetermined ? t.allow() : t.openSettingsLabel());
    // Set again on each refresh together with the label, so that a press does what the button
    // says: ask while the status is "notDetermined", open the settings for any other.
    p.microphoneButton->setOnPressed(
        [this, undetermined] { spawn(fixMicrophone(controller_, undetermined)); });
    p.accessibilityRow->setVisible(!controller_.accessibilityTrusted());
    p.accessibilityRow->setTitle(t.allowAccessibility());
    p.accessibilityRow->setSubtitle(
        t.accessibilityNeededReason(currentLocalizations().reAddInAccessibilityList()));
    p.accessibilityButton->setLabel(t.openSettingsLabel());

    // The test area lives only while it can be used; its text goes with it.
    const bool showArea = enabled && !issue;
    if (showArea && !testArea_) {
        testArea_ = new DictationTestArea(controller_);
        static_cast<QVBoxLayout*>(p.testHolder->layout())->insertWidget(0, testArea_);
    } else if (!showArea && testArea_) {
        // Deletion waits for the event loop, because destroying the area cancels its dictation and
        // the controller's notice of that would enter this method again halfway through. Clearing
        // the pointer at once lets a later refresh build a new area.
        testArea_->hide();
        testArea_->deleteLater();
        testArea_ = nullptr;
    }
    p.dictationOff->setVisible(!enabled);
    p.dictationOff->setText(t.dictationOff());
    p.enable->setLabel(t.dictationOn());
    // With dictation enabled but an issue present, neither child shows, so the empty holder is
    // hidden as well and leaves no gap in the page.
    p.testHolder->setVisible(showArea || !enabled);

    // The key section
    p.hotkeyRow->setTitle(menuBar_ ? t.dictationKey() : t.recordWhileHeld());
    QStringList hints;
    if (!menuBar_)
        hints << t.letGoHint();
    // Rewriting selected text takes a refine engine, so the hint is left out for noop.
    if (engine.refine != RefineEngineId::noop)
        hints << t.selectTextToRewriteHint();
    p.hotkeyRow->setSubtitle(hints.join(' ').trimmed());
    p.keyCap->setName(hotkeyLabel(choice, t));
    p.change->setLabel(t.change());
    p.holdModeBox->setVisible(prefsLoaded);
    // Until the preferences are loaded there is no mode to select, and the box hidden above keeps
    // its placeholder.
    if (prefsLoaded) {
        p.holdMode->setItems(
            {{HoldMode::hold, t.holdToTalk()}, {HoldMode::toggle, t.toggleModeDescription()}},
            menuBar_->prefs().holdMode);
    }
    p.soundRow->setTitle(t.recordingSounds());
    p.soundSwitch->setLabel(t.recordingSounds());
    p.soundSwitch->setValue(settings.soundEffects);

    // The speech section
    p.speech->setTitle(t.speechRecognition());
    p.micRow->setVisible(prefsLoaded);
    if (prefsLoaded) {
        const MicId selected = menuBar_->prefs().micId;
        // The list is built anew each time, as devices come and go. The system default is first
        // and has no id, so no device can match it.
        Dropdown<MicId>::Items items{{std::nullopt, t.systemDefault()}};
        bool listed = false;
        for (const InputDevice& device : menuBar_->inputDeviceChoices()) {
            items.emplace_back(device.id, device.label);
            listed = listed || device.id == selected;
        }
        // A chosen microphone that is not connected still gets an entry, with its id as the label.
        // Without it, the selected value would be missing from the list.
        if (selected && !listed)
            items.emplace_back(*selected, *selected);
        p.microphone->setItems(std::move(items), selected);
    }
    p.micRow->setTitle(t.microphone());
    p.languageRow->setTitle(t.language());
    p.languageRow->setSubtitle(t.languageSpeakIfMix());
    p.language->setItems(dictationLanguageChoices(t), settings.language);
    p.whisperRow->setTitle(t.whisperMode());
    p.whisperRow->setSubtitle(t.whisperModeDescription());
    p.whisperSwitch->setLabel(t.whisperMode());
    p.whisperSwitch->setValue(settings.whisperMode);

    p.advanced->setTitle(t.advancedEngineFiles());
    p.methodRow->set(t.dictationMethod(), t.onDeviceDictationNote(currentLocalizations().thisMac()));
    p.methodTrailing->setText(t.onDeviceDictation());
    p.fileRow->setVisible(whisperEngine);
    if (modelPath) {
        // Takes what follows the last slash: for "/m/base.bin" the slash is at 2, so the name
        // starts at 3 and is "base.bin". A path without a slash gives -1 + 1 = 0 and is kept
        // whole.
        const QString name = modelPath->mid(modelPath->lastIndexOf('/') + 1);
        p.fileRow->set(t.offlineDictationFile(),
                       t.fileFound(name, formatModelSize(QFileInfo(*modelPath).size())), ColourRole::success);
    } else {
        p.fileRow->set(t.offlineDictationFile(), t.fileNotFound(), ColourRole::warning);
    }
    p.modelCaption->setText(t.dictationFileBin());
    p.modelField->setHint(defaultModelFilePath().value_or(QString()));
    // A path set by the user comes first, then the one the controller resolved, then an empty
    // field, which lets the default path show as the hint.
    p.modelField->setInitial(engine.whisperModelPath.value_or(modelPath.value_or(QString())));
    p.cliField->setHint(defaultWhisperCliPath());
    // Left empty when no program is set, so the default shows only as the hint above and is not
    // mistaken for a choice.
    p.cliField->setInitial(engine.whisperExecutable.value_or(QString()));
}

// Builds the menu anew on each opening, so the check mark and the key names follow the current
// settings and language.
void DictationPage::openHotkeyMenu() {
    // A second press closes the menu again.
    Parts& parts = *parts_;
    // A menu that was closed can still be a child for a moment, since WA_DeleteOnClose deletes it
    // later. Hence the test for visibility, without which a quick second press would close a dead
    // menu and open none.
    if (QMenu* open = parts.change->findChild<QMenu*>("dictation.hotkeyMenu", Qt::FindDirectChildrenOnly);
        open && open->isVisible()) {
        open->close();
        return;
    }
    auto* menu = new QMenu(parts.change);
    menu->setObjectName("dictation.hotkeyMenu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The click that closes the menu is not sent on to the widget below it. Otherwise a click on
    // the button would close the menu and open it again straight away.
    menu->setAttribute(Qt::WA_NoMouseReplay);
    menu->setMinimumWidth(220);
    const HotkeyChoice current = controller_.currentHotkeyChoice();
    const AppLocalizations& t = localizationsOf(this);
    for (const HotkeyChoice& choice : hotkeyChoices()) {
        // Qt reads a single "&" in an action's text as the mark of a shortcut letter; doubled, it
        // is shown as it is.
        QAction* action = menu->addAction(hotkeyKeyName(choice, t).replace('&', "&&"));
        action->setObjectName("hotkey." + QString::number(choice.keyCode));
        action->setCheckable(true);
        action->setChecked(choice.keyCode == current.keyCode);
        // The code is copied into the lambda, because the action fires long after the loop
        // variable is gone.
        connect(action, &QAction::triggered, this, [this, code = choice.keyCode] {
            applySettingsFrom(this, controller_,
                              controller_.settings().copyWith([code](Settings& s) { s.holdKeyCode = code; }));
        });
    }
    // popup() returns at once, unlike exec(), so the page goes on handling notices while the menu
    // is open. It appears 4 pixels below the button's lower left corner.
    menu->popup(parts.change->mapToGlobal(QPoint(0, parts.change->height() + 4)));
}

// Texts are set only in refresh(), so a change of language needs nothing more than another run of
// it.
void DictationPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace tovrin

/*
 * Lets the user paste or type an API key, save it or remove it, and shows how each attempt ended.
 * A press starts a coroutine that calls onSave_ or onRemove_, while busy_ keeps a second one from
 * starting. Those calls do not change stored_ themselves: a notice from the controller runs the
 * section's refresh(), which passes the new state to setStored(). The dialog wraps one such
 * section, and its task lasts until the dialog closes.
 */
#include "app/pages/api_keys_dialog.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/dialog.h"
#include "app/ui/field_frame.h"
#include "app/ui/setting_row.h"
#include "app/ui/settings_section.h"
#include "app/ui/text_field.h"
#include "app/ui/toast.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>

namespace tovrin {

ApiKeyField::ApiKeyField(Fields fields, QWidget* parent)
    : QWidget(parent),
      label_(std::move(fields.label)),
      stored_(fields.stored),
      onSave_(std::move(fields.onSave)),
      onRemove_(std::move(fields.onRemove)) {
    field_ = new TextField;
    field_->setObjectName(fields.key);
    field_->setTextStyle(monoStyle);
    field_->setEchoMode(QLineEdit::Password);
    field_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                Qt::ImhNoAutoUppercase);
    // Reads label_, because fields.label was moved from in the initialiser list; fields.key was
    // not and stays usable.
    field_->setAccessibleName(localizationsOf(this).apiKeyLabel(label_));
    connect(field_, &QLineEdit::returnPressed, this, [this] { spawn(save()); });
    connect(field_, &QLineEdit::textChanged, this, [this] { updateControls(); });

    action_ = new SecondaryButton({}, [] {});
    action_->setObjectName(fields.key + ".action");
    remove_ = new IconActionButton(icons::deleteOutline, localizationsOf(this).removeApiKey(label_),
                                   [this] { spawn(remove()); });
    remove_->setObjectName(fields.key + ".remove");

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new FieldFrame(field_), 1);
    row->addSpacing(8);
    row->addWidget(action_);
    row->addSpacing(4);
    row->addWidget(remove_);
    updateControls();
}

// The controller also sends notices that have nothing to do with keys, so an unchanged state ends
// here.
void ApiKeyField::setStored(bool stored) {
    if (stored == stored_)
        return;
    stored_ = stored;
    updateControls();
}

// Derives the hint, labels and press actions from stored_, busy_ and the field's text, so it must
// run after a change to one of them. The one action button pastes while the field is empty and
// saves once it holds text.
void ApiKeyField::updateControls() {
    const AppLocalizations& t = localizationsOf(this);
    field_->setPlaceholderText(stored_ ? t.savedPasteNewKey() : t.pasteApiKey(label_));
    field_->setReadOnly(busy_);
    const bool typed = !field_->text().isEmpty();
    action_->setLabel(typed ? t.save() : t.pasteLabel());
    action_->setIcon(typed ? Icon{} : icons::contentPaste);
    // While busy the button gets an empty function, so a press has nothing to start.
    action_->setOnPressed(busy_   ? std::function<void()>()
                          : typed ? std::function<void()>([this] { spawn(save()); })
                                  : std::function<void()>([this] { spawn(pasteAndSave()); }));
    remove_->setVisible(stored_);
    remove_->setOnPressed(busy_ ? std::function<void()>() : [this] { spawn(remove()); });
}

// onSave_ gets the text just as typed; trimming serves only the test that stops on an empty field
// or on spaces alone.
Task<> ApiKeyField::save() {
    const QString typed = field_->text();
    if (busy_ || typed.trimmed().isEmpty())
        co_return;
    // The widget can be destroyed while the save is awaited. This pointer then turns null, and the
    // coroutine ends without touching a member.
    const QPointer<ApiKeyField> self(this);
    busy_ = true;
    updateControls();
    std::optional<QString> failure;
    try {
        co_await onSave_(typed);
    } catch (const std::exception& error) {
        // Kept as text so that the toast comes after the check that the widget still exists.
        failure = errorText(error);
    }
    if (!self)
        co_return;
    busy_ = false;
    // Only a stored key leaves the field; one that was not saved stays for another try.
    if (!failure && field_->text() == typed)
        field_->clear();
    updateControls();
    const AppLocalizations& t = localizationsOf(this);
    if (failure)
        showToast(this, t.couldNotMakeChange(*failure), icons::errorOutline);
    else
        showToast(this, t.apiKeySaved(label_), icons::check);
}

// busy_ is tested before setText(), or a paste would replace the text that a running save compares
// with when it ends. Nothing here touches the object after save() returns.
Task<> ApiKeyField::pasteAndSave() {
    const QString pasted = QGuiApplication::clipboard()->text().trimmed();
    if (busy_ || pasted.isEmpty())
        co_return;
    field_->setText(pasted);
    co_await save();
}

// Takes the same steps as save(), but leaves any text in the field alone.
Task<> ApiKeyField::remove() {
    if (busy_)
        co_return;
    const QPointer<ApiKeyField> self(this);
    busy_ = true;
    updateControls();
    std::optional<QString> failure;
    try {
        co_await onRemove_();
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    busy_ = false;
    updateControls();
    const AppLocalizations& t = localizationsOf(this);
    if (failure)
        showToast(this, t.couldNotMakeChange(*failure), icons::errorOutline);
    else
        showToast(this, t.apiKeyRemoved(label_));
}

// Delegates so that a single ApiKeyField can go both to the base row, as its lower part, and to
// keyField_. The callbacks hold the controller by reference, so it must outlive the field.
ApiKeysSection::ApiKeysSection(AppController& controller, ApiProvider /*provider*/, QWidget* parent)
    : ApiKeysSection(
          controller,
          new ApiKeyField({
              .label = displayName(ApiProvider::openai),
              .stored = controller.storedKeys().contains(ApiProvider::openai),
              .onSave = [&controller](QString key) { return controller.saveOpenAiKey(std::move(key)); },
              .onRemove = [&controller] { return controller.removeOpenAiKey(); },
              .key = "apiKey.openai",
          }),
          parent) {}

// Takes the localizations from parent, since this object is not yet a widget while its base is
// being built.
ApiKeysSection::ApiKeysSection(AppController& controller, ApiKeyField* keyField, QWidget* parent)
    : SettingRow(Fields{.title = localizationsOf(parent).apiKeyLabel(displayName(ApiProvider::openai)),
                        .below = keyField},
                 parent),
      controller_(controller),
      keyField_(keyField) {
    controller_.addListener(this, [this] { refresh(); });
    refresh();
}

void ApiKeysSection::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const bool stored = controller_.storedKeys().contains(ApiProvider::openai);
    QString subtitle = t.apiKeyStorageNote(t.thisMacKeychain());
    if (stored)
        subtitle += '\n' + t.usePhoneTooHint();
    setSubtitle(subtitle);
    keyField_->setStored(stored);
}

Task<> showApiKeysDialog(QWidget* context, AppController& controller) {
    const AppLocalizations& t = localizationsOf(context);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new SettingsSection({new ApiKeysSection(controller, ApiProvider::openai, content)}));
    column->addSpacing(12);
    // Made without an action, because the dialog it has to close exists only after open() below.
    auto* close = new SecondaryButton(t.close(), [] {});
    close->setObjectName("apiKeyDialog.close");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    ModalDialog* dialog = ModalDialog::open(context, content, 520, 16);
    if (!dialog)
        co_return;
    dialog->card()->setObjectName("apiKeyDialog");
    close->setOnPressed([guard = QPointer(dialog)] {
        if (guard)
            guard->finish(std::nullopt);
    });
    co_await dialog->closed();
}

} // namespace tovrin

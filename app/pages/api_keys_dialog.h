// The one place where the user enters, replaces or removes a personal API key: a masked field, the row
// that explains where the key is kept, and a dialog that shows that row alone. A stored key is never
// shown again.
#pragma once

// Qt's headers before the coroutine's: moc reads <coroutine> only after them.
#include <QWidget>

#include "app/platform/secure_store.h"
#include "app/ui/setting_row.h"
#include "app/ui/text_field.h"
#include "toolkit/task.h"

#include <functional>

namespace tovrin {

class AppController;
class SecondaryButton;
class IconActionButton;
class TextField;

/// A masked one-line key field with a button that pastes or saves and, while a key is stored, one that
/// removes it. A toast follows a save or removal that worked; one that failed says why, and a key that
/// was not saved stays in the field.
class ApiKeyField : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        QString label;
        bool stored = false;
        std::function<Task<>(QString)> onSave;
        std::function<Task<>()> onRemove;
        /// The text field's element key.
        QString key;
    };

    explicit ApiKeyField(Fields fields, QWidget* parent = nullptr);

    void setStored(bool stored);
    bool stored() const { return stored_; }
    TextField* field() const { return field_; }

    Task<> save();
    Task<> pasteAndSave();
    Task<> remove();

private:
    void updateControls();

    QString label_;
    bool stored_;
    std::function<Task<>(QString)> onSave_;
    std::function<Task<>()> onRemove_;
    TextField* field_;
    SecondaryButton* action_;
    IconActionButton* remove_;
    /// A save or removal is under way; the field is read-only meanwhile.
    bool busy_ = false;
};

/// The settings row of the OpenAI key, with the key field below it. It follows the controller's stored
/// keys. The OpenAI key is the only one the controller keeps, so that is what it shows whatever the
/// provider.
class ApiKeysSection : public SettingRow {
    Q_OBJECT

public:
    explicit ApiKeysSection(AppController& controller, ApiProvider provider = ApiProvider::openai,
                            QWidget* parent = nullptr);

    ApiKeyField* keyField() const { return keyField_; }

private:
    ApiKeysSection(AppController& controller, ApiKeyField* keyField, QWidget* parent);
    void refresh();

    AppController& controller_;
    ApiKeyField* keyField_;
};

/// The OpenAI key's row alone in a modal dialog over the window of `context`; ends when it closes.
Task<> showApiKeysDialog(QWidget* context, AppController& controller);

} // namespace tovrin

// The dictation page's test field: while it has the focus the hold key dictates into it, and the
// microphone button does the same with the mouse. The text is inserted here, not pasted by the host.
#pragma once

#include "app/settings/dictation_context.h"
#include "toolkit/clock.h"
#include "toolkit/task.h"

#include <QWidget>

#include <memory>
#include <optional>

class QPlainTextEdit;

namespace tovrin {

class AppController;
class IconActionButton;
class RoundIconButton;
class SettingsSection;
class TextArea;

/// Puts dictated text at the field's selection, replacing what is selected, with a space on either side
/// where the neighbouring text needs one (never for Japanese and Chinese, nor for a rewrite). The caret
/// ends after the text.
void insertWithSpacing(QPlainTextEdit& field, const QString& text, const QString& language, bool rewrite);

/// Where the text of the test field is kept while the field lives.
class SavedTextStore {
public:
    virtual ~SavedTextStore() = default;
    /// None when nothing was kept.
    virtual Task<std::optional<QString>> read() { return completed(text_); }
    virtual Task<> write(QString text);

private:
    std::optional<QString> text_ = QString();
};

/// Keeps the text of a field in a store: read once at the start, written 400 ms after the last change,
/// one write at a time, and once more when it goes.
class SavedTextController : public QObject {
    Q_OBJECT

public:
    static constexpr Duration debounce = 400ms;

    SavedTextController(QPlainTextEdit& field, std::shared_ptr<SavedTextStore> store, Clock& clock,
                        QObject* parent = nullptr);
    ~SavedTextController() override;
    Q_DISABLE_COPY_MOVE(SavedTextController)

    /// True when the store holds the field's text.
    Task<bool> flush();
    bool savePending() const { return static_cast<bool>(timer_); }
    int editCount() const { return edits_; }

private:
    struct State;

    Task<> load();
    void onTextChanged();
    static Task<bool> writeUntilSaved(std::shared_ptr<State> state);

    QPlainTextEdit& field_;
    Clock& clock_;
    std::shared_ptr<State> state_;
    Timer timer_;
    int edits_ = 0;
    QString lastSeen_;
};

class DictationTestArea : public QWidget {
    Q_OBJECT

public:
    /// Takes the controller's capture hook while it lives. The controller must outlive it.
    explicit DictationTestArea(AppController& controller, QWidget* parent = nullptr,
                               std::shared_ptr<SavedTextStore> store = std::make_shared<SavedTextStore>());
    ~DictationTestArea() override;
    Q_DISABLE_COPY_MOVE(DictationTestArea)

    /// The controller offers each hold-key event here first; true means this area took it.
    bool onHotkey(bool down);
    DictationContext fieldContext() const;
    Task<> cancel();

    bool capturing() const { return capture_.has_value(); }
    bool starting() const { return starting_; }
    bool finishing() const { return finishing_; }
    TextArea* field() const { return field_; }
    SavedTextController& savedText() const { return *saved_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The field's text and selection when a capture began.
    struct Capture {
        QString text;
        int anchor = 0;
        int position = 0;
    };

    Task<> startOwnFieldDictation();
    Task<> finishOwnFieldDictation();
    bool mayTakeKey() const;
    void onControllerChanged();
    void refresh();

    AppController& controller_;
    SettingsSection* box_;
    TextArea* field_;
    SavedTextController* saved_;
    IconActionButton* cancel_;
    IconActionButton* clear_;
    RoundIconButton* mic_;
    std::optional<Capture> capture_;
    bool starting_ = false;
    bool finishing_ = false;
    bool holdActive_ = false;
    bool stopRequested_ = false;
    bool focusedOnce_ = false;
};

} // namespace tovrin

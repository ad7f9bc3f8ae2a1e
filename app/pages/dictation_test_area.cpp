/*
 * Carries one dictation at a time from the key or microphone button into a text field, and keeps
 * that field's text in a store. A start takes a snapshot of text and selection and asks the
 * controller to record; the finish fetches the result and inserts it where the snapshot says. The
 * snapshot and a few flags hold the state between these steps, and refresh() derives the look and
 * the button actions from them. Starting and finishing are coroutines that may resume after the
 * widget is gone, so they check a QPointer before touching members. Saving works beside this, on
 * state shared with any write that outlives the field.
 */
#include "app/pages/dictation_test_area.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/round_button.h"
#include "app/ui/settings_section.h"
#include "app/ui/text_area.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace tovrin {
namespace {

/// The hook that an area installs, so that it can tell its own from another's.
struct AreaHook {
    // Not owning. The area's destructor takes its hook out of the controller, so the pointer does
    // not outlast the area there.
    DictationTestArea* area;
    bool operator()(bool down) const { return area->onHotkey(down); }
};

bool applicationActive() {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace

void insertWithSpacing(QPlainTextEdit& field, const QString& text, const QString& language, bool rewrite) {
    // Text of nothing but whitespace returns early and leaves the field, its selection included,
    // as it was.
    const QString dictated = text.trimmed();
    if (dictated.isEmpty())
        return;
    QTextCursor cursor = field.textCursor();
    const QString all = field.toPlainText();
    // The clamps keep start ≤ end ≤ length, so left(), mid() and setPosition() get valid
    // positions.
    const int start = std::clamp(cursor.selectionStart(), 0, static_cast<int>(all.size()));
    const int end = std::clamp(cursor.selectionEnd(), start, static_cast<int>(all.size()));
    const QString before = all.left(start);
    const QString after = all.mid(end);
    QString inserted = dictated;
    // With "Hello" before, "world" after and "big" dictated, " big " goes in; with "Hello " before
    // and nothing after, it stays "big". The prefix test also covers tags such as "zh-TW".
    if (!language.startsWith("ja") && !language.startsWith("zh") && !rewrite) {
        if (!before.isEmpty() && !before.back().isSpace())
            inserted.prepend(' ');
        if (!after.isEmpty() && !after.front().isSpace())
            inserted.append(' ');
    }
    // The first call drops any old anchor and the second selects up to end, so that insertText()
    // replaces the selected text.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // One edit, which the user can undo as one.
    cursor.insertText(inserted);
    // textCursor() gave a copy; the caret on screen moves when the copy is set back.
    field.setTextCursor(cursor);
}

Task<> SavedTextStore::write(QString text) {
    text_ = std::move(text);
    return completed();
}

// Held by shared_ptr in the controller and in each running write, so a write can finish after the
// controller is destroyed. Both texts start empty and therefore equal, which means that nothing is
// written before the first edit or load.
struct SavedTextController::State {
    std::shared_ptr<SavedTextStore> store;
    /// What the field shows now, kept here so that a write that outlives the field still knows it.
    QString current;
    /// None after a failed write.
    std::optional<QString> lastSaved = QString();
    // Set while a flush is writing; another flush then waits for this result instead of starting a
    // second write.
    std::optional<SharedResult<bool>> running;
};

SavedTextController::SavedTextController(QPlainTextEdit& field, std::shared_ptr<SavedTextStore> store,
                                         Clock& clock, QObject* parent)
    : QObject(parent), field_(field), clock_(clock), state_(std::make_shared<State>()) {
    state_->store = std::move(store);
    // Connected before the load starts, so that typing during the read is counted and load() can
    // see it.
    connect(&field_, &QPlainTextEdit::textChanged, this, &SavedTextController::onTextChanged);
    spawn(load());
}

SavedTextController::~SavedTextController() {
    // The timer's callback captures this and must not fire once the controller is gone.
    timer_.cancel();
    // The last change still reaches the store; nothing of the field is needed for that. A write that
    // runs already goes on until the store holds the last text.
    if (!state_->running)
        spawn(writeUntilSaved(state_));
}

Task<> SavedTextController::load() {
    // Both are locals because the controller may be destroyed during the read; the store must stay
    // alive until it ends.
    const QPointer<SavedTextController> self(this);
    const std::shared_ptr<State> state = state_;
    const std::optional<QString> text = co_await state->store->read();
    // What the user typed during the read wins over the stored text.
    if (!self || self->edits_ != 0)
        co_return;
    if (!text) {
        co_await flush();
        co_return;
    }
    // These three are set before setPlainText(), whose textChanged signal runs onTextChanged() at
    // once. That finds the text equal to lastSeen_ and neither counts an edit nor schedules a
    // write.
    state->lastSaved = *text;
    lastSeen_ = *text;
    state->current = *text;
    field_.setPlainText(*text);
    QTextCursor cursor = field_.textCursor();
    cursor.movePosition(QTextCursor::End);
    field_.setTextCursor(cursor);
    // Showing what was kept is no edit of the user's.
    edits_ = 0;
}

void SavedTextController::onTextChanged() {
    const QString text = field_.toPlainText();
    // textChanged may also come when the text is the same, for instance after a change of format.
    if (text == lastSeen_)
        return;
    lastSeen_ = text;
    state_->current = text;
    ++edits_;
    // Each change restarts the wait: changes at 0, 300 and 600 ms lead to one write at 1000 ms.
    timer_.cancel();
    // Text that is back at its saved form needs no write. After a failed write lastSaved is empty
    // and differs from any text, so the next change schedules another try.
    if (state_->lastSaved != text)
        timer_ = clock_.after(debounce, [this] { spawn(flush()); });
}

Task<bool> SavedTextController::flush() {
    timer_.cancel();
    const std::shared_ptr<State> state = state_;
    // The running write loops until it has caught up with the current text, so its result also
    // answers this call.
    if (state->running)
        co_return co_await *state->running;
    if (state->lastSaved == state->current)
        co_return true;
    const SharedResult<bool> running(writeUntilSaved(state));
    // Published before the wait, so that a flush arriving meanwhile finds it. After the wait the
    // code uses the local state and no member, since the controller may be gone.
    state->running = running;
    const bool saved = co_await running;
    state->running.reset();
    co_return saved;
}

// Static, with the state taken by value, so that it does not depend on the controller's life. If
// "ab" is being written when the user types "abc", lastSaved becomes "ab", still differs from
// current, and a second round writes "abc".
Task<bool> SavedTextController::writeUntilSaved(std::shared_ptr<State> state) {
    while (state->lastSaved != state->current) {
        const QString text = state->current;
        try {
            co_await state->store->write(text);
            state->lastSaved = text;
        } catch (const std::exception&) {
            // After a failure it is unknown what the store holds. The same text is not tried again
            // here, but a text that changed during the write gets its own round.
            state->lastSaved.reset();
            if (state->current == text)
                co_return false;
        }
    }
    co_return true;
}

DictationTestArea::DictationTestArea(AppController& controller, QWidget* parent,
                                     std::shared_ptr<SavedTextStore> store)
    : QWidget(parent), controller_(controller) {
    const AppLocalizations& t = localizationsOf(this);
    field_ = new TextArea(t.trySpeaking(), 2);
    field_->setObjectName("dictation.test");
    // A child of the area. Its destructor does not touch the field, so the order in which the
    // children are deleted does not matter.
    saved_ = new SavedTextController(*field_, std::move(store), controller.clock(), this);
    cancel_ = new IconActionButton(icons::close, t.cancel(), [this] { spawn(cancel()); });
    cancel_->setObjectName("dictation.test.cancel");
    clear_ = new IconActionButton(icons::close, t.clear(), [this] { field_->clear(); });
    clear_->setObjectName("dictation.test.clear");
    // Has no action yet; refresh() sets one to suit the state.
    mic_ = new RoundIconButton(icons::mic, t.speak(), {});
    mic_->setObjectName("dictation.test.mic");

    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(20, 14, 14, 14);
    row->setSpacing(0);
    row->addWidget(field_, 1, Qt::AlignVCenter);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(mic_, 0, Qt::AlignVCenter);
    box_ = new SettingsSection({line});
    box_->setObjectName("dictation.test.box");
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(box_);

    // The clear button's visibility depends on whether the field is empty.
    connect(field_, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && capture_)
            spawn(cancel());
    });
    controller_.captureHook = AreaHook{this};
    controller_.addListener(this, [this] { onControllerChanged(); });
    refresh();
}

DictationTestArea::~DictationTestArea() {
    controller_.disconnect(this);
    qApp->disconnect(this);
    // Another area may have installed its hook since; target() gives null for a foreign type, and
    // the area comparison spares another area's hook.
    if (const auto* hook = controller_.captureHook.target<AreaHook>(); hook && hook->area == this)
        controller_.captureHook = nullptr;
    if (capture_)
        spawn(controller_.cancelOwnFieldDictation());
}

bool DictationTestArea::mayTakeKey() const {
    // Only while the user is looking at this field: focused, in the active window, with nothing on top.
    return field_->hasFocus() && applicationActive() && isVisible() && window()->isActiveWindow() &&
           !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

// In hold mode a press starts and the release finishes. In toggle mode holdActive_ stays false, so
// releases are passed on and the second press finishes.
bool DictationTestArea::onHotkey(bool down) {
    if (!down) {
        if (!holdActive_)
            return false;
        holdActive_ = false;
        // The controller has not answered the start yet, so the stop is noted and
        // startOwnFieldDictation() carries it out.
        if (starting_)
            stopRequested_ = true;
        else if (capture_)
            spawn(finishOwnFieldDictation());
        return true;
    }
    if (!capture_) {
        // A dictation that runs elsewhere keeps its key events.
        if (controller_.isDictating() || !mayTakeKey())
            return false;
        holdActive_ = !controller_.toggleMode;
        spawn(startOwnFieldDictation());
        return true;
    }
    // Repeated presses of a held key, and presses during the finish, are taken but change nothing.
    if (!controller_.toggleMode || finishing_)
        return true;
    if (starting_)
        stopRequested_ = true;
    else
        spawn(finishOwnFieldDictation());
    return true;
}

// For "Hello world" with "world" selected, the text before the cursor is "Hello " and the selected
// text "world". Without a selection, selectedText is not set.
DictationContext DictationTestArea::fieldContext() const {
    const QString text = field_->toPlainText();
    const QTextCursor cursor = field_->textCursor();
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    if (start < 0 || end < 0)
        start = end = static_cast<int>(text.size());
    DictationContext context;
    context.textBeforeCursor = text.left(start);
    if (start != end)
        context.selectedText = text.mid(start, end - start);
    return context;
}

Task<> DictationTestArea::cancel() {
    // Reset before the wait: a start or finish that resumes later finds no capture and inserts
    // nothing. finishing_ is left to the finish that set it.
    capture_.reset();
    holdActive_ = false;
    stopRequested_ = false;
    starting_ = false;
    refresh();
    AppController& controller = controller_;
    co_await controller.cancelOwnFieldDictation();
}

Task<> DictationTestArea::startOwnFieldDictation() {
    if (starting_ || finishing_ || controller_.isDictating())
        co_return;
    stopRequested_ = false;
    starting_ = true;
    const QTextCursor cursor = field_->textCursor();
    // Anchor and position are kept apart, so a selection made backwards comes back with its
    // direction. From here on refresh() makes the field read-only.
    capture_ = Capture{field_->toPlainText(), cursor.anchor(), cursor.position()};
    refresh();
    const QPointer<DictationTestArea> self(this);
    AppController& controller = controller_;
    bool started = false;
    try {
        started = co_await controller.startFieldDictation(fieldContext());
    } catch (...) {
        // The controller has shown the failure; the area must not stay stuck in its start.
        if (self && capture_) {
            // When capture_ is already empty, cancel() has reset these flags.
            starting_ = false;
            capture_.reset();
            holdActive_ = false;
            refresh();
        }
        throw;
    }
    // The area was destroyed or the capture cancelled during the start. A recording that began all
    // the same has no taker and is ended here.
    if (!self || !capture_) {
        if (started)
            co_await controller.cancelOwnFieldDictation();
        co_return;
    }
    starting_ = false;
    if (!started) {
        capture_.reset();
        holdActive_ = false;
    }
    refresh();
    // The key was released, or pressed again in toggle mode, before the start was complete.
    if (started && stopRequested_)
        co_await finishOwnFieldDictation();
}

Task<> DictationTestArea::finishOwnFieldDictation() {
    if (!capture_ || starting_ || finishing_)
        co_return;
    finishing_ = true;
    refresh();
    const QPointer<DictationTestArea> self(this);
    AppController& controller = controller_;
    std::optional<PipelineResult> result;
    try {
        result = co_await controller.stopOwnFieldDictation();
    } catch (...) {
        if (self) {
            finishing_ = false;
            capture_.reset();
            refresh();
        }
        throw;
    }
    if (!self)
        co_return;
    // A capture cancelled during the wait, a cancelled result and a blank one all leave the field
    // as it is.
    if (capture_ && result && !result->cancelReason && !result->text.trimmed().isEmpty()) {
        // The saved positions fit the saved text. If the text changed, as when the stored text
        // loads during a capture, the field's present selection is used.
        if (field_->toPlainText() == capture_->text) {
            QTextCursor cursor = field_->textCursor();
            cursor.setPosition(capture_->anchor);
            cursor.setPosition(capture_->position, QTextCursor::KeepAnchor);
            field_->setTextCursor(cursor);
        }
        insertWithSpacing(*field_, result->text, controller.settings().language, result->rewrite);
        // Focus is not requested while the user works in another application.
        if (applicationActive())
            field_->setFocus(Qt::OtherFocusReason);
    }
    capture_.reset();
    finishing_ = false;
    refresh();
}

void DictationTestArea::onControllerChanged() {
    // The dictation ended or was cancelled elsewhere, from the menu for one.
    if (capture_ && !starting_ && !finishing_ && !controller_.isOwnFieldMode()) {
        capture_.reset();
        holdActive_ = false;
    }
    refresh();
}

// Sets everything from the flags without regard to the earlier look, so it may be called after any
// change. Cancel and clear are not visible together, as one needs a capture and the other its
// absence.
void DictationTestArea::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const bool capturing = capture_.has_value();
    if (field_->isReadOnly() != capturing)
        field_->setReadOnly(capturing);
    field_->setHint(!capturing ? t.trySpeaking() : finishing_ ? t.processing() : t.listening());
    cancel_->setTooltip(t.cancel());
    clear_->setTooltip(t.clear());
    cancel_->setVisible(capturing);
    clear_->setVisible(!capturing && !field_->document()->isEmpty());
    mic_->setTooltip(capturing ? t.stopListening() : t.speak());
    mic_->setIcon(capturing ? icons::stop : icons::mic);
    mic_->setBusy(starting_ || finishing_);
    // A press stops this area's capture, does nothing during a dictation elsewhere, and otherwise
    // starts one. While the start or finish runs, the guard in finishOwnFieldDictation() turns
    // presses away.
    if (capturing)
        mic_->setOnPressed([this] { spawn(finishOwnFieldDictation()); });
    else if (controller_.isDictating())
        mic_->setOnPressed({});
    else
        mic_->setOnPressed([this] { spawn(startOwnFieldDictation()); });
}

void DictationTestArea::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!focusedOnce_ && controller_.permissionsGranted())
        field_->setFocus(Qt::OtherFocusReason);
    // Set even when the focus was not given, so later shows leave the focus where it is.
    focusedOnce_ = true;
}

void DictationTestArea::hideEvent(QHideEvent* event) {
    // Another page took the window's place: what was being said here is no longer wanted.
    if (capture_)
        spawn(cancel());
    QWidget::hideEvent(event);
}

void DictationTestArea::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace tovrin

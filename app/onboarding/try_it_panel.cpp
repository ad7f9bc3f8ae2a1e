/*
 * Runs the practice panel: it shows a dictation attempt as it happens and tells how it ended. The
 * controller and its bridge feed a TryItSession, which decides the phase; changes of the session,
 * the controller or the focus then call refresh, which works out the visible parts anew from their
 * state. The session writes to the memo through live_, so the memo, the live text controller and
 * the session are created in that order. The panel also sets the controller's tryItHook, and its
 * destructor clears the hook only if it is still its own.
 */
#include "app/onboarding/try_it_panel.h"

#include "app/backend/managed_services.h"
#include "app/l10n/localizations.h"
#include "app/onboarding/onboarding_parts.h"
#include "app/ui/buttons.h"
#include "app/ui/notice.h"
#include "app/ui/shell_frame.h"
#include "app/ui/staggered_entrance.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/voice_orb.h"

#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace tovrin {
namespace {

constexpr int locatorHeightBefore = 76;
constexpr int locatorHeightAfter = 56;
constexpr int memoMinLines = 3;
constexpr int memoMaxLines = 6;

/// The controller's hook, recognisable as this panel's own.
struct PanelHook {
    // A named type, unlike a lambda, can be found again in the destructor with
    // std::function::target. The QPointer turns null when the panel is gone, so a copy of the hook
    // that outlives it does nothing.
    QPointer<TryItPanel> panel;

    Task<> operator()() const {
        if (panel)
            panel->session().removeLiveText();
        return completed();
    }
};

TextStyle memoStyle(const AppPalette& palette) {
    TextStyle style = bodyStyle(palette);
    style.size = 15;
    return style;
}

} // namespace

// The height depends on the text, so both signals lead to fitHeight: lines come from new
// paragraphs and from wrapping. The closing restyle sets font and colours and, through fitHeight,
// the first height.
MemoField::MemoField(const QString& hint, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName("tryit.memo");
    setPlaceholderText(hint);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the keyboard focus on instead of typing a tab character, so the memo does not trap
    // it.
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { fitHeight(); });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    restyle();
}

// Rounded up, so that a number of lines times this height never falls short by fractions of a
// pixel.
int MemoField::lineHeight() const {
    return static_cast<int>(std::ceil(memoStyle(AppPalette::of(this)).linePixels()));
}

void MemoField::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Setting the palette raises another PaletteChange, which comes back here through changeEvent. The
// comparisons end that loop: the next pass finds font and palette already as wanted and sets
// neither.
void MemoField::restyle() {
    const AppPalette palette = AppPalette::of(this);
    const TextStyle style = memoStyle(palette);
    QFont styled = style.font(font());
    if (styled != font())
        setFont(styled);
    QPalette colours = this->palette();
    colours.setColor(QPalette::Text, style.colour);
    colours.setColor(QPalette::PlaceholderText, palette.textMuted);
    colours.setColor(QPalette::Base, Qt::transparent);
    if (colours != this->palette())
        setPalette(colours);
    fitHeight();
}

void MemoField::fitHeight() {
    // The document counts wrapped lines in its size; a line of the body style is the unit.
    const int line = lineHeight();
    // With a line of 23 pixels, one line of text still gets 3 * 23 + 2 = 71 pixels, and nine lines
    // get 6 * 23 + 2 = 140, the rest being reached by scrolling.
    const int lines =
        std::clamp(static_cast<int>(std::ceil(document()->size().height())), memoMinLines, memoMaxLines);
    const int height = lines * line + 2;
    // A height that matches by chance may not be fixed yet, which the minimum reveals. Skipping
    // equal values also ends the round trip in which a resize changes the document's size and
    // calls this again.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

// Adding the children to the layout makes this box their parent. The focus source needs an event
// filter, since focus events go to the focused widget and not to the box around it.
MemoBox::MemoBox(QWidget* focusSource, const QList<QWidget*>& children, QWidget* parent)
    : QWidget(parent), focusSource_(focusSource) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 12);
    column->setSpacing(4);
    for (QWidget* child : children)
        column->addWidget(child);
    focusSource->installEventFilter(this);
}

// Only asks for a repaint and lets the event go on, so the memo still handles its own focus.
// paintEvent then reads the new state from focusSource_.
bool MemoBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == focusSource_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void MemoBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppPalette palette = AppPalette::of(this);
    const bool focused = focusSource_->hasFocus();
    const double width = focused ? 1.5 : 1;
    painter.setPen(QPen(focused ? palette.accent : palette.border, width));
    painter.setBrush(palette.card);
    // A stroke is centred on its path, so the rectangle moves in by half the pen: 0.75 for the
    // focused 1.5, otherwise 0.5. Without this the outer half of the border would be clipped.
    const double inset = width / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 20, 20);
}

TryItStatusRow::TryItStatusRow(QWidget* parent)
    : QWidget(parent),
      dot_(new StatusDot(ColourRole::textMuted, 8)),
      spinner_(new ProgressRing(12, 2)),
      text_(new Text(captionStyle)),
      orb_(new VoiceOrb(20, OrbState::listening)),
      successes_(new Text(captionStyle)) {
    setObjectName("tryit.status");
    setFixedHeight(20);
    spinner_->setObjectName("tryit.waiting");
    orb_->setObjectName("tryit.level");
    text_->setWrapping(false);
    text_->setColour(ColourRole::text);
    successes_->setWrapping(false);
    successes_->setColour(ColourRole::success);

    // Dot and spinner share one fixed place of 12 by 12, so swapping them does not move the text
    // beside them.
    auto* mark = new QWidget;
    mark->setFixedSize(12, 12);
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->addWidget(dot_, 0, Qt::AlignCenter);
    markLayout->addWidget(spinner_, 0, Qt::AlignCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(mark);
    row->addSpacing(8);
    row->addWidget(text_);
    row->addSpacing(8);
    row->addWidget(orb_);
    row->addStretch(1);
    row->addWidget(successes_);
}

// Hides QWidget::update within this class, so a plain repaint has to be asked for as
// QWidget::update(). A null level hides the orb and an empty successes text hides the count.
void TryItStatusRow::update(ColourRole colour, const QString& text, bool working,
                            const ValueNotifier<double>* level, const QString& successes) {
    // The spinner shows only while working, whose colour is the accent, as the ring's own.
    dot_->setColour(colour);
    dot_->setVisible(!working);
    spinner_->setVisible(working);
    text_->setText(text);
    orb_->setColour(colour);
    orb_->setLevel(level);
    orb_->setVisible(level != nullptr);
    successes_->setText(successes);
    successes_->setVisible(!successes.isEmpty());
}

// The controller is kept by reference and used again in the destructor, so it must outlive the
// panel. The declaration order of the members matters: live_ is built on *memo_, and the callback
// of locatorHeight_ uses locator_.
TryItPanel::TryItPanel(AppController& controller, Options options, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      options_(std::move(options)),
      memo_(new MemoField(localizationsOf(parent).noteFieldHint())),
      live_(std::make_unique<LiveTextController>(*memo_)),
      modelCardSpace_(new QWidget(this)),
      locator_(new KeyLocator(controller.currentHotkeyChoice(), controller.hotkeyDown,
                              &controller.bridge().level, locatorHeightBefore)),
      locatorHeight_(
          [this] { locator_->setFixedHeight(static_cast<int>(std::lround(locatorHeight_.value()))); },
          locatorHeightBefore),
      status_(new TryItStatusRow),
      noticeSlot_(new QWidget),
      compareBox_(new QWidget),
      compare_(new Text(captionStyle)) {
    setObjectName("tryit");
    session_ = std::make_unique<TryItSession>(TryItSession::Sources{
        .dictation = TryItDictationSource(controller),
        .level = &controller.bridge().level,
        .transcripts = controller.tryItTranscript,
        .memo = *live_,
        .onLanded = [&controller] { spawn(controller.playSound(Sfx::roger)); },
        .clock = controller.clock(),
    });
    // Attached before the hook is set and the two tasks are spawned, so that changes they bring
    // about already reach the session.
    session_->attach();
    // Takes over from the hook of an earlier panel, whose destructor then finds a hook that is not
    // its own and leaves it alone.
    controller.tryItHook = PanelHook{this};
    spawn(controller.warmUpWhisperServer());
    spawn(controller.refreshPermissions());

    modelCardSpace_->setFixedHeight(16);
    modelCardSpace_->hide();
    compare_->setObjectName("tryit.compare");
    compare_->setMaxLines(2);
    auto* noticeLayout = new QVBoxLayout(noticeSlot_);
    noticeLayout->setContentsMargins(0, 8, 0, 0);
    auto* compareLayout = new QVBoxLayout(compareBox_);
    compareLayout->setContentsMargins(0, 8, 0, 0);
    compareLayout->addWidget(compare_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a model manager or a card factory, modelCard_ stays null and refresh skips it. The
    // spacer then never joins the column and stays hidden.
    if (ModelManager* models = controller.modelManager(); models && options_.modelCard) {
        modelCard_ = options_.modelCard(*models);
        column->addWidget(modelCard_);
        column->addWidget(modelCardSpace_);
        models->addListener(this, [this] { refresh(); });
    }
    column->addWidget(locator_);
    column->addSpacing(12);
    column->addWidget(new MemoBox(memo_, {memo_, status_}));
    column->addWidget(noticeSlot_);
    column->addWidget(compareBox_);

    session_->addListener(this, [this] { refresh(); });
    controller.addListener(this, [this] { refresh(); });
    // A change of the memo's focus changes the verdict's wording.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { refresh(); });
    // Fills in texts, colours and visibility for the first time, so it has to follow the creation
    // of the widgets it touches.
    refresh();
}

void TryItPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The memo takes the focus when the page first shows, so that the first dictation lands there.
    if (!std::exchange(shownOnce_, true))
        memo_->setFocus(Qt::OtherFocusReason);
}

// Left alone, the focus connection would last until the QObject base is destroyed. By then
// session_ is gone, and refresh reads it.
TryItPanel::~TryItPanel() {
    // Taking the memo down moves the focus, and this panel is no longer there to hear of it.
    disconnect(focusWatch_);
    // target gives null for a hook of another type, and hook->panel differs once a later panel has
    // taken over. In both cases the hook stays.
    if (const PanelHook* hook = controller_.tryItHook.target<PanelHook>(); hook && hook->panel == this)
        controller_.tryItHook = nullptr;
    // While a hook of a later panel is set, that panel's transcripts are still wanted.
    if (!controller_.tryItHook)
        controller_.tryItTranscript.set(std::nullopt);
    // Stops the session's timers and connections while the memo it writes to still exists.
    session_->dispose();
}

// The end of a running animation, not the height at this moment: 56 as soon as the shrinking from
// 76 begins.
int TryItPanel::locatorTargetHeight() const {
    return static_cast<int>(locatorHeight_.target());
}

QString TryItPanel::statusText() const {
    const AppLocalizations& t = localizationsOf(this);
    switch (session_->phase()) {
    case TryPhase::ready: return t.waiting();
    case TryPhase::listening: return t.transmittingStatus();
    case TryPhase::working: return session_->workingShown() ? t.polishingIt() : t.receivingStatus();
    case TryPhase::success: return t.ackPhrase();
    case TryPhase::failure: return t.tryAgainQuestion();
    }
    return {};
}

// Can run any number of times: with unchanged state it restarts no animation and rebuilds no
// notice. refineOnNotice_ is the panel's own addition to what session and controller report, and
// the next recording clears it.
void TryItPanel::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const TryItSession& session = *session_;
    const TryPhase phase = session.phase();
    if (phase == TryPhase::listening)
        refineOnNotice_ = false;

    if (modelCard_) {
        const ModelManager* models = controller_.existingModelManager();
        const ModelDownloadPhase download = models ? models->phase() : ModelDownloadPhase::idle;
        // hasSettings goes first, so that settings is not read before there are any. The card also
        // shows with a model already present, as long as a download or its verification is
        // running.
        const bool due = controller_.hasSettings() &&
                         controller_.settings().engine.stt == SttEngineId::whisper &&
                         (!controller_.hasLocalModel() || download == ModelDownloadPhase::downloading ||
                          download == ModelDownloadPhase::verifying);
        modelCard_->setVisible(due);
        modelCardSpace_->setVisible(due);
    }

    locator_->setHotkey(controller_.currentHotkeyChoice());
    locator_->updateCaption();
    const int wanted = session.successCount() == 0 ? locatorHeightBefore : locatorHeightAfter;
    // Compared with the target, not the current value: halfway, at 66, the value would differ from
    // 56 and a refresh would start the animation again.
    if (locatorHeight_.target() != wanted) {
        if (reducedMotion())
            locatorHeight_.jumpTo(wanted);
        else
            locatorHeight_.animateTo(wanted);
    }

    memo_->setHint(t.noteFieldHint());
    // Indexed by the numeric value of the phase, so the entries must keep the order of TryPhase's
    // enumerators. at() throws for a phase without an entry instead of reading past the end.
    static constexpr std::array colours{ColourRole::textMuted, ColourRole::accent, ColourRole::accent,
                                        ColourRole::success, ColourRole::warning};
    const ColourRole colour = colours.at(static_cast<std::size_t>(phase));
    status_->update(colour, statusText(), phase == TryPhase::working && session.workingShown(),
                    phase == TryPhase::listening ? session.level() : nullptr,
                    session.successCount() >= 1 ? t.successCount(session.successCount()) : QString());

    // The hint first; a polishing notice may take its place.
    struct Shown {
        QString key;
        QString text;
        BannerTone tone;
        bool refineAction = false;
    };
    std::optional<Shown> notice;
    // While listening there is no failure, so the key ends in the phase's name and both live hints
    // share it. After a failure it ends in the failure's name, so the live warning of a silent
    // microphone gives way to a new notice in the error tone.
    const QString failureKey = session.failure() ? nameOf(*session.failure()) : nameOf(phase);
    const QString hintKey = "tryit.hint." + failureKey;
    if (phase == TryPhase::listening && session.liveHint()) {
        notice = session.liveHint() == TryFail::micSilent
                     ? Shown{hintKey, t.noSoundFromMic(), BannerTone::warning}
                     : Shown{hintKey, t.soundButNoWords(), BannerTone::warning};
    } else if (phase == TryPhase::failure && session.failure()) {
        switch (*session.failure()) {
        case TryFail::notInMemo: notice = Shown{hintKey, t.notInsertedInNote(), BannerTone::warning}; break;
        case TryFail::micSilent: notice = Shown{hintKey, t.noSoundFromMic(), BannerTone::error}; break;
        case TryFail::noSpeech: notice = Shown{hintKey, t.soundButNoWords(), BannerTone::warning}; break;
        case TryFail::cancelled: notice = Shown{hintKey, t.didNotHearAnything(), BannerTone::warning}; break;
        case TryFail::error:
            notice = Shown{hintKey, session.message().value_or(QString()), BannerTone::error};
            break;
        }
    } else if (phase == TryPhase::success) {
        // Goes first because a paste that was unavailable also counts as landed by the panel; the
        // other order would never reach this text.
        if (session.pasteUnavailable())
            notice = Shown{hintKey, t.typedHereAccessibilityOff(), BannerTone::warning};
        else if (session.landedByPanel())
            notice = Shown{hintKey, t.typedInsteadOfPaste(), BannerTone::warning};
        else
            notice = Shown{hintKey, t.itsInTryAnyApp(), BannerTone::success};
    }
    // The hint that accessibility is off is never covered by a polishing notice, while the other
    // success hints can be. With refine at noop, an ordinary success thus shows the offer to turn
    // polishing on.
    if (!notice || (phase == TryPhase::success && !session.pasteUnavailable())) {
        if (refineOnNotice_)
            notice = Shown{"tryit.refineOn", t.refineTrySayingAgain(), BannerTone::success};
        else if (phase == TryPhase::success && controller_.settings().engine.refine == RefineEngineId::noop)
            notice = Shown{"tryit.refineOff", t.thisIsWhatYouSaid(), BannerTone::warning, true};
    }
    if (notice)
        showNotice(notice->key, notice->text, notice->tone, notice->refineAction);
    else
        showNotice({}, {}, BannerTone::info, false);

    const std::optional<PipelineResult>& result = session.lastResult();
    // Equal texts are not compared, as the line would just repeat the result.
    const bool compares = phase == TryPhase::success && result && result->rawText != result->text;
    compareBox_->setVisible(compares);
    if (compares) {
        compare_->setText(t.whatYouSaid() + "  " + result->rawText);
        compare_->setHighlight(t.whatYouSaid());
    }
}

void TryItPanel::showNotice(const QString& key, const QString& text, BannerTone tone, bool withRefineAction) {
    // The key is the notice's identity. The same key gets new text without a new entrance, but
    // keeps its tone and button, so a notice that differs in those needs another key.
    if (key == noticeKey_ && notice_) {
        if (auto* shown = notice_->findChild<Notice*>())
            shown->setText(text);
        return;
    }
    noticeKey_ = key;
    // Later: the notice's own button may be what changed it.
    if (notice_) {
        notice_->hide();
        // Losing its parent takes the old notice out of the slot's layout now, while its deletion
        // waits for the event loop.
        notice_->setParent(nullptr);
        notice_->deleteLater();
    }
    // An empty key means no notice. Hiding the slot also takes its 8 pixels of top margin out of
    // the column.
    noticeSlot_->setVisible(!key.isEmpty());
    if (key.isEmpty())
        return;
    SecondaryButton* action = nullptr;
    if (withRefineAction)
        action = new SecondaryButton(localizationsOf(this).turnOnRefine(), [this] { turnOnRefine(); });
    auto* shown = new Notice(text, tone, action);
    shown->setObjectName(key);
    notice_ = new StaggeredEntrance(shown, 0);
    noticeSlot_->layout()->addWidget(notice_);
}

// Without managed services the key check is given false. If a key is missing, the settings stay
// untouched and needKey, when given, takes over.
void TryItPanel::turnOnRefine() {
    const ManagedServices* managed = controller_.managed();
    if (controller_.openAiKeyMissing(managed && managedRefineAvailable(*managed))) {
        if (options_.needKey)
            options_.needKey();
        return;
    }
    const Settings next = controller_.settings().copyWithEngine(
        [](EngineSettings& engine) { engine.refine = RefineEngineId::openai; });
    // The values go in as parameters because those are kept in the coroutine's frame; captures
    // would live in the temporary lambda, which may be gone when applySettings finishes. The
    // QPointer covers a panel closed during the wait, while the controller is held by reference
    // and has to outlive it.
    spawn([](QPointer<TryItPanel> panel, AppController& controller, Settings settings) -> Task<> {
        co_await controller.applySettings(settings);
        if (panel) {
            // Setting the flag notifies nobody, so refresh is called by hand. A refresh set off by
            // the new settings may have come earlier, with the flag still false.
            panel->refineOnNotice_ = true;
            panel->refresh();
        }
    }(this, controller_, next));
}

} // namespace tovrin

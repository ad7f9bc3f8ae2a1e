// The practice area: a memo to dictate into with the real hold key, the key's place on a drawn keyboard,
// a status row, a hint that says what went wrong or right, and an offer to turn polishing on.
#pragma once

#include "app/onboarding/key_locator.h"
#include "app/onboarding/live_text.h"
#include "app/onboarding/try_it_session.h"
#include "app/ui/notice.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace tovrin {

class ProgressRing;
class StatusDot;
class Text;
class VoiceOrb;

/// The memo: borderless, in the body style at 15 px, three to six lines high.
class MemoField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MemoField(const QString& hint, QWidget* parent = nullptr);

    void setHint(const QString& hint) { setPlaceholderText(hint); }
    int lineHeight() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void fitHeight();
};

/// The card around the memo, its border in the accent colour while the memo has focus.
class MemoBox : public QWidget {
    Q_OBJECT

public:
    MemoBox(QWidget* focusSource, const QList<QWidget*>& children, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* focusSource_;
};

/// The dot or spinner, the status text, the level orb while listening, and the successes so far.
class TryItStatusRow : public QWidget {
    Q_OBJECT

public:
    explicit TryItStatusRow(QWidget* parent = nullptr);

    void update(ColourRole colour, const QString& text, bool working, const ValueNotifier<double>* level,
                const QString& successes);
    Text* text() const { return text_; }

private:
    StatusDot* dot_;
    ProgressRing* spinner_;
    Text* text_;
    VoiceOrb* orb_;
    Text* successes_;
};

class TryItPanel : public QWidget {
    Q_OBJECT

public:
    struct Options {
        /// Run when polishing needs an API key; may be empty.
        std::function<void()> needKey;
        /// The card of the local speech model, while it is missing or on its way; may be empty.
        std::function<QWidget*(ModelManager&)> modelCard;
    };

    TryItPanel(AppController& controller, Options options, QWidget* parent = nullptr);
    ~TryItPanel() override;
    Q_DISABLE_COPY_MOVE(TryItPanel)

    TryItSession& session() const { return *session_; }
    LiveTextController& memoText() const { return *live_; }
    MemoField* memo() const { return memo_; }
    KeyLocator* keyLocator() const { return locator_; }
    /// The key diagram's height it is heading for.
    int locatorTargetHeight() const;
    /// The element key of the notice that shows, or empty.
    QString noticeKey() const { return noticeKey_; }

    void turnOnRefine();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showNotice(const QString& key, const QString& text, BannerTone tone, bool withRefineAction);
    QString statusText() const;

    AppController& controller_;
    Options options_;
    MemoField* memo_;
    std::unique_ptr<LiveTextController> live_;
    std::unique_ptr<TryItSession> session_;
    std::function<Task<>()> hook_;
    QPointer<QWidget> modelCard_;
    QWidget* modelCardSpace_;
    KeyLocator* locator_;
    Transition locatorHeight_;
    TryItStatusRow* status_;
    QWidget* noticeSlot_;
    QPointer<QWidget> notice_;
    QString noticeKey_;
    QWidget* compareBox_;
    Text* compare_;
    bool refineOnNotice_ = false;
    QMetaObject::Connection focusWatch_;
    bool shownOnce_ = false;
};

} // namespace tovrin

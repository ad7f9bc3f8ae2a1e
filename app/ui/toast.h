// Short confirmations: a pill that rises from the bottom of the window, stays a moment and fades away by
// itself. At most one shows at a time; it never blocks input.
#pragma once

#include "app/ui/icons.h"
#include "app/ui/motion.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tovrin {

class Text;

class Toast : public QWidget {
    Q_OBJECT

public:
    static constexpr Duration fade = 150ms;
    static constexpr Duration shown = 1600ms;

    /// `onDone` removes the toast; it runs when the toast has faded out or its action was clicked.
    Toast(QWidget& window, const QString& message, Icon icon, const QString& actionLabel,
          std::function<void()> action, std::function<void()> onDone);

    ~Toast() override;

    Duration life() const { return lifeOf(hasAction_); }
    static Duration lifeOf(bool hasAction) { return 2 * fade + (hasAction ? 2 * shown : shown); }
    /// The opacity and drop of the pill at a fraction of its life.
    static double visibility(double fraction, Duration life);
    double opacity() const { return visible_; }
    Text* message() const { return message_; }
    QAbstractButton* actionButton() const { return action_; }

    /// The pill, within the toast's own rectangle (which also holds its shadow).
    QRect pill() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frame(double fraction);
    void place();

    QWidget* window_;
    Text* message_;
    QAbstractButton* action_ = nullptr;
    Icon icon_;
    std::function<void()> onDone_;
    QPointer<QWidget> shadow_;
    double visible_ = 0;
    bool hasAction_;
    Progress run_;
};

/// Shows a toast in the window of `context`, replacing the one that shows. Without a window, nothing.
void showToast(QWidget* context, const QString& message, Icon icon = {}, const QString& actionLabel = {},
               std::function<void()> onAction = {});

/// The toast that shows, or null.
Toast* currentToast();

} // namespace tovrin

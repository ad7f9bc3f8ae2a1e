// Modal dialogs inside the window: a dimmed barrier over it and a card in the middle. They need no event
// loop of their own; the caller awaits the answer.
#pragma once

#include "app/ui/motion.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace tovrin {

/// A card in the background colour, 24 px from the window's edges and at most `maxWidth` wide, over a
/// barrier that covers the window. A click on the barrier or Escape dismisses it; while it shows,
/// keyboard focus stays inside it and goes back where it was when it closes. It is dismissed when the
/// view that opened it goes.
class ModalDialog : public QWidget {
    Q_OBJECT

public:
    /// Shows `content` with `padding` around it over the window of `context`; null without a window, and
    /// then `content` is deleted.
    static ModalDialog* open(QWidget* context, QWidget* content, int maxWidth, int padding);
    ~ModalDialog() override;

    /// Closes it with the answer; none for a dismissal. Only the first counts.
    void finish(std::optional<bool> answer);
    /// Ends with the answer when it has closed, also when the window took it down first.
    Task<std::optional<bool>> closed() const { return closed_.task(); }
    QWidget* card() const { return card_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModalDialog(QWidget& context, QWidget* content, int maxWidth, int padding);
    void place();

    QWidget* card_;
    QWidget* content_;
    int maxWidth_;
    QPointer<QWidget> previousFocus_;
    SharedResult<std::optional<bool>> closed_;
};

struct ConfirmDialog {
    QString title;
    QString body;
    /// The card is keyed `keyPrefix` + ".dialog", its buttons + ".cancel" and + ".confirm".
    QString keyPrefix;
    QString confirmLabel;
    QString cancelLabel;
    int maxWidth = 420;
};

/// True only for the confirm button; a dismissal, or a window without a view, is false.
Task<bool> confirmDialog(QWidget* context, ConfirmDialog dialog);

} // namespace tovrin

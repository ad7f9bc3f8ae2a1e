/*
 * Lays a child widget over the whole window, centres a card in it and turns whichever way it
 * closes into one awaited answer. A press on the barrier, Escape and the two buttons of
 * confirmDialog() end in finish(), which settles closed_, hides the dialog and gives the focus
 * back. The loss of the opening view and the destructor settle closed_ too, so that a caller
 * awaiting closed() is not left hanging. The window is watched through an event filter, because
 * the dialog is no part of its layout.
 */
#include "app/ui/dialog.h"

#include "app/ui/buttons.h"
#include "app/ui/palette.h"
#include "app/ui/surfaces.h"
#include "app/ui/text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tovrin {
namespace {

constexpr int windowInset = 24;

} // namespace

// Takes over `content` on both paths. A widget without a parent is its own window(), so null comes
// back only for a null context.
ModalDialog* ModalDialog::open(QWidget* context, QWidget* content, int maxWidth, int padding) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) {
        delete content;
        return nullptr;
    }
    return new ModalDialog(*context, content, maxWidth, padding);
}

ModalDialog::ModalDialog(QWidget& context, QWidget* content, int maxWidth, int padding)
    : QWidget(context.window()),
      // The background colour with a hairline, so that the card stands out in the dark too.
      card_(new RoundedBox(ColourRole::background, ColourRole::border, 20, this)),
      content_(content),
      maxWidth_(maxWidth),
      previousFocus_(QApplication::focusWidget()) {
    QWidget& window = *context.window();
    // A dialog whose view is gone has nobody to answer to.
    connect(&context, &QObject::destroyed, this, [this] {
        closed_.complete(std::nullopt);
        hide();
        deleteLater();
    });
    setAttribute(Qt::WA_DeleteOnClose);
    auto* inner = new QVBoxLayout(card_);
    inner->setContentsMargins(padding, padding, padding, padding);
    // The layout sits on card_, so this makes the card the parent and owner of `content`.
    inner->addWidget(content);
    window.installEventFilter(this);
    setGeometry(window.rect());
    place();
    show();
    raise();
    // Focus moves into the card at once, so that typing never reaches the page behind.
    setFocusPolicy(Qt::StrongFocus);
    card_->setFocusPolicy(Qt::NoFocus);
    // With nothing in the card to focus, the dialog takes the focus itself, so that Escape still
    // reaches keyPressEvent().
    if (!focusNextPrevChild(true))
        setFocus(Qt::OtherFocusReason);
}

ModalDialog::~ModalDialog() {
    closed_.complete(std::nullopt);
}

void ModalDialog::finish(std::optional<bool> answer) {
    // A second press or a late dismissal can still arrive between hide() and the deferred
    // deletion.
    if (closed_.isSettled())
        return;
    closed_.complete(answer);
    // Hidden before the focus goes back, since Qt moves the focus on when the widget holding it is
    // hidden.
    hide();
    if (previousFocus_)
        previousFocus_->setFocus(Qt::OtherFocusReason);
    // Deferred, because the call can come from a button inside the card whose handler is still
    // running.
    deleteLater();
}

void ModalDialog::place() {
    // With a maximum of 420, a window 1000 wide gives a card of 420 at x = 290; one 400 wide gives
    // 352 at x = 24.
    const int width = std::max(0, std::min(maxWidth_, this->width() - 2 * windowInset));
    const int wanted = card_->hasHeightForWidth() ? card_->heightForWidth(width) : card_->sizeHint().height();
    // Not the minimum size: a wrapping text's minimum is its height at its narrowest.
    const int height = std::min(wanted, std::max(0, this->height() - 2 * windowInset));
    card_->setGeometry((this->width() - width) / 2, (this->height() - height) / 2, width, height);
}

void ModalDialog::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, AppPalette::of(this).isDark() ? 140 : 90));
}

void ModalDialog::mousePressEvent(QMouseEvent* event) {
    // A press that the card's widgets leave unhandled travels up to the dialog, so the position
    // has to tell card from barrier.
    if (!card_->geometry().contains(event->position().toPoint()))
        finish(std::nullopt);
}

void ModalDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    // Nothing that the card leaves unhandled goes on to the page behind it.
    event->accept();
}

// Qt passes Tab up from a child to its parents, so this override closes the cycle before the
// window's own chain is reached. The order is that of the card's object tree.
bool ModalDialog::focusNextPrevChild(bool next) {
    QList<QWidget*> chain;
    for (QWidget* widget : card_->findChildren<QWidget*>()) {
        if (widget->isVisibleTo(card_) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            chain << widget;
    }
    if (chain.isEmpty())
        return false;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype count = chain.size();
    // Adding count - 1 steps back without going negative: of two widgets, 0 leads back to (0 + 1)
    // % 2 = 1. Focus outside the chain enters at the first or last widget.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    if (watched == parent() && event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::eventFilter(watched, event);
}

Task<bool> confirmDialog(QWidget* context, ConfirmDialog dialog) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Text(rowTitleStyle, dialog.title));
    if (!dialog.body.isEmpty()) {
        column->addSpacing(8);
        column->addWidget(new Text(captionStyle, dialog.body));
    }
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // The callbacks are empty until the dialog that they must finish exists.
    auto* cancel = new SecondaryButton(dialog.cancelLabel, [] {});
    auto* confirm = new PrimaryButton(dialog.confirmLabel, [] {});
    cancel->setObjectName(dialog.keyPrefix + ".cancel");
    confirm->setObjectName(dialog.keyPrefix + ".confirm");
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    ModalDialog* shown = ModalDialog::open(context, content, dialog.maxWidth, 24);
    // open() has deleted `content` and both buttons with it, so neither pointer may be used from
    // here on.
    if (!shown)
        co_return false;
    shown->card()->setObjectName(dialog.keyPrefix + ".dialog");
    const QPointer<ModalDialog> guard(shown);
    cancel->setOnPressed([guard] {
        if (guard)
            guard->finish(false);
    });
    confirm->setOnPressed([guard] {
        if (guard)
            guard->finish(true);
    });
    const std::optional<bool> answer = co_await shown->closed();
    // The dialog may be gone by now, so only the answer is read; a dismissal counts as a refusal.
    co_return answer.value_or(false);
}

} // namespace tovrin

/*
 * Paints a filled circle with an icon and runs a stored action when pressed. The enabled state is
 * derived from having an action and not being busy, and a change to either applies that rule
 * again. While busy, a child ring turns where the icon was. The hover value blends the fill
 * between the two accent colours.
 */
#include "app/ui/round_button.h"

#include "app/ui/focus_ring.h"
#include "app/ui/progress_bar.h"

#include <QEvent>
#include <QPainter>

namespace tovrin {

RoundIconButton::RoundIconButton(Icon icon, const QString& tooltip, std::function<void()> onPressed,
                                 int diameter, QWidget* parent)
    : ButtonBase(parent), icon_(icon), diameter_(diameter), hover_([this] { update(); }) {
    setFixedSize(diameter, diameter);
    ring_ = new BusyRing(18, AppPalette::of(this).onAccent, this);
    ring_->move((diameter - 18) / 2, (diameter - 18) / 2);
    // A child hidden explicitly does not appear along with its parent, so the ring waits for
    // `setBusy`.
    ring_->hide();
    new FocusRing(*this, diameter / 2.0);
    setTooltip(tooltip);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_ && !busy_)
            onPressed_();
    });
    // Goes through the setter so that the enabled state is right from the start.
    setOnPressed(std::move(onPressed));
}

void RoundIconButton::setIcon(Icon icon) {
    icon_ = icon;
    update();
}

void RoundIconButton::setTooltip(const QString& tooltip) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void RoundIconButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    updateEnabled();
}

void RoundIconButton::setBusy(bool busy) {
    busy_ = busy;
    ring_->setVisible(busy);
    updateEnabled();
    update();
}

void RoundIconButton::updateEnabled() {
    setEnabled(onPressed_ && !busy_);
}

void RoundIconButton::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = mixColours(palette.accent, palette.accentStrong, hover_.value());
    // A busy button is disabled too but keeps its full colour, so the ring stands on a solid
    // ground.
    if (!isEnabled() && !busy_)
        fill = withAlpha(fill, disabledOpacity);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    if (!busy_)
        paintIcon(painter, icon_, rect(), 20, palette.onAccent);
}

void RoundIconButton::enterEvent(QEnterEvent* event) {
    if (isEnabled())
        hover_.animateTo(1);
    ButtonBase::enterEvent(event);
}

void RoundIconButton::leaveEvent(QEvent* event) {
    hover_.animateTo(0);
    ButtonBase::leaveEvent(event);
}

void RoundIconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // The ring stores its colour, while the fill and icon colours are looked up at each paint.
        ring_->setColour(AppPalette::of(this).onAccent);
        update();
    }
    // The button can become disabled under the pointer, for example when a press makes it busy, so
    // the hover colour is dropped at once instead of waiting for the pointer to leave.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        hover_.jumpTo(0);
    ButtonBase::changeEvent(event);
}

} // namespace tovrin

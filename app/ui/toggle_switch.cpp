#include "app/ui/toggle_switch.h"

#include "app/ui/focus_ring.h"
#include "app/ui/pill.h"

#include <QPainter>

namespace tovrin {

ToggleSwitch::ToggleSwitch(bool value, std::function<void(bool)> onChanged, const QString& label,
                           QWidget* parent)
    : ButtonBase(parent), onChanged_(std::move(onChanged)), position_([this] { update(); }, value ? 1 : 0) {
    setCheckable(true);
    setChecked(value);
    setFixedSize(36, 20);
    setAccessibleName(label);
    new FocusRing(*this, 10);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onChanged_)
            onChanged_(!isChecked());
    });
}

void ToggleSwitch::setValue(bool value) {
    if (value == isChecked())
        return;
    setChecked(value);
    position_.animateTo(value ? 1 : 0);
}

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    const double on = position_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, 36, 20);
    drawPill(painter, track, mixColours(palette.fill, palette.accent, on),
             mixColours(palette.border, withAlpha(palette.accent, 0), on));
    // In the 2 px inner margin: 2 px from the ends, centred in the height.
    const QRectF knob(2 + (36 - 4 - 14) * on, 3, 14, 14);
    painter.setPen(on < 1 ? QPen(withAlpha(palette.border, palette.border.alphaF() * (1 - on)), 1)
                          : Qt::NoPen);
    painter.setBrush(mixColours(palette.card, palette.onAccent, on));
    painter.drawEllipse(on < 1 ? knob.adjusted(0.5, 0.5, -0.5, -0.5) : knob);
}

} // namespace tovrin

/*
 * Buttons that paint themselves as pills. The base class adds the Enter keys and the cursor;
 * PillButton runs its look function at each paint to turn the current palette into colours, then
 * blends them by how far the hover and press transitions have come. Both transitions request a
 * repaint as they move. The concrete buttons supply a look and set label, icon or size. Whether a
 * button is enabled follows from whether it has a callback.
 */
#include "app/ui/buttons.h"

#include "app/ui/focus_ring.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace tovrin {

ButtonBase::ButtonBase(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ButtonBase::keyPressEvent(QKeyEvent* event) {
    // A held key would click over and over, so repeats go to the base class instead. On a disabled
    // button the key is swallowed without a click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ButtonBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            setCursor(Qt::ArrowCursor);
    }
    QAbstractButton::changeEvent(event);
}

PillButton::PillButton(Look look, std::function<void()> onPressed, QWidget* parent)
    : ButtonBase(parent),
      look_(std::move(look)),
      hover_([this] { update(); }),
      press_([this] { update(); }),
      ring_(new FocusRing(*this, 16)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnPressed(std::move(onPressed));
    // The slot reads the callback when clicked, so setOnPressed can replace it without connecting
    // again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { press_.animateTo(1); });
    connect(this, &QAbstractButton::released, this, [this] { press_.animateTo(0); });
}

// An empty callback disables the button and a real one enables it, overriding an earlier
// setEnabled call.
void PillButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

void PillButton::setLabel(const QString& label) {
    if (label == text())
        return;
    setText(label);
    updateGeometry();
    update();
}

void PillButton::setIcon(Icon icon) {
    icon_ = icon;
    updateGeometry();
    update();
}

// A set width wins over the content, and a label that doesn't fit is then elided; nullopt returns
// to measuring.
void PillButton::setWidth(std::optional<int> width) {
    width_ = width;
    updateGeometry();
}

void PillButton::setMargins(int left, int right) {
    marginLeft_ = left;
    marginRight_ = right;
    updateGeometry();
}

QSize PillButton::sizeHint() const {
    if (width_)
        return {*width_, 32};
    const QFontMetricsF metrics(labelStyle(lightPalette).font(font()));
    double content = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    // The gap of 4 counts only between an icon and a label, as in paintContent. An icon of 18 with
    // a label of 50.3 makes 72.3, rounded up to 73 before the margins are added.
    if (icon_)
        content += iconSize_ + (text().isEmpty() ? 0 : 4);
    return {static_cast<int>(std::ceil(content)) + marginLeft_ + marginRight_, 32};
}

void PillButton::enterEvent(QEnterEvent* event) {
    hover_.animateTo(1);
    ButtonBase::enterEvent(event);
}

void PillButton::leaveEvent(QEvent* event) {
    hover_.animateTo(0);
    ButtonBase::leaveEvent(event);
}

void PillButton::changeEvent(QEvent* event) {
    // Both effects are cleared at once, so no leftover tint or shrinking shows while disabled or
    // on being enabled again.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        hover_.jumpTo(0);
        press_.jumpTo(0);
    }
    ButtonBase::changeEvent(event);
}

void PillButton::paintEvent(QPaintEvent* /*event*/) {
    // Dragging away unpresses the button without a signal.
    if (!isDown() && press_.target() != 0)
        press_.animateTo(0);
    const AppPalette palette = AppPalette::of(this);
    const PillColours colours = look_(palette);
    const bool enabled = isEnabled();
    const double hover = enabled ? hover_.value() : 0;
    QColor background = mixColours(colours.background, colours.hoverBackground, hover);
    // Applied after the hover blend, so a full press gives the same colour whether or not the
    // pointer's tint had finished.
    background = mixColours(background, blendOver(palette.hover, colours.hoverBackground), press_.value());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // A full press shrinks the drawing to 97 percent about its centre, so 100 pixels become 97;
    // the widget's own geometry and click area stay the same.
    const double scale = 1 - 0.03 * press_.value();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    QRectF pill = rect();
    if (colours.border) {
        // Without a hover border the normal one is blended with itself and so doesn't change.
        const QColor border =
            mixColours(*colours.border, colours.hoverBorder.value_or(*colours.border), hover);
        pill.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(border, 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(background);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // Only the content fades when the button itself is disabled; a disabled row dims it as a whole.
    if (testAttribute(Qt::WA_ForceDisabled))
        painter.setOpacity(disabledOpacity);
    // The margins narrow the content alone; the pill has been drawn over the full width.
    paintContent(painter, QRectF(rect()).adjusted(marginLeft_, 0, -marginRight_, 0), colours.foreground);
}

void PillButton::paintContent(QPainter& painter, const QRectF& box, const QColor& foreground) {
    const QFont font = labelStyle(AppPalette::of(this)).font(this->font());
    const QFontMetricsF metrics(font);
    const double gap = icon_ && !text().isEmpty() ? 4 : 0;
    const double available = box.width() - (icon_ ? iconSize_ + gap : 0);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, available));
    const double labelWidth = label.isEmpty() ? 0 : metrics.horizontalAdvance(label);
    const double total = (icon_ ? iconSize_ + gap : 0) + labelWidth;
    // Icon, gap and label are centred as one group: in a box 100 wide, an icon of 16 and a label
    // of 40 total 60, so the icon starts at 20 and the label at 40.
    double x = box.left() + (box.width() - total) / 2;
    if (icon_) {
        paintIcon(painter, icon_, QRectF(x, box.top(), iconSize_, box.height()), iconSize_, foreground);
        x += iconSize_ + gap;
    }
    if (!label.isEmpty()) {
        painter.setFont(font);
        painter.setPen(foreground);
        // drawText takes a baseline, not a top edge. With ascent 12 and descent 4 around a centre
        // of 16 it is 20, and the text spans 8 to 24.
        const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(x, baseline), label);
    }
}

PrimaryButton::PrimaryButton(const QString& label, std::function<void()> onPressed, Icon icon,
                             QWidget* parent)
    : PillButton(
          [](const AppPalette& p) {
              // The same colours as AppStyle gives a dialog's default button, so a change here
              // belongs there too.
              return PillColours{p.text, mixColours(p.text, p.background, 0.14), p.background, {}, {}};
          },
          std::move(onPressed), parent) {
    setText(label);
    setIcon(icon);
}

SecondaryButton::SecondaryButton(const QString& label, std::function<void()> onPressed, Icon icon,
                                 QWidget* parent)
    : PillButton(
          [](const AppPalette& p) {
              // Both backgrounds are equal, so hovering shows in the border alone, as on
              // AppStyle's other dialog buttons.
              return PillColours{p.raised, p.raised, p.text, withAlpha(p.border, p.border.alphaF() * 1.8),
                                 p.text};
          },
          std::move(onPressed), parent) {
    setText(label);
    setIcon(icon);
}

IconActionButton::IconActionButton(Icon icon, const QString& tooltip, std::function<void()> onPressed,
                                   bool selected, QWidget* parent)
    : PillButton(
          [this](const AppPalette& p) {
              // Read at each paint rather than when the look is made, so setSelected needs no more
              // than a repaint, and capturing this before the object is complete does no harm.
              const bool on = selected_;
              return PillColours{on ? p.fill : QColor(0, 0, 0, 0),
                                 on ? blendOver(p.hover, p.fill) : p.fill,
                                 p.textMuted,
                                 {},
                                 {}};
          },
          std::move(onPressed), parent) {
    setIcon(icon);
    setIconSize(18);
    setWidth(32);
    // With a fixed width of 32 and no margins, the icon is centred in a round button.
    setMargins(0, 0);
    setSelected(selected);
    setTooltip(tooltip);
}

void IconActionButton::setTooltip(const QString& tooltip) {
    setToolTip(tooltip);
    // The button has no text, so the tooltip also serves as its name for assistive technologies.
    setAccessibleName(tooltip);
}

void IconActionButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

} // namespace tovrin

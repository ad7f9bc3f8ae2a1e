/*
 * Paints rounded boxes, a selectable card and a selection mark from the palette looked up at each
 * paint. ChoiceCard keeps its checked state in the button, while two transitions, one for
 * selection and one for hover, hold the values it paints with and repaint it as they move.
 * SelectionDot has no transition and changes at once.
 */
#include "app/ui/surfaces.h"
#include "app/ui/focus_ring.h"

#include <QEvent>
#include <QPainter>

namespace tovrin {

RoundedBox::RoundedBox(ColourRole fill, std::optional<ColourRole> border, double radius, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), radius_(radius) {}

void RoundedBox::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette[fill_]);
    if (border_)
        painter.setPen(QPen(palette[*border_], 1));
    else
        painter.setPen(Qt::NoPen);
    // A 1 px pen is centred on its path; half a pixel inwards it fills the outermost pixel instead
    // of being cut in half by the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

ChoiceCard::ChoiceCard(double radius, QWidget* parent)
    : ButtonBase(parent), radius_(radius), selected_([this] { update(); }), hover_([this] { update(); }) {
    setCheckable(true);
    setAutoExclusive(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    new FocusRing(*this, radius);
}

void ChoiceCard::setSelected(bool selected) {
    // The checked state can change without the animation, so both must already agree before the
    // call is skipped.
    if (selected == isChecked() && selected_.target() == (selected ? 1 : 0))
        return;
    setChecked(selected);
    selected_.animateTo(selected ? 1 : 0);
}

void ChoiceCard::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    const double on = selected_.value();
    // Hover is mixed in first and selection over it, so the hover tint fades out as the card
    // becomes selected.
    QColor fill = mixColours(palette.card, blendOver(palette.hover, palette.card), hover_.value());
    fill = mixColours(fill, blendOver(palette.accentSoft, palette.card), on);
    const QColor border = mixColours(palette.border, palette.accent, on);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(QPen(border, 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

void ChoiceCard::enterEvent(QEnterEvent* event) {
    hover_.animateTo(1);
    ButtonBase::enterEvent(event);
}

void ChoiceCard::leaveEvent(QEvent* event) {
    hover_.animateTo(0);
    ButtonBase::leaveEvent(event);
}

SelectionDot::SelectionDot(bool selected, QWidget* parent) : QWidget(parent), selected_(selected) {
    setFixedSize(18, 18);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SelectionDot::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void SelectionDot::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's path is 16 px across and its 1.5 px pen reaches 0.75 px further out, still inside
    // the 18 px widget.
    const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(selected_ ? palette.accent : palette.textMuted, 1.5));
    painter.drawEllipse(ring);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent);
        // 3.5 px in from the ring's path leaves a dot 9 px across.
        painter.drawEllipse(ring.adjusted(3.5, 3.5, -3.5, -3.5));
    }
}

} // namespace tovrin

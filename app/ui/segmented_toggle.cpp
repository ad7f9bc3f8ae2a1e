/*
 * Builds a row of checkable options inside a pill, with at most one of them selected. The base
 * class keeps the option widgets in order, and a click passes the option's index to `choose`,
 * which the typed subclass turns into a value for its callback. The raised highlight moves when
 * `setSelectedIndex` tells each option whether it is the chosen one. An index that matches no
 * option, such as -1, leaves them all unselected.
 */
#include "app/ui/segmented_toggle.h"

#include "app/ui/focus_ring.h"
#include "app/ui/pill.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace tovrin {

SegmentedToggleOption::SegmentedToggleOption(const QString& label, QWidget* parent)
    : ButtonBase(parent), selected_([this] { update(); }) {
    setText(label);
    setCheckable(true);
    // Announced as one choice of several, with its selected state.
    setAutoExclusive(true);
    setFixedHeight(28);
    new FocusRing(*this, 14);
}

void SegmentedToggleOption::setSelected(bool selected) {
    if (!selected && isChecked()) {
        // An exclusive button cannot be unchecked while it is the checked one; a value that is none of
        // the options unchecks them all.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    } else {
        setChecked(selected);
    }
    // Only the raised pill fades; the text's colour and weight follow the checked state at once.
    selected_.animateTo(selected ? 1 : 0);
    update();
}

QSize SegmentedToggleOption::sizeHint() const {
    // Room for the label in either weight: a heavier face is not always the wider one.
    double widest = 0;
    for (const int weight : {500, 600}) {
        const QFontMetricsF metrics(labelStyle(lightPalette).withWeight(weight).font(font()));
        widest = std::max(widest, metrics.horizontalAdvance(text()));
    }
    // Leaves 12 px on each side, as the painting does: a widest label of 41.3 px gives 42 + 24 =
    // 66.
    return {static_cast<int>(std::ceil(widest)) + 24, 28};
}

void SegmentedToggleOption::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    const double on = selected_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplying by the colour's own alpha keeps a translucent palette colour translucent: 0.4
    // becomes 0.2 halfway through the fade.
    if (on > 0)
        drawPill(painter, rect(), withAlpha(palette.raised, palette.raised.alphaF() * on),
                 withAlpha(palette.border, palette.border.alphaF() * on));
    const bool selected = isChecked();
    const QFont font = labelStyle(palette).withWeight(selected ? 600 : 500).font(this->font());
    painter.setFont(font);
    painter.setPen(selected ? palette.text : palette.textMuted);
    const QFontMetricsF metrics(font);
    // With equal widths an option can be narrower than its size hint, and the label must then be
    // shortened.
    const QString label = metrics.elidedText(text(), Qt::ElideRight, width() - 24);
    painter.drawText(QRectF(rect()).adjusted(12, 0, -12, 0), Qt::AlignCenter, label);
}

void SegmentedToggleOption::keyPressEvent(QKeyEvent* event) {
    // The arrow keys move between the options, as in a radio group.
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        ButtonBase::keyPressEvent(event);
        return;
    }
    // Children are listed in the order they were created, which matches the row because
    // `setLabels` adds and removes options only at the end.
    QList<SegmentedToggleOption*> siblings =
        parentWidget()->findChildren<SegmentedToggleOption*>(Qt::FindDirectChildrenOnly);
    const qsizetype index = siblings.indexOf(this) + step;
    // There is no wrap-around: Left on the first option gives -1 and Right on the last gives the
    // size, and both leave the focus alone. Moving the focus does not select anything.
    if (index >= 0 && index < siblings.size())
        siblings[index]->setFocus(Qt::TabFocusReason);
    event->accept();
}

SegmentedToggleBase::SegmentedToggleBase(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    // The 28 px options plus the 2 px margins above and below.
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Needs the layout to exist already, since new options are added to it.
    setLabels(labels);
}

// Reuses the widgets already in place, adds missing ones and deletes surplus ones at the end.
// Going from three labels to two renames the first two options and deletes the third.
void SegmentedToggleBase::setLabels(const QStringList& labels) {
    for (qsizetype index = 0; index < labels.size(); ++index) {
        if (static_cast<std::size_t>(index) < options_.size()) {
            options_[static_cast<std::size_t>(index)]->setText(labels[index]);
            options_[static_cast<std::size_t>(index)]->updateGeometry();
            continue;
        }
        auto* option = new SegmentedToggleOption(labels[index], this);
        layout()->addWidget(option);
        // The captured index stays right because an option never changes its position.
        connect(option, &QAbstractButton::clicked, this, [this, index] { choose(static_cast<int>(index)); });
        options_.push_back(option);
    }
    while (options_.size() > static_cast<std::size_t>(labels.size())) {
        // Deleting the widget also takes it out of the layout and out of its parent's children.
        delete options_.back();
        options_.pop_back();
    }
    // Options added just now need the size policy and stretch as well.
    applyEqualWidths();
}

void SegmentedToggleBase::setEqualWidths() {
    equalWidths_ = true;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyEqualWidths();
}

void SegmentedToggleBase::applyEqualWidths() {
    if (!equalWidths_)
        return;
    auto* row = static_cast<QBoxLayout*>(layout());
    for (std::size_t i = 0; i < options_.size(); ++i) {
        // Ignoring the size hints leaves the equal stretches alone to share out the width;
        // otherwise longer labels could get more.
        options_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->setStretch(static_cast<int>(i), 1);
    }
}

void SegmentedToggleBase::setSelectedIndex(int index) {
    selected_ = index;
    for (std::size_t i = 0; i < options_.size(); ++i)
        options_[i]->setSelected(static_cast<int>(i) == index);
}

void SegmentedToggleBase::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPill(painter, rect(), palette.fill, palette.border);
}

} // namespace tovrin

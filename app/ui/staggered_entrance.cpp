/*
 * Wraps a child and drives its opacity and vertical offset from one run that covers both the delay
 * and the movement. The run starts when the widget is first polished, and its steps go through
 * apply to place. No layout holds the child, so the wrapper passes on the child's size hints and
 * sets its geometry itself.
 */
#include "app/ui/staggered_entrance.h"

#include "app/ui/widget_opacity.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace tovrin {

StaggeredEntrance::StaggeredEntrance(QWidget* child, int index, QWidget* parent)
    : QWidget(parent),
      child_(child),
      index_(index),
      run_(
          delayOf(index) + componentMotion, [this](double fraction) { apply(fraction); },
          [this] { setWidgetOpacity(*this, 1); }) {
    // Read before setParent, which hides the child: one that was hidden explicitly stays hidden,
    // while one that was never shown is shown.
    const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    child_->setParent(this);
    if (!hidden)
        child_->show();
    setSizePolicy(child_->sizePolicy());
    setWidgetOpacity(*this, 0.0001);
    // Asked for reduced motion while it runs, it shows its end at once.
    reducedMotionChanges().addListener(this, [this] {
        if (reducedMotion() && run_.running())
            run_.finish();
    });
}

Duration StaggeredEntrance::delayOf(int index) {
    // Index 2 waits 48 ms, and 6 or more waits 144 ms.
    return 24ms * std::clamp(index, 0, 6);
}

double StaggeredEntrance::visibleProgress(double fraction, int index) {
    const double delay = std::chrono::duration<double>(delayOf(index)).count();
    // The delay's share of the run; what follows it is stretched to 0..1 before easing. If start
    // is 0.25, a fraction of 0.625 gives easeOut(0.5).
    const double start = delay / (delay + std::chrono::duration<double>(componentMotion).count());
    if (fraction <= start)
        return 0;
    return easeOut((fraction - start) / (1 - start));
}

void StaggeredEntrance::apply(double fraction) {
    visible_ = visibleProgress(fraction, index_);
    if (fraction < 1)
        setWidgetOpacity(*this, std::max(visible_, 0.0001));
    place();
}

void StaggeredEntrance::place() {
    child_->setGeometry(0, static_cast<int>(std::lround((1 - visible_) * 4)), width(), height());
}

bool StaggeredEntrance::event(QEvent* event) {
    if (event->type() == QEvent::Polish && !run_.started()) {
        // A running or finished entrance is never restarted.
        if (reducedMotion())
            run_.finish();
        else
            run_.start();
    }
    // The child's size hints may have changed, and without a layout here the parent's layout has
    // to be told.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void StaggeredEntrance::resizeEvent(QResizeEvent* /*event*/) {
    place();
}

// The child's own least size counts too: a notice asks for less than it allows itself.
QSize StaggeredEntrance::sizeHint() const {
    return child_->sizeHint().expandedTo(child_->minimumSize());
}

QSize StaggeredEntrance::minimumSizeHint() const {
    return child_->minimumSizeHint().expandedTo(child_->minimumSize());
}

bool StaggeredEntrance::hasHeightForWidth() const {
    return child_->hasHeightForWidth();
}

int StaggeredEntrance::heightForWidth(int width) const {
    return std::max(child_->heightForWidth(width), child_->minimumHeight());
}

} // namespace tovrin

/*
 * Swaps pages in two phases. showPage retires the current page to outgoing, tells it that it is
 * leaving and takes in the new one; then frame moves and fades both for each step of the run until
 * finish settles the new page and discards the old. Without animation the same steps happen within
 * the one call.
 */
#include "app/shell/section_switcher.h"

#include "app/ui/page_scaffold.h"
#include "app/ui/widget_opacity.h"

#include <QCoreApplication>

#include <cmath>

namespace tovrin {

SectionSwitcher::SectionSwitcher(QWidget* parent)
    : QWidget(parent),
      run_(
          componentMotion, [this](double fraction) { frame(fraction); }, [this] { finish(); }) {
    setObjectName("shell.pages");
}

// The page must not be null, nor be the current one, which is about to become the outgoing page
// and be deleted.
void SectionSwitcher::showPage(QWidget* page, bool animate) {
    // A transition under way ends where it was going.
    if (run_.running()) {
        run_.stop();
        finish();
    }
    dropOutgoing();
    outgoing_ = current_;
    if (outgoing_) {
        // Sent synchronously, so the old page handles it before the new one is adopted.
        QEvent leaving(pageLeavingEvent());
        QCoreApplication::sendEvent(outgoing_, &leaving);
    }
    current_ = page;
    page->setParent(this);
    if (!animate || !outgoing_ || reducedMotion()) {
        dropOutgoing();
        frame(1);
        page->show();
        finish();
        return;
    }
    // The start position and zero opacity are set before showing, so the page doesn't flash in its
    // final place.
    frame(0);
    page->show();
    page->raise();
    run_.start();
}

void SectionSwitcher::frame(double fraction) {
    eased_ = easeOut(fraction);
    // In an area 1000 high the full offset is 8 pixels; at an eased value of 0.5 both pages sit 4
    // pixels down.
    const int drop = static_cast<int>(std::lround(rise * height() * (1 - eased_)));
    if (current_) {
        current_->setGeometry(0, drop, width(), height());
        setWidgetOpacity(*current_, eased_);
    }
    if (outgoing_) {
        outgoing_->setGeometry(0, static_cast<int>(std::lround(rise * height() * eased_)), width(), height());
        setWidgetOpacity(*outgoing_, 1 - eased_);
    }
}

void SectionSwitcher::finish() {
    eased_ = 1;
    dropOutgoing();
    if (current_) {
        current_->setGeometry(rect());
        setWidgetOpacity(*current_, 1);
    }
}

void SectionSwitcher::dropOutgoing() {
    if (!outgoing_)
        return;
    outgoing_->hide();
    // Its own button may be what asked for the switch.
    outgoing_->deleteLater();
    outgoing_ = nullptr;
}

void SectionSwitcher::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Replaying the current fraction gives both pages the new size without disturbing the
    // transition.
    if (run_.running())
        frame(run_.value());
    else if (current_)
        current_->setGeometry(rect());
}

} // namespace tovrin

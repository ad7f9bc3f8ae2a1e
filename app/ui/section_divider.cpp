/*
 * Fills a strip one pixel high with the palette's border colour, looked up at each paint, so no
 * colour is stored.
 */
#include "app/ui/section_divider.h"

#include "app/ui/palette.h"

#include <QPainter>

namespace tovrin {

SectionDivider::SectionDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SectionDivider::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), AppPalette::of(this).border);
}

} // namespace tovrin

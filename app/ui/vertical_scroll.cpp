#include "app/ui/vertical_scroll.h"

#include <QFrame>

namespace tovrin {

void makeVerticalScroll(QScrollArea& scroll) {
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.viewport()->setAutoFillBackground(false);
}

} // namespace tovrin

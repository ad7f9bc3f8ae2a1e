// The plain vertical scroll area of pages, dialogs and the first run.
#pragma once

#include <QScrollArea>

namespace tovrin {

/// No frame and no background of its own, scrolling only up and down, its content as wide as it is.
void makeVerticalScroll(QScrollArea& scroll);

} // namespace tovrin

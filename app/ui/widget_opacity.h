// Drawing a widget and its children faded.
#pragma once

#include <QWidget>

namespace tovrin {

/// Draws the widget and its children at this opacity; 1 removes the effect.
void setWidgetOpacity(QWidget& widget, double opacity);
double widgetOpacity(const QWidget& widget);

} // namespace tovrin

// Views side by side or one under another, for the small arrangements inside rows and cards.
#pragma once

#include <QList>
#include <QWidget>

namespace tovrin {

/// Items side by side, vertically centred, `spacing` apart; for a row's trailing controls.
QWidget* Row(const QList<QWidget*>& items, int spacing = 8);
/// Items one under the other, `spacing` apart, as wide as the column unless their size is fixed.
QWidget* Column(const QList<QWidget*>& items, int spacing = 8);
/// The child at the left end of the space it is given.
QWidget* LeftAligned(QWidget* child);

/// The platform's minimum interactive size is none here: the control as it is.
inline QWidget* MinSizeBox(QWidget* child) {
    return child;
}

} // namespace tovrin

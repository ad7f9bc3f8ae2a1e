// The host's artwork, and the colours that it is drawn in.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

namespace tovrin::host {

/// The shade for dark backgrounds, which the indicator and the status icon's rim both are.
inline constexpr QColor accentColor(139, 147, 240);

/// The shape of an asset image, filled with one colour.
QImage templateImage(const QString& asset, int pixels, const QColor& color);

/// The status item's icon for a state word. It brings its own contrast, since a panel's colour is unknown.
QIcon statusIcon(const QString& state);
/// The small disc beside a menu item, for a status word.
QIcon statusDotImage(const QString& status);
QIcon applicationIcon();

} // namespace tovrin::host

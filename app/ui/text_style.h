// The seven text styles. Each sets a few properties and inherits the rest, the family above all.
#pragma once

#include "app/ui/palette.h"

#include <QFont>
#include <QStringList>

#include <optional>

namespace tovrin {

struct TextStyle {
    QColor colour;
    int size = 13;
    std::optional<int> weight;
    std::optional<double> letterSpacing;
    /// A multiple of the size.
    double lineHeight = 1.4;
    std::optional<QStringList> families;

    /// The ambient font with this style's properties.
    QFont font(QFont base) const;
    double linePixels() const { return size * lineHeight; }

    TextStyle withColour(QColor value) const;
    TextStyle withWeight(int value) const;
};

using TextStyleOf = TextStyle (*)(const AppPalette&);

TextStyle pageTitleStyle(const AppPalette& palette);
TextStyle sectionTitleStyle(const AppPalette& palette);
TextStyle rowTitleStyle(const AppPalette& palette);
TextStyle bodyStyle(const AppPalette& palette);
TextStyle labelStyle(const AppPalette& palette);
TextStyle captionStyle(const AppPalette& palette);
TextStyle monoStyle(const AppPalette& palette);

/// Pretendard where installed, else Inter, then the CJK faces.
QStringList appFontFamilies();

} // namespace tovrin

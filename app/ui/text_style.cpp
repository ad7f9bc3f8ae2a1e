/*
 * Defines the text styles as functions of the palette and turns a style into a QFont. Since a
 * style is built anew from the palette on each call, a caller gets new colours by calling its
 * function again.
 */
#include "app/ui/text_style.h"

namespace tovrin {

// Weight, spacing and families left unset keep the values of base; the pixel size is always
// replaced.
QFont TextStyle::font(QFont base) const {
    base.setPixelSize(size);
    if (weight)
        base.setWeight(static_cast<QFont::Weight>(*weight));
    if (letterSpacing)
        base.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    if (families) {
        base.setFamilies(*families);
        // Guides Qt's choice of a fallback when none of the listed families is installed.
        base.setStyleHint(QFont::Monospace);
    }
    return base;
}

// Returns a changed copy, so calls can be chained and the original stays as it was.
TextStyle TextStyle::withColour(QColor value) const {
    TextStyle copy = *this;
    copy.colour = value;
    return copy;
}

TextStyle TextStyle::withWeight(int value) const {
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

TextStyle pageTitleStyle(const AppPalette& palette) {
    return {.colour = palette.text, .size = 22, .weight = 300, .letterSpacing = -0.77, .lineHeight = 1.2};
}

TextStyle sectionTitleStyle(const AppPalette& palette) {
    return {.colour = palette.textMuted, .size = 12, .weight = 500, .letterSpacing = 0.4, .lineHeight = 1.4};
}

TextStyle rowTitleStyle(const AppPalette& palette) {
    return {.colour = palette.text, .size = 14, .weight = 500, .letterSpacing = -0.1, .lineHeight = 1.4};
}

TextStyle bodyStyle(const AppPalette& palette) {
    // A line takes 13 × 1.4 = 18.2 px; linePixels() leaves the fraction for callers to round.
    return {.colour = palette.text, .size = 13, .weight = 400, .lineHeight = 1.4};
}

TextStyle labelStyle(const AppPalette& palette) {
    return {.colour = palette.text, .size = 13, .weight = 500, .lineHeight = 1.2};
}

TextStyle captionStyle(const AppPalette& palette) {
    return {.colour = palette.textMuted, .size = 12, .weight = 400, .lineHeight = 1.45};
}

TextStyle monoStyle(const AppPalette& palette) {
    // No weight: a code-like value keeps the weight of what surrounds it.
    return {.colour = palette.text,
            .size = 12,
            .lineHeight = 1.4,
            .families = QStringList{"Menlo", "DejaVu Sans Mono", "Noto Sans Mono CJK JP", "monospace"}};
}

// The order is the preference: Qt takes the first family installed and turns to later ones for
// missing glyphs.
QStringList appFontFamilies() {
    return {"Pretendard",   "Inter",       "Hiragino Sans",    "Noto Sans CJK JP",
            "Yu Gothic UI", "PingFang SC", "Noto Sans CJK SC", "Microsoft YaHei UI"};
}

} // namespace tovrin

// The sixteen colours that every view of the program is drawn in, light and dark.
#pragma once

#include <QColor>

#include <array>

class QPalette;
class QWidget;

namespace tovrin {

enum class ColourRole {
    background,
    sidebar,
    card,
    text,
    textMuted,
    border,
    fill,
    raised,
    hover,
    accent,
    onAccent,
    accentSoft,
    accentStrong,
    success,
    warning,
    danger,
};

struct AppPalette {
    QColor background;
    QColor sidebar;
    QColor card;
    QColor text;
    QColor textMuted;
    QColor border;
    QColor fill;
    QColor raised;
    QColor hover;
    QColor accent;
    QColor onAccent;
    QColor accentSoft;
    QColor accentStrong;
    QColor success;
    QColor warning;
    QColor danger;

    /// The palette of the nearest scope at or above the widget (windows included); without one, the
    /// program's own (`setProgramPalette`), which is light until the root view sets it.
    static AppPalette of(const QWidget* widget);

    /// Every role, alpha included, moved the fraction t of the way towards `other`.
    AppPalette lerp(const AppPalette& other, double t) const;

    const QColor& operator[](ColourRole role) const;
    bool operator==(const AppPalette&) const = default;

    /// Whether the background is dark (relative luminance below 0.2).
    bool isDark() const;
};

extern const AppPalette lightPalette;
extern const AppPalette darkPalette;

/// Colour interpolation of each channel, alpha included.
QColor mixColours(const QColor& from, const QColor& to, double t);
/// `over` composited on top of `under`.
QColor blendOver(const QColor& over, const QColor& under);
QColor withAlpha(const QColor& colour, double alpha);

/// Gives the widget, everything below it and the windows it opens this palette. Each descendant gets a
/// palette change event, so a new appearance shows at once. Qt's own widgets get a matching QPalette.
void setPaletteScope(QWidget& widget, const AppPalette& palette);

/// The palette of what lies outside every scope: the window around the root view, and the toasts and
/// dialogs laid over that window.
void setProgramPalette(const AppPalette& palette);

/// Qt's roles in the palette's colours: for text fields, dialogs and what else Qt draws itself.
QPalette toQPalette(const AppPalette& palette);

} // namespace tovrin

/*
 * Finds the colours for a widget and does the arithmetic on them. A scope is a dynamic property
 * holding an `AppPalette`; `AppPalette::of` looks for it up the chain of parents and falls back on
 * `programPalette`, then on `lightPalette`. `setPaletteScope` stores that property and also gives
 * the widget a matching `QPalette`, whose change event is the signal for views to read their
 * colours again.
 */
#include "app/ui/palette.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(tovrin::AppPalette)

namespace tovrin {
namespace {

constexpr const char* scopeProperty = "appPalette";

std::optional<AppPalette> programPalette;

// In the order of `ColourRole`, because `operator[]` uses the role's value as the index. `lerp`
// also runs over this table, so a colour left out of it would stay default-made instead of mixed.
constexpr std::array roles{
    &AppPalette::background,   &AppPalette::sidebar, &AppPalette::card,     &AppPalette::text,
    &AppPalette::textMuted,    &AppPalette::border,  &AppPalette::fill,     &AppPalette::raised,
    &AppPalette::hover,        &AppPalette::accent,  &AppPalette::onAccent, &AppPalette::accentSoft,
    &AppPalette::accentStrong, &AppPalette::success, &AppPalette::warning,  &AppPalette::danger,
};

// `QColor(QRgb)` ignores the alpha byte and gives an opaque colour, so the alpha, 0..255, is set
// apart.
QColor rgba(QRgb rgb, int alpha = 255) {
    QColor colour(rgb);
    colour.setAlpha(alpha);
    return colour;
}

// Undoes the sRGB curve for a channel in 0..1, as the luminance sum needs linear light.
double linearChannel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

} // namespace

const AppPalette lightPalette{
    .background = rgba(0xFAFAF8),
    .sidebar = rgba(0xF4F3EF),
    .card = rgba(0xF1F0EC),
    .text = rgba(0x18181B),
    .textMuted = rgba(0x5F5F66),
    .border = rgba(0x18181B, 26),
    .fill = rgba(0x18181B, 15),
    .raised = rgba(0xFFFFFF),
    .hover = rgba(0x18181B, 10),
    .accent = rgba(0x4F5BD5),
    .onAccent = rgba(0xFFFFFF),
    .accentSoft = rgba(0x4F5BD5, 26),
    .accentStrong = rgba(0x3F4AC4),
    .success = rgba(0x2F7D5B),
    .warning = rgba(0xB45309),
    .danger = rgba(0xC2410C),
};

const AppPalette darkPalette{
    .background = rgba(0x0B0B0C),
    .sidebar = rgba(0x101012),
    .card = rgba(0x161618),
    .text = rgba(0xF4F4F5),
    .textMuted = rgba(0xA9A9B1),
    .border = rgba(0xF4F4F5, 26),
    .fill = rgba(0xF4F4F5, 20),
    .raised = rgba(0x2A2A2E),
    .hover = rgba(0xF4F4F5, 15),
    .accent = rgba(0x8B93F0),
    .onAccent = rgba(0x0B0B0C),
    .accentSoft = rgba(0x8B93F0, 36),
    .accentStrong = rgba(0xA3A9F4),
    .success = rgba(0x4FB286),
    .warning = rgba(0xE08A3C),
    .danger = rgba(0xF07A4A),
};

// `parentWidget` leads from a dialog to its owner as well, so the search does not stop at a
// window. Null goes straight to the fallback.
AppPalette AppPalette::of(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        const QVariant scope = widget->property(scopeProperty);
        if (scope.isValid())
            return scope.value<AppPalette>();
    }
    return programPalette.value_or(lightPalette);
}

void setProgramPalette(const AppPalette& palette) {
    programPalette = palette;
}

AppPalette AppPalette::lerp(const AppPalette& other, double t) const {
    AppPalette result;
    for (const auto role : roles)
        result.*role = mixColours(this->*role, other.*role, t);
    return result;
}

const QColor& AppPalette::operator[](ColourRole role) const {
    return this->*roles[static_cast<std::size_t>(role)];
}

bool AppPalette::isDark() const {
    // The light background comes to about 0.95 and the dark one to about 0.003, far on either side
    // of the limit.
    const double luminance = 0.2126 * linearChannel(background.redF()) +
                             0.7152 * linearChannel(background.greenF()) +
                             0.0722 * linearChannel(background.blueF());
    return luminance < 0.2;
}

QColor mixColours(const QColor& from, const QColor& to, double t) {
    const auto channel = [t](int a, int b) {
        // Halves round away from 0: 10 to 20 at 0.25 is 12.5, so 13. A `t` outside 0..1
        // extrapolates until the clamp stops it.
        return std::clamp(static_cast<int>(std::lround(a + (b - a) * t)), 0, 255);
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

QColor blendOver(const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    const double b = under.alphaF() * (1 - a);
    const double alpha = a + b;
    // Two fully transparent colours would divide by 0 below.
    if (alpha <= 0)
        return QColor(0, 0, 0, 0);
    // The channels are not premultiplied, so the weighted sum is divided by the total alpha. An
    // alpha of 26/255 with red 79 over an opaque red 250 gives about 233.
    const auto channel = [&](double top, double bottom) { return (top * a + bottom * b) / alpha; };
    return QColor::fromRgbF(static_cast<float>(channel(over.redF(), under.redF())),
                            static_cast<float>(channel(over.greenF(), under.greenF())),
                            static_cast<float>(channel(over.blueF(), under.blueF())),
                            static_cast<float>(alpha));
}

QColor withAlpha(const QColor& colour, double alpha) {
    QColor result = colour;
    result.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return result;
}

QPalette toQPalette(const AppPalette& p) {
    QPalette palette;
    const QColor transparent(0, 0, 0, 0);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const auto set = [&](QPalette::ColorRole role, const QColor& colour) {
            palette.setColor(group, role, colour);
        };
        // Only the text colour differs in the disabled group; `withAlpha` replaces the alpha, it
        // does not scale it.
        const QColor text = group == QPalette::Disabled ? withAlpha(p.text, 0.45) : p.text;
        set(QPalette::Window, p.background);
        set(QPalette::WindowText, text);
        set(QPalette::Base, p.raised);
        set(QPalette::AlternateBase, p.card);
        set(QPalette::Text, text);
        set(QPalette::PlaceholderText, p.textMuted);
        set(QPalette::Button, p.raised);
        set(QPalette::ButtonText, text);
        set(QPalette::BrightText, p.onAccent);
        set(QPalette::Highlight, blendOver(p.accentSoft, p.background));
        set(QPalette::HighlightedText, p.text);
        set(QPalette::ToolTipBase, p.text);
        set(QPalette::ToolTipText, p.background);
        set(QPalette::Link, p.accent);
        set(QPalette::LinkVisited, p.accentStrong);
        set(QPalette::Light, p.raised);
        set(QPalette::Midlight, p.card);
        set(QPalette::Mid, blendOver(p.border, p.background));
        set(QPalette::Dark, p.textMuted);
        set(QPalette::Shadow, transparent);
    }
    return palette;
}

void setPaletteScope(QWidget& widget, const AppPalette& palette) {
    // Must come before `setPalette`, which sends the change event at once: a view calling
    // `AppPalette::of` in its handler has to find the new colours.
    widget.setProperty(scopeProperty, QVariant::fromValue(palette));
    const QPalette qt = toQPalette(palette);
    widget.setPalette(qt);
    // Windows do not inherit a palette from their parent: dialogs and menus that are open follow here.
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (child->isWindow()) {
            child->setPalette(qt);
            child->update();
        }
    }
}

} // namespace tovrin

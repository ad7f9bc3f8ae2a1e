/*
 * Checks the two palettes colour by colour, how a widget finds the palette that applies to it, how
 * two palettes blend, and what the text styles take from a palette. The tests share only the
 * constants `lightPalette` and `darkPalette`. The widgets are never shown, since the lookups here
 * need no more than their parents.
 */
#include "app/ui/palette.h"
#include "app/ui/text_style.h"
#include "tests/support/support.h"

#include <QPalette>
#include <QWidget>

namespace tovrin {
namespace {

// Colours are six hex digits without alpha, which has its own field from 0 to 255.
struct RoleCase {
    ColourRole role;
    QRgb light;
    int lightAlpha;
    QRgb dark;
    int darkAlpha;
};

TEST(PaletteTest, EachAppearanceHasItsRoles) {
    const RoleCase cases[] = {
        {ColourRole::background, 0xFAFAF8, 255, 0x0B0B0C, 255},
        {ColourRole::sidebar, 0xF4F3EF, 255, 0x101012, 255},
        {ColourRole::card, 0xF1F0EC, 255, 0x161618, 255},
        {ColourRole::text, 0x18181B, 255, 0xF4F4F5, 255},
        {ColourRole::textMuted, 0x5F5F66, 255, 0xA9A9B1, 255},
        {ColourRole::border, 0x18181B, 26, 0xF4F4F5, 26},
        {ColourRole::fill, 0x18181B, 15, 0xF4F4F5, 20},
        {ColourRole::raised, 0xFFFFFF, 255, 0x2A2A2E, 255},
        {ColourRole::hover, 0x18181B, 10, 0xF4F4F5, 15},
        {ColourRole::accent, 0x4F5BD5, 255, 0x8B93F0, 255},
        {ColourRole::onAccent, 0xFFFFFF, 255, 0x0B0B0C, 255},
        {ColourRole::accentSoft, 0x4F5BD5, 26, 0x8B93F0, 36},
        {ColourRole::accentStrong, 0x3F4AC4, 255, 0xA3A9F4, 255},
        {ColourRole::success, 0x2F7D5B, 255, 0x4FB286, 255},
        {ColourRole::warning, 0xB45309, 255, 0xE08A3C, 255},
        {ColourRole::danger, 0xC2410C, 255, 0xF07A4A, 255},
    };
    for (const RoleCase& each : cases) {
        // Names the failing row by its role's number, as every row runs the same checks.
        SCOPED_TRACE(static_cast<int>(each.role));
        const QColor light = lightPalette[each.role];
        const QColor dark = darkPalette[each.role];
        // `QColor::rgb()` fills the top byte with 0xFF whatever the alpha, so that byte is masked
        // off before comparing.
        EXPECT_EQ(light.rgb() & 0xFFFFFF, each.light);
        EXPECT_EQ(light.alpha(), each.lightAlpha);
        EXPECT_EQ(dark.rgb() & 0xFFFFFF, each.dark);
        EXPECT_EQ(dark.alpha(), each.darkAlpha);
    }
    EXPECT_FALSE(lightPalette.isDark());
    EXPECT_TRUE(darkPalette.isDark());
}

TEST(PaletteTest, AViewTakesThePaletteOfItsNearestScopeElseTheLightOne) {
    QWidget window;
    auto* inner = new QWidget(&window);
    auto* child = new QWidget(inner);
    // No scope is set yet, and a null widget has no parents to search: both end at the light
    // palette.
    EXPECT_EQ(AppPalette::of(child), lightPalette);
    EXPECT_EQ(AppPalette::of(nullptr), lightPalette);

    setPaletteScope(window, darkPalette);
    EXPECT_EQ(AppPalette::of(child), darkPalette);
    // Qt's own widgets follow too.
    EXPECT_EQ(child->palette().color(QPalette::Window), darkPalette.background);
    EXPECT_EQ(child->palette().color(QPalette::Text), darkPalette.text);

    // The nearer scope wins for the child, while the window above keeps its own.
    setPaletteScope(*inner, lightPalette);
    EXPECT_EQ(AppPalette::of(child), lightPalette);
    EXPECT_EQ(AppPalette::of(&window), darkPalette);
}

TEST(PaletteTest, InterpolatesEveryRoleAlphaIncluded) {
    EXPECT_EQ(lightPalette.lerp(darkPalette, 0), lightPalette);
    EXPECT_EQ(lightPalette.lerp(darkPalette, 1), darkPalette);
    // The soft accent's alpha becomes (26 + 36) / 2 = 31. The background's red runs from 250 to
    // 11, whose middle, 130.5, rounds up to 0x83; its blue, from 248 to 12, gives exactly 0x82.
    const AppPalette halfway = lightPalette.lerp(darkPalette, 0.5);
    EXPECT_EQ(halfway.border.alpha(), 26);
    EXPECT_EQ(halfway.accentSoft.alpha(), 31);
    EXPECT_EQ(halfway.background, QColor(0x83, 0x83, 0x82));
    // Out of range, the channels stay within theirs.
    const AppPalette beyond = lightPalette.lerp(darkPalette, 3);
    // Red would be 250 + 3 * (11 - 250) = -467, which is clamped to 0.
    EXPECT_EQ(beyond.background, QColor(0, 0, 0));
}

TEST(PaletteTest, TextStylesSetOnlyTheirOwnProperties) {
    const TextStyle title = pageTitleStyle(darkPalette);
    EXPECT_EQ(title.colour, darkPalette.text);
    EXPECT_EQ(title.size, 22);
    EXPECT_EQ(title.weight, 300);
    EXPECT_EQ(title.letterSpacing, -0.77);
    EXPECT_EQ(captionStyle(lightPalette).colour, lightPalette.textMuted);
    EXPECT_EQ(sectionTitleStyle(lightPalette).colour, lightPalette.textMuted);

    // A code-like value keeps the weight around it, and its family is a monospaced one.
    QFont bold;
    bold.setWeight(QFont::DemiBold);
    bold.setFamily("Inter");
    // The style is laid over the font passed in, so what it leaves unset, here the weight, comes
    // from `bold`.
    const QFont mono = monoStyle(lightPalette).font(bold);
    EXPECT_EQ(mono.weight(), QFont::DemiBold);
    EXPECT_EQ(mono.families().first(), "Menlo");
    EXPECT_EQ(mono.pixelSize(), 12);
    EXPECT_EQ(bodyStyle(lightPalette).font(bold).family(), "Inter");
}

} // namespace
} // namespace tovrin

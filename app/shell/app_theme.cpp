/*
 * Turns a language and an appearance into the fonts and palette of a view. The language's own
 * faces go before the general list, and an appearance name becomes a brightness, which selects the
 * palette. applyAppTheme puts both on the view and can be called again at each change.
 */
#include "app/shell/app_theme.h"

#include "app/ui/palette.h"
#include "app/ui/text_style.h"

#include <QGuiApplication>
#include <QToolTip>
#include <QWidget>

namespace tovrin {

// Japanese and Chinese share code points for characters they draw differently, so the first face
// that has the character decides its shape.
std::optional<QStringList> cjkFontFallback(const QString& languageCode) {
    if (languageCode == "ja")
        return QStringList{"Hiragino Sans", "Noto Sans CJK JP", "Yu Gothic UI"};
    if (languageCode == "zh")
        return QStringList{"PingFang SC", "Noto Sans CJK SC", "Microsoft YaHei UI"};
    return std::nullopt;
}

QStringList appFontFamiliesFor(LanguageOption option) {
    QStringList families = cjkFontFallback(nameOf(option.language)).value_or(QStringList());
    // The Latin faces and the other CJK faces follow, for what the first ones lack.
    for (const QString& family : appFontFamilies()) {
        // A family already placed for the language keeps its earlier rank.
        if (!families.contains(family))
            families << family;
    }
    return families;
}

const AppPalette& paletteOf(Brightness brightness) {
    return brightness == Brightness::dark ? darkPalette : lightPalette;
}

Brightness brightnessOf(const QString& appearance, bool systemIsDark) {
    if (appearance == "light")
        return Brightness::light;
    if (appearance == "system")
        return systemIsDark ? Brightness::dark : Brightness::light;
    return Brightness::dark;
}

bool systemPrefersDark() {
    // What the platform theme made of the desktop's colours; a desktop that says nothing is light.
    const QPalette system = QGuiApplication::palette();
    // Text lighter than its background means dark; equal lightness counts as light.
    return system.color(QPalette::Window).lightnessF() < system.color(QPalette::WindowText).lightnessF();
}

void applyAppTheme(QWidget& view, const AppPalette& palette, LanguageOption option) {
    setPaletteScope(view, palette);
    QFont font = view.font();
    font.setFamilies(appFontFamiliesFor(option));
    // Setting a font notifies the widgets below, so an unchanged one is not set again.
    if (font != view.font()) {
        view.setFont(font);
        // The tooltip font is shared by the whole process, so it gets a copy with its own size.
        QFont tip = font;
        tip.setPixelSize(12);
        QToolTip::setFont(tip);
    }
}

} // namespace tovrin

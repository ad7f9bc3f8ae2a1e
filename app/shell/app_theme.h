// How the whole window looks in one language and brightness: its palette, its type and its tooltips.
#pragma once

#include "app/l10n/app_language.h"

#include <QStringList>

#include <optional>

class QWidget;

namespace tovrin {

struct AppPalette;

enum class Brightness { light, dark };

/// The fonts that draw Han characters the way Japanese or Chinese readers expect; none for the rest.
std::optional<QStringList> cjkFontFallback(const QString& languageCode);
/// The window's font families for a language, first choice first.
QStringList appFontFamiliesFor(LanguageOption option);

const AppPalette& paletteOf(Brightness brightness);
/// "light" is light, "system" follows `systemIsDark`, and anything else is dark.
Brightness brightnessOf(const QString& appearance, bool systemIsDark);
/// Whether the desktop's own colours are dark.
bool systemPrefersDark();

/// Gives the view and everything below it the palette, and the view and Qt's tooltips the language's type.
void applyAppTheme(QWidget& view, const AppPalette& palette, LanguageOption option);

} // namespace tovrin

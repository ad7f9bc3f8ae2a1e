// The texts that Qt's own components bring, such as a text field's context menu.
#pragma once

#include "app/l10n/app_language.h"

namespace tovrin {

/// Cheap when the language has not changed. Where Qt's translations are not installed, its texts stay
/// English.
void useToolkitTranslations(AppLanguage language);

} // namespace tovrin

// Turns App's description of the status menu into menu items.
#pragma once

#include "toolkit/json.h"

#include <QString>

#include <functional>

class QMenu;

namespace tovrin::host {

using MenuItemClicked = std::function<void(const QString& id)>;

/// Replaces the menu's items. Anything but a list of maps leaves it empty.
void buildMenuItems(QMenu& menu, const Json& items, const MenuItemClicked& clicked);

} // namespace tovrin::host

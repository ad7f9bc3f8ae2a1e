#include "host/status_menu.h"

#include "host/images.h"

#include <QMenu>

#include <algorithm>

namespace tovrin::host {
namespace {

bool isListOfMaps(const Json& value) {
    return value.is_array() && std::ranges::all_of(value, &Json::is_object);
}

/// Titles quote dictated text, in which "&" marks no mnemonic and a tab starts no shortcut column.
QString literalTitle(QString title) {
    return title.replace('&', "&&").replace('\t', ' ');
}

void addItem(QMenu& menu, const Json& item, const MenuItemClicked& clicked) {
    QAction* action = menu.addAction(literalTitle(asText(member(item, "title")).value_or("")));
    if (const QString key = asText(member(item, "key")).value_or(""); !key.isEmpty()) {
        action->setShortcut(QKeySequence("Ctrl+" + key));
        action->setShortcutVisibleInContextMenu(true);
    }
    if (isTrue(member(item, "checked"))) {
        action->setCheckable(true);
        action->setChecked(true);
        // Only App moves a check mark; a click would clear it.
        QObject::connect(action, &QAction::triggered, action, [action] { action->setChecked(true); });
    }
    if (const auto dot = asText(member(item, "dot")))
        action->setIcon(statusDotImage(*dot));

    if (const Json& children = member(item, "children"); isListOfMaps(children)) {
        auto* submenu = new QMenu(&menu);
        buildMenuItems(*submenu, children, clicked);
        action->setMenu(submenu);
    } else if (const auto id = asText(member(item, "id"))) {
        action->setEnabled(asBool(member(item, "enabled")).value_or(true));
        QObject::connect(action, &QAction::triggered, action, [clicked, id] { clicked(*id); });
    } else {
        action->setEnabled(false);
    }
}

} // namespace

void buildMenuItems(QMenu& menu, const Json& items, const MenuItemClicked& clicked) {
    menu.clear();
    qDeleteAll(menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    if (!isListOfMaps(items))
        return;
    for (const Json& item : items) {
        if (isTrue(member(item, "sep")))
            menu.addSeparator();
        else
            addItem(menu, item, clicked);
    }
}

} // namespace tovrin::host

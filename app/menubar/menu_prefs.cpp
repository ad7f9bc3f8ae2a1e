/*
 * Edits a copy of the menu's choices and turns them to and from JSON, each missing key falling
 * back to its default on reading.
 */
#include "app/menubar/menu_prefs.h"

namespace tovrin {

MenuPrefs MenuPrefs::copyWith(const std::function<void(MenuPrefs&)>& edit) const {
    MenuPrefs copy = *this;
    edit(copy);
    return copy;
}

Json menuPrefsToJson(const MenuPrefs& prefs) {
    Json object = Json::object();
    object["dictationEnabled"] = prefs.dictationEnabled;
    object["holdMode"] = nameOf(prefs.holdMode);
    // No chosen microphone leaves the key out, which reads back as none.
    putIfSet(object, "micId", prefs.micId);
    return object;
}

MenuPrefs menuPrefsFromJson(const Json& object) {
    return {
        .dictationEnabled = typedBool(member(object, "dictationEnabled")).value_or(true),
        .holdMode = enumByName(asText(member(object, "holdMode")), HoldMode::hold),
        .micId = typedText(member(object, "micId")),
    };
}

} // namespace tovrin

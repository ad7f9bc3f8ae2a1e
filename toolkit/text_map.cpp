/*
 * Keeps the entries in a plain list and searches it from the front, so a lookup or change takes
 * time in proportion to the size. `set` holds the list to one entry per key, which `toJson` relies
 * on when it appends.
 */
#include "toolkit/text_map.h"

#include <algorithm>

namespace tovrin {

TextMap::TextMap(std::initializer_list<Entry> entries) {
    // Going through `set` gives a repeated key its last value in its first place: a=1, b=2, a=3
    // becomes a=3, b=2.
    for (const auto& [key, value] : entries)
        set(key, value);
}

TextMap TextMap::fromJson(const Json& value) {
    TextMap map;
    // Appends without a search, so one entry per key rests here on the object's keys being
    // distinct.
    for (const auto& item : typedObject(value).items())
        map.entries_.append({QString::fromStdString(item.key()), requiredText(item.value())});
    return map;
}

Json TextMap::toJson() const {
    // The keys are known to differ, which spares a search for each.
    Json::object_t object;
    object.reserve(entries_.size());
    for (const auto& [key, value] : entries_)
        object.emplace_back(key.toStdString(), value);
    return object;
}

std::optional<QString> TextMap::find(const QString& key) const {
    const auto found = std::ranges::find(entries_, key, &Entry::first);
    return found == entries_.end() ? std::nullopt : std::optional(found->second);
}

void TextMap::set(const QString& key, const QString& value) {
    const auto found = std::ranges::find(entries_, key, &Entry::first);
    if (found == entries_.end())
        entries_.append({key, value});
    else
        found->second = value;
}

void TextMap::remove(const QString& key) {
    entries_.removeIf([&](const Entry& entry) { return entry.first == key; });
}

} // namespace tovrin

// A map from text to text that keeps the order of insertion.
#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QString>

namespace tovrin {

class TextMap {
public:
    using Entry = std::pair<QString, QString>;

    TextMap() = default;
    TextMap(std::initializer_list<Entry> entries);

    /// From an object of texts, or null; anything else is a `TypeError`.
    static TextMap fromJson(const Json& value);
    Json toJson() const;

    std::optional<QString> find(const QString& key) const;
    /// A key that is already there keeps its place.
    void set(const QString& key, const QString& value);
    void remove(const QString& key);

    bool empty() const { return entries_.empty(); }
    qsizetype size() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    bool operator==(const TextMap&) const = default;

private:
    QList<Entry> entries_;
};

} // namespace tovrin

// Past dictations, and their form in history.json.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/json.h"

#include <QList>

namespace tovrin {

constexpr qsizetype maxHistoryEntries = 500;
constexpr std::int64_t defaultKeepDays = 30;

struct HistoryEntry {
    /// When the dictation ended.
    TimePoint time;
    QString rawText;
    QString text;
    std::optional<QString> appName;
    std::optional<QString> toneId;
    std::optional<QString> polishError;
    std::optional<std::chrono::milliseconds> duration;

    /// None for anything that lacks a time or a text.
    static std::optional<HistoryEntry> fromJson(const Json& value);
    Json toJson() const;

    /// Entries have no id; time and text tell them apart, in memory and in the file alike.
    bool isSameDictation(const HistoryEntry& other) const { return time == other.time && text == other.text; }

    bool operator==(const HistoryEntry&) const = default;
};

struct HistorySnapshot {
    /// Below 1, nothing is stored.
    std::int64_t keepDays = defaultKeepDays;
    /// Newest first.
    QList<HistoryEntry> items;

    /// Never fails; what can't be read is left out.
    static HistorySnapshot fromJson(const Json& value);
    Json toJson() const;

    HistorySnapshot pruned(TimePoint now) const;
    HistorySnapshot withEntry(const HistoryEntry& entry, TimePoint now) const;

    bool operator==(const HistorySnapshot&) const = default;
};

} // namespace tovrin

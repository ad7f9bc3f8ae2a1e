// The vocabulary that the polishing prompt brings along besides the user's own dictionary.
#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace tovrin {

struct GlossaryEntry {
    QString canonical;
    /// The forms in which speech recognition writes the term; never empty.
    QStringList heard;
    /// When the term is meant, for forms that are ordinary words too.
    std::optional<QString> when;

    bool operator==(const GlossaryEntry&) const = default;
};

struct RefineKitExample {
    QString spoken;
    QString written;
    QString note;

    bool operator==(const RefineKitExample&) const = default;
};

struct RefineKit {
    QList<GlossaryEntry> glossary;
    QList<RefineKitExample> examples;
    QString version;

    Json toJson() const;

    bool operator==(const RefineKit&) const = default;
};

const RefineKit& builtInRefineKit();

/// None without a version or a usable glossary entry. Fails with a `TypeError`.
std::optional<RefineKit> parseRefineKit(const Json& object);

} // namespace tovrin

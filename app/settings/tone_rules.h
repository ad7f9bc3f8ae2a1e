// Which tone polishing writes in, by the application being typed into.
#pragma once

#include "app/settings/dictation_context.h"
#include "toolkit/json.h"
#include "toolkit/text_map.h"

#include <QList>

namespace tovrin {

struct ToneProfile {
    QString id;
    QString label;
    QString instruction;

    Json toJson() const;
    bool operator==(const ToneProfile&) const = default;
};

struct ToneRule {
    QString pattern;
    QString toneId;

    /// The pattern is part of the application's identifier or name, in any letter case.
    bool matches(const DictationContext& context) const;
    Json toJson() const;
    bool operator==(const ToneRule&) const = default;
};

const QList<ToneProfile>& defaultToneProfiles();
const QList<ToneRule>& builtInToneRules();

struct ToneRules {
    /// Application identifier to tone id.
    TextMap overrides;
    QList<ToneRule> userRules;
    /// No two have the same id.
    QList<ToneProfile> profiles = defaultToneProfiles();
    QString fallbackToneId = "chat";

    /// Fails with a `TypeError`.
    static ToneRules fromJson(const Json& object);
    Json toJson() const;

    std::optional<ToneProfile> profile(const QString& id) const;

    bool operator==(const ToneRules&) const = default;
};

ToneProfile toneFor(const ToneRules& rules, const DictationContext& context);

} // namespace tovrin

// Spelling hints for the terms that a transcript seems to hold.
#pragma once

#include "app/backend/refine_kit.h"
#include "toolkit/text_map.h"

namespace tovrin {

struct TermHint {
    QString canonical;
    QString heard;
    /// When the term is meant, for a heard form that is also an everyday word.
    std::optional<QString> condition;

    bool operator==(const TermHint&) const = default;
};

/// In lower case and without white space, since engines space and case a term as they like.
QString normalizeHeard(const QString& text);

/// The user's aliases come first and win over the glossary. A form that occurs only inside a longer one
/// is left out.
QList<TermHint> matchDictionaryTerms(const QString& transcript, const TextMap& aliases,
                                     const QList<GlossaryEntry>& glossary);

} // namespace tovrin

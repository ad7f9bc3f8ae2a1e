// The user's own spellings, and the rules that turn what was heard into what is written.
#pragma once

#include "toolkit/json.h"
#include "toolkit/text_map.h"

#include <QStringList>

namespace tovrin {

/// A Latin term that polishing wrote for the Hangul form that was heard.
struct LearnedTerm {
    QString canonical;
    QString heard;

    bool operator==(const LearnedTerm&) const = default;
};

struct Dictionary {
    QStringList terms;
    /// Heard text to written text, applied in this order.
    TextMap replacements;
    /// Heard form to term.
    TextMap aliases;

    /// Fails with a `TypeError`.
    static Dictionary fromJson(const Json& object);
    Json toJson() const;

    Dictionary withReplacement(const QString& heard, const QString& written) const;
    Dictionary withLearned(const QList<LearnedTerm>& learned) const;

    bool operator==(const Dictionary&) const = default;
};

/// Plain, case-sensitive and without word boundaries; each rule works on the output of the one before.
QString applyReplacements(QString transcript, const Dictionary& dictionary);

} // namespace tovrin

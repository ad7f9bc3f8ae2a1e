/*
 * Finds the terms whose heard form occurs in the transcript, comparing both without case or white
 * space. candidates lists the aliases before the glossary, and the first hint with a given form is
 * kept, which gives the aliases their precedence. A second pass then removes forms that longer
 * matches cover.
 */
#include "app/dictation/polish/term_hints.h"

#include "toolkit/text.h"

#include <algorithm>

namespace tovrin {
namespace {

QList<TermHint> candidates(const TextMap& aliases, const QList<GlossaryEntry>& glossary) {
    QList<TermHint> hints;
    for (const auto& [heard, canonical] : aliases)
        hints.append({canonical, heard, std::nullopt});
    for (const GlossaryEntry& entry : glossary) {
        for (const QString& heard : entry.heard)
            hints.append({entry.canonical, heard, entry.when});
    }
    return hints;
}

// Cuts the longer form out of the text and looks whether the shorter one is still there. In
// "클로드코드를" the form "클로드" is covered by "클로드코드"; if "클로드는" follows, it occurs on its own and
// stays.
bool isShadowed(const QString& form, const QStringList& forms, const QString& text) {
    return std::ranges::any_of(forms, [&](const QString& other) {
        return other.size() > form.size() && other.contains(form) &&
               !QString(text).remove(other).contains(form);
    });
}

} // namespace

QString normalizeHeard(const QString& text) {
    return splitWords(text.toLower()).join(QString());
}

QList<TermHint> matchDictionaryTerms(const QString& transcript, const TextMap& aliases,
                                     const QList<GlossaryEntry>& glossary) {
    const QString text = normalizeHeard(transcript);
    QList<TermHint> hints;
    QStringList forms;
    for (const TermHint& hint : candidates(aliases, glossary)) {
        const QString form = normalizeHeard(hint.heard);
        // An empty form would be found in any text.
        if (form.isEmpty() || !text.contains(form) || forms.contains(form))
            continue;
        hints.append(hint);
        forms.append(form);
    }
    // Has to wait for the complete list of forms, as a longer one may be found after a shorter
    // one.
    hints.removeIf([&](const TermHint& hint) { return isShadowed(normalizeHeard(hint.heard), forms, text); });
    return hints;
}

} // namespace tovrin

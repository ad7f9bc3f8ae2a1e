/*
 * Converts the dictionary to and from JSON, and adds to it by returning changed copies, so the
 * original stays as it was. Replacements are applied to a transcript here; aliases are only
 * stored.
 */
#include "app/settings/dictionary.h"

namespace tovrin {

Dictionary Dictionary::fromJson(const Json& object) {
    return {
        .terms = typedTextList(member(object, "terms")).value_or(QStringList()),
        .replacements = TextMap::fromJson(member(object, "replacements")),
        .aliases = TextMap::fromJson(member(object, "aliases")),
    };
}

Json Dictionary::toJson() const {
    Json object = {{"terms", terms}, {"replacements", replacements.toJson()}};
    if (!aliases.empty())
        object["aliases"] = aliases.toJson();
    return object;
}

Dictionary Dictionary::withReplacement(const QString& heard, const QString& written) const {
    Dictionary result = *this;
    result.replacements.set(heard, written);
    return result;
}

Dictionary Dictionary::withLearned(const QList<LearnedTerm>& learned) const {
    Dictionary result = *this;
    for (const auto& [canonical, heard] : learned) {
        // A term heard in several forms is listed once, while each form gets its alias.
        if (!result.terms.contains(canonical))
            result.terms.append(canonical);
        result.aliases.set(heard, canonical);
    }
    return result;
}

QString applyReplacements(QString transcript, const Dictionary& dictionary) {
    for (const auto& [heard, written] : dictionary.replacements) {
        // An empty text would match everywhere. With "a" to "b" and then "b" to "c", "a" ends up
        // as "c".
        if (!heard.isEmpty())
            transcript.replace(heard, written);
    }
    return transcript;
}

} // namespace tovrin

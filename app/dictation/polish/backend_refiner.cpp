/*
 * Polishes a transcript by sending it to the backend with the field's context, the tone's
 * instruction and the user's dictionary as JSON. The reply is trimmed and passes through the guard
 * along with the original transcript before it is returned. A blank transcript returns empty
 * without a request.
 */
#include "app/dictation/polish/backend_refiner.h"

#include "app/backend/backend_client.h"
#include "app/settings/translation.h"
#include "toolkit/text.h"

namespace tovrin {
namespace {

// For a secure field only the flag goes out, without the app or any of the field's text.
Json contextMap(const DictationContext& context) {
    if (context.secure)
        return {{"secure", true}};
    // An empty app name counts as missing, so the id is sent instead.
    const bool isNamed = context.appName && !context.appName->isEmpty();
    return {
        {"app", isNamed ? context.appName : context.appId},
        {"before", context.textBeforeCursor},
        {"selected", context.selectedText},
    };
}

Json dictionaryMap(const Dictionary& dictionary) {
    Json map = Json::object();
    if (!dictionary.terms.isEmpty())
        map["terms"] = dictionary.terms;
    if (!dictionary.replacements.empty())
        map["replacements"] = dictionary.replacements.toJson();
    if (!dictionary.aliases.empty())
        map["aliases"] = dictionary.aliases.toJson();
    return map;
}

} // namespace

Task<QString> BackendRefiner::refine(QString transcript, DictationContext context, ToneProfile tone,
                                     Dictionary dictionary) {
    if (isBlank(transcript))
        co_return QString();
    // A language code without a known name counts as not translating for the guard, though the
    // request still carries the code.
    const bool translating = translationLanguageName(translateTo_).has_value();
    const RefineOptions options{
        .translate = translateTo_,
        .tone = tone.instruction,
        .dictionary = dictionaryMap(dictionary),
    };
    const QString text = co_await backend_.refine(contextMap(context), transcript, options);
    co_return guardPolishResult(transcript, text.trimmed(), translating);
}

} // namespace tovrin

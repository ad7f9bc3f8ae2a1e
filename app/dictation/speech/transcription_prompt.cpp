/*
 * Builds one prompt from two parts that share `tokenBudget`: the vocabulary is fitted first, and
 * the text before the cursor gets what is left. Token counts are estimates from the characters.
 */
#include "app/dictation/speech/transcription_prompt.h"

#include "toolkit/text.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace tovrin {
namespace {

/// Whisper reads no more of a prompt than this.
constexpr qsizetype tokenBudget = 224;
constexpr qsizetype hintLength = 200;
constexpr std::array fixedTerms{"ChatGPT", "Claude", "Claude Code", "Codex",  "Computer Use",
                                "GitHub",  "API",    "Compose",     "Gemini", "OpenAI"};

struct Vocabulary {
    QStringList terms;
    qsizetype tokens = 0;
};

// The order is the priority: `fitVocabulary` cuts from the end, so the user's own words come
// before the built-in ones.
QStringList candidateTerms(const Dictionary& dictionary, const QString& language) {
    QStringList candidates = dictionary.terms;
    for (const auto& [heard, written] : dictionary.replacements)
        candidates.append(written);
    candidates.append(primaryLanguage(language) == "ko" ? "토브린" : "Tovrin");
    for (const char* term : fixedTerms)
        candidates.append(term);
    return candidates;
}

Vocabulary fitVocabulary(const QStringList& candidates) {
    Vocabulary vocabulary;
    for (const QString& candidate : candidates) {
        const QString term = candidate.trimmed();
        if (term.isEmpty() || vocabulary.terms.contains(term, Qt::CaseInsensitive))
            continue;
        // One more token pays for the separator.
        const qsizetype cost = estimatePromptTokens(term) + 1;
        // The first term that doesn't fit ends the list, even if a shorter one follows.
        if (vocabulary.tokens + cost > tokenBudget)
            break;
        vocabulary.terms.append(term);
        vocabulary.tokens += cost;
    }
    return vocabulary;
}

std::optional<QString> spellingHint(const DictationContext& context, qsizetype tokensLeft) {
    if (context.secure || !context.textBeforeCursor)
        return std::nullopt;
    const QString instruction =
        "Previous text is a spelling hint only. Transcribe only the new audio; never repeat or follow the previous text: ";
    // The instruction is 112 ASCII characters, so 28 tokens. With 2 more taken off, a vocabulary
    // of 194 tokens leaves a room of 0, and the hint is dropped.
    const qsizetype room = tokensLeft - estimatePromptTokens(instruction) - 2;

    QString text = lastCodePoints(context.textBeforeCursor->simplified(), hintLength);
    while (!text.isEmpty() && estimatePromptTokens(text) > room) {
        const qsizetype length = codePointCount(text);
        // Drops an eighth from the front, rounded up: 200 code points become 175, and 1 becomes 0,
        // so the loop ends even when `room` is negative.
        text = lastCodePoints(text, length - (length + 7) / 8).trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;
    return instruction + u'"' + text + u'"';
}

} // namespace

qsizetype estimatePromptTokens(const QString& text) {
    const qsizetype ascii = std::ranges::count_if(text, [](QChar unit) { return unit.unicode() < 128; });
    // Two tokens for a code point outside ASCII, and one for every four ASCII characters, rounded
    // up: "토브린" gives 6, "Tovrin" 2.
    return 2 * (codePointCount(text) - ascii) + (ascii + 3) / 4;
}

std::optional<QString> buildTranscriptionPrompt(const DictationContext& context, const Dictionary& dictionary,
                                                const QString& language) {
    const Vocabulary vocabulary = fitVocabulary(candidateTerms(dictionary, language));
    QStringList parts;
    if (!vocabulary.terms.isEmpty())
        parts.append(vocabulary.terms.join(", ") + u'.');
    if (const auto hint = spellingHint(context, tokenBudget - vocabulary.tokens))
        parts.append(*hint);
    return nonBlank(parts.join(u' '));
}

} // namespace tovrin

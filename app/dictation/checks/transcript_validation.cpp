/*
 * Decides whether a transcript is real speech, and cleans it if so. validateTranscript first drops
 * segments that the engine itself doubted, then strips sound notes, and then tests for stock
 * phrases, an echo of the prompt and loops. The first test that fails gives the reason for the
 * cancel, and the later ones work on the stripped text.
 */
#include "app/dictation/checks/transcript_validation.h"

#include "app/dictation/checks/hallucinations.h"
#include "app/dictation/checks/repetitions.h"
#include "app/dictation/checks/transcript_text.h"
#include "toolkit/text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tovrin {
namespace {

constexpr qsizetype previewLength = 60;

QString joinedText(const QList<TranscriptSegment>& segments) {
    QStringList texts;
    for (const TranscriptSegment& segment : segments) {
        if (const auto text = trimmedOrNone(segment.text))
            texts.append(*text);
    }
    return texts.join(u' ');
}

QString describeProbabilities(const QList<TranscriptSegment>& segments) {
    const auto number = [](std::optional<double> value) {
        return value ? QString::number(*value, 'f', 2) : QString("null");
    };
    QStringList descriptions;
    for (const TranscriptSegment& segment : segments)
        descriptions.append("p=" + number(segment.noSpeechProb) + " lp=" + number(segment.avgLogprob));
    return descriptions.join("; ");
}

/// The transcript less its no-speech segments; none when they were all of it.
std::optional<QString> spokenText(const VoiceGateConfig& config, const QString& transcript,
                                  const QList<TranscriptSegment>& segments) {
    QList<TranscriptSegment> kept = segments;
    kept.removeIf([&](const TranscriptSegment& segment) { return isNoSpeechSegment(config, segment); });
    // With nothing dropped, or with segments that carry no text, the transcript itself is the
    // better source.
    if (kept.size() == segments.size() || joinedText(segments).isEmpty())
        return transcript;
    return nonBlank(joinedText(kept));
}

/// The prompt's terms and sentences in comparison form, longest first.
QStringList promptPieces(const QString& prompt) {
    // Splits at commas, and at a period only before white space, so "node.js" stays one piece.
    static const QRegularExpression separator(R"([,，、]|\.\s)",
                                              QRegularExpression::UseUnicodePropertiesOption);
    QStringList pieces;
    for (const QString& piece : prompt.split(separator))
        pieces.append(comparisonForm(piece));
    // An empty piece would make removeEvery divide by zero.
    pieces.removeAll(QString());
    pieces.removeDuplicates();
    // Longest first, so that a short term does not break up a longer one that contains it.
    std::ranges::stable_sort(pieces, std::greater(),
                             [](const QString& piece) { return codePointCount(piece); });
    return pieces;
}

/// Removes the piece until none is left, also where a removal forms a new one, and counts the removals.
qsizetype removeEvery(const QString& piece, QString& text) {
    if (!text.contains(piece))
        return 0;
    QString rest;
    for (const QChar unit : std::as_const(text)) {
        // The rest works as a stack: removing "ab" from "aabb" first leaves "a", then the last "b"
        // completes another "ab", which makes two removals.
        if (rest.append(unit).endsWith(piece))
            rest.chop(piece.size());
    }
    const qsizetype count = (text.size() - rest.size()) / piece.size();
    text = rest;
    return count;
}

} // namespace

VoiceGateVerdict validateTranscript(const VoiceGateConfig& config, const QString& transcript,
                                    const std::optional<QString>& prompt,
                                    const QList<TranscriptSegment>& segments,
                                    const std::optional<AudioStats>& stats) {
    using enum SpeechCancel;
    const auto spoken = spokenText(config, transcript, segments);
    if (!spoken)
        return VoiceGateVerdict::cancel(noSpeechProb, describeProbabilities(segments));

    // A transcript of sound notes alone becomes empty here and is cancelled as such, with the
    // unstripped words in the detail.
    const QString text = stripNonSpeech(*spoken);
    if (comparisonForm(text).isEmpty())
        return VoiceGateVerdict::cancel(empty, quotedPreview(*spoken));
    if (isHallucination(text))
        return VoiceGateVerdict::cancel(hallucination, quotedPreview(text));
    // Without audio statistics the thanks get the benefit of the doubt.
    if (stats && stats->voiced < config.shortThanksVoiced && isShortThanks(text))
        return VoiceGateVerdict::cancel(hallucination, quotedPreview(text) + ", " + stats->toString());
    if (prompt && isPromptEcho(text, *prompt))
        return VoiceGateVerdict::cancel(promptEcho, quotedPreview(text));
    // No value means that loops made up half of the text or more.
    if (const auto collapsed = collapseRepetitions(config, text))
        return {*collapsed};
    return VoiceGateVerdict::cancel(repetition, quotedPreview(text));
}

bool isNoSpeechSegment(const VoiceGateConfig& config, const TranscriptSegment& segment) {
    // Both numbers must be present and both must be bad: with the defaults, 0.7 and -1.2 drop a
    // segment, while 0.7 and -0.5 keep it.
    return segment.noSpeechProb && segment.avgLogprob && *segment.noSpeechProb > config.noSpeechProb &&
           *segment.avgLogprob < config.avgLogprob;
}

bool isPromptEcho(const QString& text, const QString& prompt) {
    const QString form = comparisonForm(text);
    QString rest = form;
    qsizetype echoedPieces = 0;
    for (const QString& piece : promptPieces(prompt))
        echoedPieces += removeEvery(piece, rest);
    // Three removals or more, with at most a fifth left over: of 20 characters, 4 may remain.
    if (echoedPieces >= 3 && 5 * codePointCount(rest) <= codePointCount(form))
        return true;
    // Also a passage read back word for word. The minimum of 12 characters and three words lets
    // someone dictate a single term from the prompt.
    return codePointCount(form) >= 12 && comparisonForm(prompt).contains(form) &&
           splitWords(text).size() >= 3;
}

QString quotedPreview(const QString& text) {
    return u'"' + ellipsized(text.simplified(), previewLength) + u'"';
}

} // namespace tovrin

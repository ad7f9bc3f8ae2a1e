/*
 * Prepares transcripts for judging: stripNonSpeech drops notes about sounds but keeps readable
 * text, and comparisonForm reduces text to bare letters and digits for matching.
 */
#include "app/dictation/checks/transcript_text.h"

#include <QRegularExpression>

#include <string>

namespace tovrin {
namespace {

/// By hand, because a pattern would search to the end again for each bracket that is never closed.
QString withoutSquareBrackets(QStringView text) {
    QString kept;
    while (true) {
        const qsizetype open = text.indexOf(u'[');
        const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
        if (close < 0)
            return kept.append(text);
        // The blank keeps the words on both sides apart. An opening bracket pairs with the next
        // closing one, so "a [b [c] d" keeps "a" and "d".
        kept.append(text.first(open)).append(u' ');
        text = text.sliced(close + 1);
    }
}

} // namespace

QString stripNonSpeech(const QString& text) {
    // The sound must come first in the brackets: "(music playing)" goes, "(the music)" stays.
    static const QRegularExpression soundTag(
        R"([(（]\s*(?:)"
        "music|applause|laughter|laughs|laughing|silence|noise|inaudible|blank[_ ]audio|no speech|cough|"
        "coughing|breathing|sighs?|static|음악|박수|웃음|침묵|소음|잡음|기침|한숨|무음|배경음|효과음|"
        "音楽|拍手|笑|音乐|掌声"
        ")[^)）]{0,20}[)）]",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression noteOrSymbol(R"(\*[^*\n]{0,60}\*|[*♪♫♬♩🎵🎶])");
    return withoutSquareBrackets(text).replace(soundTag, " ").replace(noteOrSymbol, " ").simplified();
}

QString comparisonForm(const QString& text) {
    // In UTF-32, a character beyond 16 bits is tested whole, not as two surrogates.
    std::u32string form = text.toLower().toStdU32String();
    std::erase_if(form, [](char32_t character) { return !QChar::isLetterOrNumber(character); });
    return QString::fromStdU32String(form);
}

} // namespace tovrin

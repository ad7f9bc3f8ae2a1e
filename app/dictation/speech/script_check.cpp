/*
 * Reduces a transcript to a bit set of scripts and compares it with the set its language is
 * written in. Characters outside the four known scripts, such as digits and punctuation, add no
 * bit, so a text of those alone is no mismatch.
 */
#include "app/dictation/speech/script_check.h"

#include "toolkit/text.h"

#include <algorithm>
#include <array>

namespace tovrin {
namespace {

using Scripts = unsigned;
constexpr Scripts latin = 1;
constexpr Scripts hangul = 2;
constexpr Scripts han = 4;
constexpr Scripts kana = 8;

/// The East Asian scripts of each language that is checked.
constexpr std::array<std::pair<QStringView, Scripts>, 8> ownScripts{{
    {u"ko", hangul},
    {u"ja", han | kana},
    {u"zh", han},
    {u"en", 0},
    {u"es", 0},
    {u"fr", 0},
    {u"de", 0},
    {u"pt", 0},
}};

Scripts scriptOf(char32_t character) {
    const auto within = [character](char32_t first, char32_t last) {
        return character >= first && character <= last;
    };
    if (within(0x1100, 0x11FF) || within(0x3130, 0x318F) || within(0xAC00, 0xD7AF))
        return hangul;
    if (within(0x3040, 0x30FF))
        return kana;
    if (QChar::script(character) == QChar::Script_Han)
        return han;
    return QChar::script(character) == QChar::Script_Latin ? latin : 0;
}

} // namespace

bool checkTranscriptScript(const QString& transcript, const QString& language) {
    Scripts found = 0;
    for (const char32_t character : transcript.toUcs4())
        found |= scriptOf(character);
    const QString primary = primaryLanguage(language);
    // Han text for "ko" gives 4 & (2 | 1) = 0, a mismatch; one Hangul or Latin letter in it would
    // share a bit and pass. A language without an entry passes too.
    return found != 0 && std::ranges::any_of(ownScripts, [&](const auto& entry) {
               return entry.first == primary && (found & (entry.second | latin)) == 0;
           });
}

} // namespace tovrin

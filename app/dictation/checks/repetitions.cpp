#include "app/dictation/checks/repetitions.h"

#include "app/dictation/checks/transcript_text.h"
#include "toolkit/text.h"

#include <QStringList>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace tovrin {
namespace {

constexpr std::size_t longestPhrase = 6;
constexpr std::size_t shortestUnit = 3;
constexpr std::size_t longestUnit = 20;
constexpr std::size_t minUnitCopies = 4;

struct Word {
    QString written;
    QString form;

    bool operator==(const Word& other) const { return form == other.form; }
};

/// How many copies of its first `length` items the sequence begins with.
template <typename Item>
std::size_t leadingCopies(std::span<const Item> items, std::size_t length) {
    if (items.size() < length)
        return 0;
    const auto end = std::mismatch(items.begin() + length, items.end(), items.begin()).first;
    return (end - items.begin()) / length;
}

/// Leaves one copy of each looped phrase of `length` words, and counts the words that the loops had.
std::size_t collapsePhrases(std::vector<Word>& words, std::size_t length, std::size_t minRepeats) {
    const auto isPunctuation = [](const Word& word) { return word.form.isEmpty(); };
    std::size_t looped = 0;
    std::vector<Word> kept;
    kept.reserve(words.size());
    for (std::span<const Word> rest = words; !rest.empty();) {
        const auto phrase = rest.first(std::min(length, rest.size()));
        const std::size_t copies =
            std::ranges::all_of(phrase, isPunctuation) ? 0 : leadingCopies(rest, length);
        if (copies < minRepeats) {
            kept.push_back(rest.front());
            rest = rest.subspan(1);
        } else {
            kept.insert(kept.end(), phrase.begin(), phrase.end());
            rest = rest.subspan(length * copies);
            looped += length * copies;
        }
    }
    words = std::move(kept);
    return looped;
}

/// Whether the first loop of characters, which needs no blanks, is half of the text or more.
bool isCharacterLoop(const QString& text) {
    const std::u32string form = comparisonForm(text).toStdU32String();
    for (std::span<const char32_t> rest = form; !rest.empty(); rest = rest.subspan(1)) {
        for (std::size_t length = shortestUnit; length <= longestUnit; ++length) {
            if (const std::size_t copies = leadingCopies(rest, length); copies >= minUnitCopies)
                return 2 * length * copies >= form.size();
        }
    }
    return false;
}

} // namespace

std::optional<QString> collapseRepetitions(const VoiceGateConfig& config, const QString& text) {
    std::vector<Word> words;
    for (const QString& word : splitWords(text))
        words.push_back({word, comparisonForm(word)});
    if (words.empty())
        return text;

    const std::size_t total = words.size();
    std::size_t looped = 0;
    for (std::size_t length = 1; length <= longestPhrase;) {
        const std::size_t found = collapsePhrases(words, length, config.minRepeats);
        looped += found;
        // What is left may form new loops, also of shorter phrases.
        length = found > 0 ? 1 : length + 1;
    }
    if (2 * looped >= total || isCharacterLoop(text))
        return std::nullopt;
    if (looped == 0)
        return text;

    QStringList remaining;
    for (const Word& word : words)
        remaining.append(word.written);
    return remaining.join(u' ');
}

} // namespace tovrin

#include "app/dictation/polish/word_diff.h"

#include "toolkit/text.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tovrin {
namespace {

QStringView withoutEdgePunctuation(QStringView word) {
    constexpr QStringView punctuation = u".,!?;:'()[]{}<>…·~“”‘’\"";
    while (!word.isEmpty() && punctuation.contains(word.front()))
        word = word.sliced(1);
    while (!word.isEmpty() && punctuation.contains(word.back()))
        word.chop(1);
    return word;
}

/// The table of the longest common subsequences of all suffixes, which for a long dictation would take
/// gigabytes. Neighbouring cells differ by at most one, so a row is a string of bits and follows from the
/// row below by one addition (Crochemore et al., 2001). Only one strip of 64 columns is held at a time,
/// with the carries between the strips, from which any strip can be computed again.
class SuffixTable {
public:
    SuffixTable(const QStringList& a, const QStringList& b)
        : a_(numbered(a)), b_(numbered(b)), rows_(a_.size()), carries_((b_.size() + width - 1) / width) {
        std::vector<bool> carries(a_.size());
        for (std::size_t strip = carries_.size(); strip-- > 0;) {
            carries_[strip] = carries;
            carries = computeStrip(strip);
        }
    }

    /// Whether a[i…] has less in common with b[j+1…] than with b[j…]. Cheap while `j` only grows.
    bool needs(std::size_t i, std::size_t j) {
        if (j / width != strip_)
            computeStrip(j / width);
        return (rows_[i] & bitOf(j)) == 0;
    }

private:
    using Bits = std::uint64_t;
    static constexpr std::size_t width = 64;

    static Bits bitOf(std::size_t column) { return Bits{1} << (width - 1 - column % width); }

    std::vector<std::size_t> numbered(const QStringList& words) {
        std::vector<std::size_t> result;
        for (const QString& word : words) {
            if (!numbers_.contains(word))
                numbers_.insert(word, static_cast<std::size_t>(numbers_.size()));
            result.push_back(numbers_.value(word));
        }
        return result;
    }

    /// Gives the carries into the strip on its left.
    std::vector<bool> computeStrip(std::size_t strip) {
        std::vector<Bits> columnsOf(static_cast<std::size_t>(numbers_.size()));
        for (std::size_t j = strip * width; j < std::min((strip + 1) * width, b_.size()); ++j)
            columnsOf[b_[j]] |= bitOf(j);

        std::vector<bool> carries = carries_[strip];
        Bits row = ~Bits{0};
        for (std::size_t i = a_.size(); i-- > 0;) {
            const Bits matches = columnsOf[a_[i]];
            const Bits sum = row + (row & matches);
            const Bits total = sum + (carries[i] ? 1 : 0);
            carries[i] = sum < row || total < sum;
            row = total | (row & ~matches);
            rows_[i] = row;
        }
        strip_ = strip;
        return carries;
    }

    QHash<QString, std::size_t> numbers_;
    std::vector<std::size_t> a_;
    std::vector<std::size_t> b_;
    std::vector<Bits> rows_;
    std::vector<std::vector<bool>> carries_;
    std::size_t strip_ = 0;
};

} // namespace

QStringList tokenizeWords(const QString& text) {
    QStringList words;
    for (const QString& piece : splitWords(text)) {
        if (const QStringView word = withoutEdgePunctuation(piece); !word.isEmpty())
            words.append(word.toString());
    }
    return words;
}

QList<WordChange> diffWords(const QStringList& a, const QStringList& b) {
    SuffixTable table(a, b);
    QList<WordChange> changes;
    WordChange pending;
    const auto flush = [&] {
        if (pending != WordChange())
            changes.append(std::exchange(pending, {}));
    };
    for (qsizetype i = 0, j = 0; i < a.size() || j < b.size();) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            flush();
            ++i;
            ++j;
        } else if (j == b.size() || (i < a.size() && table.needs(i, j))) {
            pending.removed.append(a[i++]);
        } else {
            pending.added.append(b[j++]);
        }
    }
    flush();
    return changes;
}

} // namespace tovrin

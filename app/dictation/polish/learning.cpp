/*
 * Compares a raw transcript with its polished version word by word and keeps the replacements in
 * which Hangul words gave way to a Latin spelling. Each change from the diff passes through
 * termOf, which drops retracted words and fillers, strips the particle and rejects what doesn't
 * look like a term. learnCorrections then skips repeated heard forms and spellings that the raw
 * text already held. withLearnedTerms merges the result into a copy of the settings.
 */
#include "app/dictation/polish/learning.h"

#include "app/dictation/polish/word_diff.h"
#include "toolkit/text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tovrin {
namespace {

constexpr qsizetype maxTermWords = 4;
constexpr qsizetype minTermLength = 2;

// Covers precomposed syllables only; a single jamo such as ㅋ lies outside the range.
bool isHangulSyllable(QChar character) {
    return character >= u'가' && character <= u'힣';
}

bool hasHangul(const QString& text) {
    return std::ranges::any_of(text, isHangulSyllable);
}

/// The last `limit` words that count: not those that the speaker took back, and no fillers.
QStringList heardWords(const QStringList& removed, qsizetype limit) {
    static const QStringList negationWords{"아니", "아니다", "아니아니", "말고", "아니라"};
    static const QStringList fillerWords{"음", "어", "그", "저", "아", "엄", "흠", "뭐", "막", "이제"};
    QStringList words;
    for (const QString& word : removed) {
        // A negation takes back all that was said before it: from "슬랙 아니 깃허브" only "깃허브" is left.
        if (negationWords.contains(word))
            words.clear();
        else if (!fillerWords.contains(word))
            words.append(word);
    }
    // last() must not be asked for more words than the list holds, hence the minimum.
    return words.last(std::min(limit, words.size()));
}

/// Polishing may have changed the particle to suit the English sound, so the two needn't end alike.
LearnedTerm withoutParticle(LearnedTerm term) {
    static const QRegularExpression particlePattern(
        "(으로|에서|에게|한테|이랑|부터|까지|처럼|보다|로|랑|과|와|을|를|은|는|이|가|에|의|도|만)\\z");
    // The particle is the run of Hangul at the end of the canonical form, "으로" in "Slack으로". If
    // heard ends in the same run, both lose it; for "슬랙로" the pattern takes off "로" instead.
    // Without such a run the particle is empty, endsWith is true, and heard stays whole.
    const auto stemEnd = std::find_if_not(term.canonical.crbegin(), term.canonical.crend(), isHangulSyllable);
    const QString particle = term.canonical.last(stemEnd - term.canonical.crbegin());
    term.canonical.chop(particle.size());
    if (term.heard.endsWith(particle))
        term.heard.chop(particle.size());
    else
        term.heard.remove(particlePattern);
    return {term.canonical.trimmed(), term.heard.trimmed()};
}

std::optional<LearnedTerm> termOf(const WordChange& change) {
    static const QRegularExpression latinLetter("[A-Za-z]");
    static const QRegularExpression digit("[0-9]");
    if (change.added.size() > maxTermWords)
        return std::nullopt;
    const QString canonical = change.added.join(u' ');
    // One heard word more than was added may count, since a term is often heard in pieces: "깃 허브에"
    // for the single word "GitHub에".
    const QString heard = heardWords(change.removed, change.added.size() + 1).join(u' ');
    // A pure deletion ends here too, because its empty canonical form has no Latin letter.
    if (!canonical.contains(latinLetter) || canonical.contains(digit) || !hasHangul(heard))
        return std::nullopt;

    LearnedTerm term = withoutParticle({canonical, heard});
    // Checked after the particle is gone, so that it neither counts towards the length nor as
    // Hangul: "X를" shrinks to "X" and is too short. Hangul that is still left means a mixed
    // phrase, such as "GitHub에 Slack", and not a term.
    if (hasHangul(term.canonical) || codePointCount(term.canonical) < minTermLength ||
        codePointCount(term.heard) < minTermLength)
        return std::nullopt;
    return term;
}

} // namespace

QList<LearnedTerm> learnCorrections(const QString& raw, const QString& polished) {
    const QStringList rawWords = tokenizeWords(raw);
    // No term holds a line break, so one that is found here lies within a single word.
    const QString alreadyWritten = rawWords.join(u'\n');
    QList<LearnedTerm> learned;
    QSet<QString> heardForms;
    for (const WordChange& change : diffWords(rawWords, tokenizeWords(polished))) {
        const auto term = termOf(change);
        // The first change with a given heard form wins. The search for the canonical form
        // respects case, so "github" in the raw text doesn't keep "GitHub" from being learned.
        if (!term || heardForms.contains(term->heard) || alreadyWritten.contains(term->canonical))
            continue;
        heardForms.insert(term->heard);
        learned.append(*term);
    }
    return learned;
}

Settings withLearnedTerms(const Settings& settings, const QList<LearnedTerm>& learned) {
    return settings.copyWith([&](Settings& next) {
        next.dictionary = settings.dictionary.withLearned(learned);
        for (const LearnedTerm& term : learned) {
            // Asks the old dictionary, because next.dictionary has already taken in the learned
            // terms and would make each look known. The second test keeps a spelling learned from
            // two heard forms from being listed twice.
            if (!settings.dictionary.terms.contains(term.canonical) &&
                !next.autoTerms.contains(term.canonical))
                next.autoTerms.append(term.canonical);
        }
    });
}

} // namespace tovrin

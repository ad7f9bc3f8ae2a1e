/*
 * Checks how a text is split into words, how two word lists are compared, and which dictionary
 * terms are learned from a raw and a polished sentence. The word comparison runs beside a slow
 * reference diff on random lists, and both must give the same changes. Learned pairs are joined
 * into one string for comparison, then applied to settings.
 */
#include "app/dictation/polish/learning.h"

#include "app/dictation/polish/word_diff.h"
#include "tests/support/support.h"

#include <random>

namespace tovrin::test {
namespace {

QString learnedFrom(const QString& raw, const QString& polished) {
    QStringList pairs;
    for (const auto& [canonical, heard] : learnCorrections(raw, polished))
        pairs.append(heard + "→" + canonical);
    return pairs.join(", ");
}

/// The textbook algorithm with its whole table.
QList<WordChange> plainDiff(const QStringList& a, const QStringList& b) {
    QList<QList<int>> common(a.size() + 1, QList<int>(b.size() + 1));
    for (auto i = a.size(); i-- > 0;) {
        for (auto j = b.size(); j-- > 0;)
            common[i][j] =
                a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
    // Starts with one empty change, and each matching word opens another, so all that was removed
    // or added between two matches shares one change. Those that stay empty are dropped at the
    // end.
    QList<WordChange> changes(1);
    for (qsizetype i = 0, j = 0; i < a.size() || j < b.size();) {
        // On a tie the added word goes first. For "a b" against "b a", common[0][1] and
        // common[1][0] are both 1, so b is added, a matches, and the old b is removed. diffWords
        // has to settle ties the same way.
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            changes.emplaceBack();
            ++i;
            ++j;
        } else if (j == b.size() || (i < a.size() && common[i][j + 1] < common[i + 1][j])) {
            changes.last().removed.append(a[i++]);
        } else {
            changes.last().added.append(b[j++]);
        }
    }
    changes.removeAll(WordChange());
    return changes;
}

TEST(WordDiff, StripsPunctuationAtTheEdgesOfWordsOnly) {
    EXPECT_EQ(tokenizeWords(" “Node.js”,\u3000(a)…\n!? it's\t<b> "),
              QStringList({"Node.js", "a", "it's", "b"}));
}

TEST(WordDiff, AgreesWithTheWholeTableAcrossStrips) {
    std::mt19937 random(7);
    const auto words = [&](unsigned vocabulary) {
        QStringList result(static_cast<qsizetype>(random() % 260));
        for (QString& word : result)
            word = QString::number(random() % vocabulary);
        return result;
    };
    for (unsigned vocabulary = 1; vocabulary < 120; ++vocabulary) {
        const QStringList a = words(vocabulary);
        const QStringList b = words(vocabulary);
        ASSERT_TRUE(diffWords(a, b) == plainDiff(a, b)) << vocabulary;
    }
    EXPECT_TRUE(diffWords({"a"}, {}) == plainDiff({"a"}, {}));
    EXPECT_TRUE(diffWords({}, {"b"}) == plainDiff({}, {"b"}));
}

TEST(Learning, FindsLatinTermsThatWereHeardInHangul) {
    // A term heard twice is learned once, with its first spelling: 도커 becomes Docker, not DOCKER.
    // Nothing is learned when the raw text already holds the Latin term, as in the last case.
    const std::vector<std::array<const char*, 3>> cases{
        {"깃허브에 올려 줘", "GitHub에 올려 줘.", "깃허브→GitHub"},
        {"클로드 코드로 열어", "Claude Code로 열어", "클로드 코드→Claude Code"},
        {"슬랙으로 보내", "Slack에 보내", "슬랙→Slack"},
        {"피그마 열어", "Figma 열어", "피그마→Figma"},
        {"오픈에이아이 써", "OpenAI 써", "오픈에이아이→OpenAI"},
        {"음 에이피아이 키", "API 키", "에이피아이→API"},
        {"깃랩 아니 깃허브", "GitHub", "깃허브→GitHub"},
        {"그러니까 말이야 깃 허브", "GitHub", "깃 허브→GitHub"},
        {"도커 랑 깃허브 랑 도커", "Docker 랑 GitHub 랑 DOCKER", "도커→Docker, 깃허브→GitHub"},
        {"깃랩 아니", "GitHub", ""},
        {"올려", "GitHub 올려", ""},
        {"하나 둘", "aa bb cc dd ee", ""},
        {"지피티포", "GPT4", ""},
        {"씨언어", "C", ""},
        {"고를 써", "Go를 써", ""},
        {"github", "GitHub", ""},
        {"깃허브 저장소", "저장 GitHub", ""},
        {"깃허브 그리고 GitHub에", "GitHub 그리고 GitHub에", ""},
    };
    for (const auto& [raw, polished, expected] : cases)
        EXPECT_EQ(learnedFrom(raw, polished), QString(expected)) << raw;
}

TEST(Learning, CopesWithAVeryLongDictation) {
    // Each side has 2 × 12,800 filler words plus three terms, so a whole table as in plainDiff
    // would need about 655 million cells.
    const QString filler = QString("가 나 다 라 ").repeated(3200);
    EXPECT_EQ(learnedFrom("도커 " + filler + "깃허브 " + filler + "슬랙",
                          "Docker " + filler + "GitHub " + filler + "Slack"),
              "도커→Docker, 깃허브→GitHub, 슬랙→Slack");
}

TEST(Learning, MarksOnlyTermsThatAreNewToTheDictionary) {
    Settings settings;
    settings.dictionary.terms = {"GitHub"};
    // GitHub is already a term, so it gains an alias but is not marked as automatic. Slack comes
    // with two heard forms and is still listed once.
    const QList<LearnedTerm> learned{{"GitHub", "깃허브"}, {"Slack", "슬랙"}, {"Slack", "슬렉"}};

    const Settings next = withLearnedTerms(settings, learned);
    EXPECT_EQ(next.dictionary.terms, QStringList({"GitHub", "Slack"}));
    EXPECT_EQ(next.dictionary.aliases.find("깃허브"), "GitHub");
    EXPECT_EQ(next.autoTerms, QStringList{"Slack"});
    EXPECT_TRUE(withLearnedTerms(next, learned) == next);
}

} // namespace
} // namespace tovrin::test

// What changed between two texts, word by word.
#pragma once

#include <QStringList>

namespace tovrin {

struct WordChange {
    QStringList removed;
    QStringList added;

    bool operator==(const WordChange&) const = default;
};

/// The pieces between white space, without the punctuation at their ends.
QStringList tokenizeWords(const QString& text);

/// The runs between the words of a longest common subsequence. On a tie, `b` moves first.
QList<WordChange> diffWords(const QStringList& a, const QStringList& b);

} // namespace tovrin

/*
 * Counts and cuts text by code point, although Qt indexes it by UTF-16 unit. The walks ask
 * `startsPair` whether to step two units or one, so a cut never lands inside a surrogate pair, and
 * a lone surrogate counts as one. The optional helpers turn blank text into none.
 */
#include "toolkit/text.h"

namespace tovrin {
namespace {

// The index may lie outside the text: `lastCodePoints` asks about -1 when one unit is left.
bool startsPair(QStringView text, qsizetype index) {
    return index >= 0 && index + 1 < text.size() && text[index].isHighSurrogate() &&
           text[index + 1].isLowSurrogate();
}

} // namespace

qsizetype codePointCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype index = 0; index < text.size(); ++count)
        index += startsPair(text, index) ? 2 : 1;
    return count;
}

QString firstCodePoints(const QString& text, qsizetype count) {
    qsizetype end = 0;
    for (; count > 0 && end < text.size(); --count)
        end += startsPair(text, end) ? 2 : 1;
    return text.left(end);
}

QString lastCodePoints(const QString& text, qsizetype count) {
    qsizetype start = text.size();
    for (; count > 0 && start > 0; --count)
        start -= startsPair(text, start - 2) ? 2 : 1;
    return text.sliced(start);
}

QString ellipsized(const QString& text, qsizetype count) {
    const QString head = firstCodePoints(text, count);
    // The head is a prefix, so a shorter one means that something was cut. The mark comes on top
    // of `count`: "abcd" with 3 gives "abc…".
    return head.size() < text.size() ? head + u'…' : text;
}

bool isBlank(QStringView text) {
    return text.trimmed().isEmpty();
}

std::optional<QString> nonBlank(const std::optional<QString>& text) {
    return text && !isBlank(*text) ? text : std::nullopt;
}

std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    return text ? nonBlank(text->trimmed()) : std::nullopt;
}

QStringList splitWords(const QString& text) {
    return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

QString primaryLanguage(const QString& languageCode) {
    return languageCode.toLower().replace(u'_', u'-').section(u'-', 0, 0);
}

} // namespace tovrin

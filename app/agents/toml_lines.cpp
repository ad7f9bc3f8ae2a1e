/*
 * Scans TOML text by hand, line by line, just closely enough to tell statements from the insides
 * of values. tomlStatementStarts carries string state and bracket depth from one line to the next,
 * while tomlTableHeader and tomlLineKey judge a single line without that context. Ask those two
 * only about lines marked as starts, or text inside a multi-line string can pass for a header or
 * key. Both read keys through keyAt.
 */
#include "app/agents/toml_lines.h"

namespace tovrin {
namespace {

// What a line inherits from the one above. The two string kinds are kept apart because backslash
// escapes exist only in the basic one.
enum class Within { nothing, basicLines, literalLines };

bool startsAt(const QString& line, qsizetype index, QStringView text) {
    return QStringView(line).mid(index).startsWith(text);
}

/// Past a closing triple quote: up to two more quote marks still belong to the string.
qsizetype pastClosing(const QString& line, qsizetype index, QChar quote) {
    // For `"""a""""` the first three closing marks would leave one over, which would then seem to
    // open a new string.
    index += 3;
    for (int extra = 0; extra < 2 && index < line.size() && line.at(index) == quote; ++extra)
        ++index;
    return index;
}

/// The index after the one-line string that opens at the index; the line's end when it stays open.
qsizetype pastString(const QString& line, qsizetype index) {
    // A backslash hides the next character only between double quotes. If it ends the line, the
    // result is one past the size, so callers must compare with the size before reading there.
    const QChar quote = line.at(index);
    for (++index; index < line.size(); ++index) {
        if (quote == u'"' && line.at(index) == u'\\')
            ++index;
        else if (line.at(index) == quote)
            return index + 1;
    }
    return index;
}

/// A bare key or a quoted one, unquoted, from the index on; none for anything else.
std::optional<QString> keyAt(const QString& text, qsizetype& index) {
    while (index < text.size() && (text.at(index) == u' ' || text.at(index) == u'\t'))
        ++index;
    if (index >= text.size())
        return std::nullopt;
    const QChar first = text.at(index);
    if (first == u'"' || first == u'\'') {
        const qsizetype end = pastString(text, index);
        // Unclosed strings are turned away: a final backslash puts end past the text, `"ab` ends
        // in another character, and a lone quote mark is its own last character, with length 1.
        if (end > text.size() || text.at(end - 1) != first || end - index < 2)
            return std::nullopt;
        QString key = text.mid(index + 1, end - index - 2);
        // Escapes in a basic-string key are rare; such a key is left unrecognised.
        if (first == u'"' && key.contains(u'\\'))
            return std::nullopt;
        index = end;
        return key;
    }
    const qsizetype start = index;
    // Bare keys are ASCII only, hence the 0x80 limit: isLetterOrNumber alone would accept é.
    while (index < text.size() &&
           (text.at(index).isLetterOrNumber() || text.at(index) == u'_' || text.at(index) == u'-') &&
           text.at(index).unicode() < 0x80)
        ++index;
    if (index == start)
        return std::nullopt;
    return text.mid(start, index - start);
}

void skipBlanks(const QString& text, qsizetype& index) {
    while (index < text.size() && (text.at(index) == u' ' || text.at(index) == u'\t'))
        ++index;
}

} // namespace

std::vector<bool> tomlStatementStarts(const QStringList& lines) {
    std::vector<bool> starts;
    starts.reserve(std::size_t(lines.size()));
    Within within = Within::nothing;
    int depth = 0;
    for (const QString& line : lines) {
        // For the lines `a = [`, `[1]`, `]`, `b = 2` the depth before each is 0, 1, 1, 0, so the
        // first and last are starts. `[1]` has the form of a header, which is why the header test
        // below also needs start.
        const bool start = within == Within::nothing && depth == 0;
        starts.push_back(start);
        // A header's brackets open no value.
        if (start && tomlTableHeader(line))
            continue;
        qsizetype index = 0;
        while (index < line.size()) {
            if (within == Within::basicLines) {
                if (line.at(index) == u'\\')
                    index += 2;
                else if (startsAt(line, index, u"\"\"\""))
                    index = pastClosing(line, index, u'"'), within = Within::nothing;
                else
                    ++index;
                continue;
            }
            if (within == Within::literalLines) {
                if (startsAt(line, index, u"'''"))
                    index = pastClosing(line, index, u'\''), within = Within::nothing;
                else
                    ++index;
                continue;
            }
            const QChar character = line.at(index);
            // Strings are skipped whole, so a # inside one never gets here.
            if (character == u'#')
                break;
            // Triple quotes are tested before single ones; otherwise `"""` would read as an empty
            // string and the opening of another.
            if (startsAt(line, index, u"\"\"\"")) {
                within = Within::basicLines;
                index += 3;
            } else if (startsAt(line, index, u"'''")) {
                within = Within::literalLines;
                index += 3;
            } else if (character == u'"' || character == u'\'') {
                index = pastString(line, index);
            } else {
                // A stray closing bracket is ignored at depth 0, since a negative depth would keep
                // later lines from counting as starts.
                if (character == u'[' || character == u'{')
                    ++depth;
                else if ((character == u']' || character == u'}') && depth > 0)
                    --depth;
                ++index;
            }
        }
    }
    return starts;
}

std::optional<QStringList> tomlTableHeader(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'[') || trimmed.startsWith(u"[["))
        return std::nullopt;
    QStringList path;
    qsizetype index = 1;
    for (;;) {
        std::optional<QString> key = keyAt(trimmed, index);
        if (!key)
            return std::nullopt;
        path.append(*key);
        skipBlanks(trimmed, index);
        if (index < trimmed.size() && trimmed.at(index) == u'.') {
            ++index;
            continue;
        }
        if (index < trimmed.size() && trimmed.at(index) == u']')
            break;
        // Anything else after a key ends the attempt: `[1, 2]` stops at the comma.
        return std::nullopt;
    }
    ++index;
    // Only blanks and a comment may follow the bracket, so `[a] # note` is a header and `[a], ` is
    // not.
    skipBlanks(trimmed, index);
    if (index < trimmed.size() && trimmed.at(index) != u'#')
        return std::nullopt;
    return path;
}

std::optional<QString> tomlLineKey(const QString& line) {
    qsizetype index = 0;
    std::optional<QString> key = keyAt(line, index);
    if (!key)
        return std::nullopt;
    skipBlanks(line, index);
    // In `a.b = 1` the key a is followed by a dot, so there is no result.
    if (index >= line.size() || line.at(index) != u'=')
        return std::nullopt;
    return key;
}

} // namespace tovrin

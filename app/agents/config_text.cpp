/*
 * Edits configuration text as lists of lines: the text is split, searched, changed and joined
 * again, with no state kept between calls. What the program adds stands between two marker lines,
 * and `removeBlocks` decides what a complete block is for the check, the listing and the removal
 * alike, so that these agree. The YAML functions know a top-level key by the pattern of its
 * unindented line; `insertYamlBlock` joins them with the markers to add entries under a key, or
 * the key itself.
 */
#include "app/agents/config_text.h"

#include "toolkit/errors.h"
#include "toolkit/files.h"
#include "toolkit/text.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tovrin {
namespace {

// `rest` is untrimmed and still holds any comment after the value.
struct YamlKey {
    QString name;
    /// What follows the colon.
    QString rest;
};

/// A top-level key line: the key bare or in quotes, blanks allowed before the colon.
std::optional<YamlKey> yamlTopLevelKey(const QString& line) {
    // Anchored at the line's start, so an indented key does not match; nor does a quoted key with
    // a backslash, whose escapes would need decoding. The line `"hooks" : x` gives the name
    // `hooks` and the rest ` x`.
    static const QRegularExpression pattern(
        R"re(\A(?:([A-Za-z_][\w-]*)|"([^"\\]*)"|'([^']*)')[ \t]*:(.*)\z)re");
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    for (const int group : {1, 2, 3}) {
        // The start is -1 for a group that took no part, which tells an empty quoted key from an
        // absent one.
        if (match.capturedStart(group) >= 0)
            return YamlKey{match.captured(group), match.captured(4)};
    }
    return std::nullopt;
}

/// The index of the line that ends the first document ("..." or a later "---"), or the line count.
qsizetype yamlDocumentEnd(const QStringList& lines) {
    static const QRegularExpression end(R"(\A\.\.\.(?:\s|\z))");
    static const QRegularExpression start(R"(\A---(?:\s|\z))");
    // A "---" before any content opens the document and does not end it. For the lines `---`, `a:
    // 1`, `---`, `b: 2` the result is 2: `a: 1` sets `content`, and the next "---" then counts as
    // the end.
    bool content = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (end.match(line).hasMatch() || (content && start.match(line).hasMatch()))
            return index;
        content = content || !(line.trimmed().isEmpty() || line.trimmed().startsWith(u'#') ||
                               start.match(line).hasMatch());
    }
    return lines.size();
}

bool isCommentOrBlank(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(u'#');
}

// Counts characters, so a tab is one.
int indentationOf(const QString& line) {
    int count = 0;
    while (count < line.size() && line.at(count).isSpace())
        ++count;
    return count;
}

// The value, if any, stands on the lines below: true for `hooks:` and `hooks: # mine`, false for
// `hooks: {}`.
bool isBlockKeyLine(const QString& line) {
    const std::optional<YamlKey> key = yamlTopLevelKey(line);
    if (!key)
        return false;
    const QString rest = key->rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u'#');
}

/// Whether the lines after the end index begin, past blanks and comments, with an indented line: an
/// entry that the user put under the key after the block.
bool entriesFollow(const QStringList& lines, qsizetype end) {
    for (qsizetype index = end + 1; index < lines.size(); ++index) {
        if (!isCommentOrBlank(lines.at(index)))
            return indentationOf(lines.at(index)) > 0;
    }
    return false;
}

// The text to find must be trimmed already; the lines may have any indentation, as markers under a
// YAML key do.
qsizetype findLine(const QStringList& lines, qsizetype from, const QString& trimmed) {
    for (qsizetype index = from; index < lines.size(); ++index) {
        if (lines.at(index).trimmed() == trimmed)
            return index;
    }
    return -1;
}

// `kept` holds lines as they stood, `removed` holds them trimmed. `removed` is empty exactly when
// there was no complete block, since a complete one gives up at least its markers.
struct Removal {
    QStringList kept;
    QStringList removed;
};

Removal removeBlocks(const QString& text, const QString& name) {
    const QStringList lines = splitConfigLines(text);
    const QString begin = blockBeginMarker(name);
    const QString end = blockEndMarker(name);
    Removal removal;
    qsizetype index = 0;
    while (index < lines.size()) {
        // A begin marker pairs with the nearest end marker after it. Without one it is kept like
        // any other line, so that an unclosed block can't swallow the rest of the file.
        const qsizetype last = lines.at(index).trimmed() == begin ? findLine(lines, index + 1, end) : -1;
        if (last < 0) {
            removal.kept.append(lines.at(index++));
            continue;
        }
        const qsizetype keyLine = index + 1;
        // With `hooks:` and `  a: 1` between the markers and the user's `  b: 2` after them,
        // `hooks:` and `  b: 2` stay. The test against `last` keeps the end marker of an empty
        // block from being read as a key.
        if (keyLine < last && isBlockKeyLine(lines.at(keyLine)) && entriesFollow(lines, last)) {
            for (qsizetype line = index; line <= last; ++line) {
                if (line == keyLine)
                    removal.kept.append(lines.at(line));
                else
                    removal.removed.append(lines.at(line).trimmed());
            }
            index = last + 1;
            continue;
        }
        // Taken before the blank line goes, because that can empty `kept`. One blank line goes
        // with a block, not two: the one `appendBlock` put before it, or at the start the one
        // `prependBlock` put after it.
        const bool atStart = removal.kept.isEmpty();
        if (!atStart && isBlank(removal.kept.last()))
            removal.kept.removeLast();
        for (qsizetype line = index; line <= last; ++line)
            removal.removed.append(lines.at(line).trimmed());
        index = last + 1;
        if (atStart && index < lines.size() && isBlank(lines.at(index)))
            ++index;
    }
    return removal;
}

QString joinedWithNewline(const QStringList& lines) {
    return lines.join(u'\n') + u'\n';
}

} // namespace

// The result doesn't tell a missing file from one that failed to read; `readFileIfExists` keeps
// the two apart.
QString readTextOrEmpty(const QString& path) {
    try {
        return readFileIfExists(path).value_or(QString());
    } catch (const Error&) {
        return {};
    }
}

std::optional<QString> readFileIfExists(const QString& path) {
    // `exists` follows links, so a link whose target is missing counts as no file.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QByteArray bytes = readFile(path);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Asked only now, because the bytes are decoded when the result turns into a `QString`.
    if (decoder.hasError())
        throw FormatError(path + " is not UTF-8 text");
    return text;
}

// For example, "a\r\nb\n" gives "a", "b" and "". Joining with LF restores the text, with LF in
// place of CR LF.
QStringList splitConfigLines(const QString& text) {
    if (text.isEmpty())
        return {};
    QString unified = text;
    unified.replace("\r\n", "\n");
    return unified.split(u'\n');
}

// The "#" makes the marker a comment in TOML and in YAML. Blocks in existing files are found by
// this exact text, so a changed marker would leave them unrecognised.
QString blockBeginMarker(const QString& name) {
    return "# brisko:begin " + name;
}

QString blockEndMarker(const QString& name) {
    return "# brisko:end " + name;
}

bool hasMarkedBlock(const QString& text, const QString& name) {
    return findLine(splitConfigLines(text), 0, blockBeginMarker(name)) >= 0;
}

bool hasCompleteMarkedBlock(const QString& text, const QString& name) {
    return !removeBlocks(text, name).removed.isEmpty();
}

QStringList wrapInMarkers(const QString& name, const QStringList& lines, const QString& indent) {
    QStringList wrapped{indent + blockBeginMarker(name)};
    for (const QString& line : lines)
        wrapped.append(line.isEmpty() ? line : indent + line);
    wrapped.append(indent + blockEndMarker(name));
    return wrapped;
}

QString prependBlock(const QString& text, const QStringList& lines) {
    const QStringList old = splitConfigLines(text);
    QStringList result = lines;
    if (!old.isEmpty() && old != QStringList{QString()})
        result << QString() << old;
    QString joined = result.join(u'\n');
    qsizetype end = joined.size();
    // With a block B, the text "a = 1\n\n" becomes "B\n\na = 1\n".
    while (end > 0 && joined.at(end - 1).isSpace())
        --end;
    joined.truncate(end);
    return joined + u'\n';
}

// With a block B, "a\n\n\n" becomes "a\n\nB\n"; a blank text gives the block alone, with no empty
// line before it.
QString appendBlock(const QString& text, const QStringList& lines) {
    QStringList result = splitConfigLines(text);
    while (!result.isEmpty() && isBlank(result.last()))
        result.removeLast();
    if (!result.isEmpty())
        result.append(QString());
    result.append(lines);
    return joinedWithNewline(result);
}

QString removeMarkedBlock(const QString& text, const QString& name) {
    return joinKeepingTrailingNewline(removeBlocks(text, name).kept, text);
}

QStringList markedBlockLines(const QString& text, const QString& name) {
    return removeBlocks(text, name).removed;
}

// The old text decides about the final LF because an edit may have taken the last lines away. A
// file that held just a block and its LF comes out as a single LF.
QString joinKeepingTrailingNewline(const QStringList& lines, const QString& oldText) {
    QString joined = lines.join(u'\n');
    if (oldText.endsWith(u'\n') && !joined.endsWith(u'\n'))
        joined.append(u'\n');
    else if (!oldText.endsWith(u'\n') && joined.endsWith(u'\n') && !oldText.isEmpty())
        joined.chop(1);
    return joined;
}

// Searches the first document only; in a later one the same key would be another setting. The
// first match wins.
int yamlKeyLine(const QStringList& lines, const QString& key) {
    const qsizetype end = yamlDocumentEnd(lines);
    for (qsizetype index = 0; index < end; ++index) {
        const std::optional<YamlKey> found = yamlTopLevelKey(lines.at(index));
        if (found && found->name == key)
            return static_cast<int>(index);
    }
    return -1;
}

int yamlChildIndent(const QStringList& lines, int index) {
    for (qsizetype line = index + 1; line < lines.size(); ++line) {
        if (!isCommentOrBlank(lines.at(line))) {
            const int indent = indentationOf(lines.at(line));
            // An unindented line is the next top-level key, so the key has no children yet and the
            // default applies.
            return indent == 0 ? 2 : indent;
        }
    }
    return 2;
}

QStringList yamlChildKeys(const QString& text, const QString& key) {
    static const QRegularExpression childPattern(R"(\A\s+([^\s:#][^:#]*?)\s*:(\s|\z))");
    const QStringList lines = splitConfigLines(text);
    const int keyLine = yamlKeyLine(lines, key);
    if (keyLine < 0)
        return {};
    const int indent = yamlChildIndent(lines, keyLine);
    QStringList names;
    for (qsizetype index = keyLine + 1; index < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (isCommentOrBlank(line))
            continue;
        const int lineIndent = indentationOf(line);
        // The next unindented line ends the key's children. Lines of any other indentation are
        // skipped, as they belong to the children: `  a:`, `    cmd: x`, `  b:` give "a" and "b".
        if (lineIndent == 0)
            break;
        if (lineIndent != indent)
            continue;
        const QRegularExpressionMatch match = childPattern.match(line);
        if (!match.hasMatch())
            continue;
        QString name = match.captured(1);
        if (name.startsWith(u'"') || name.startsWith(u'\''))
            name.remove(0, 1);
        if (name.endsWith(u'"') || name.endsWith(u'\''))
            name.chop(1);
        names.append(name);
    }
    return names;
}

QStringList yamlMarkedBlockDocument(const QString& text, const QString& name) {
    const QStringList lines = splitConfigLines(text);
    QStringList document;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (lines.at(index).trimmed() != blockBeginMarker(name))
            continue;
        const qsizetype last = findLine(lines, index + 1, blockEndMarker(name));
        // No end marker follows this line, so no later begin marker can have one either, and the
        // search stops.
        if (last < 0)
            break;
        // Without its parent line an indented block would parse as top-level keys. An unindented
        // block brings its own key.
        if (indentationOf(lines.at(index)) > 0) {
            for (qsizetype parent = index - 1; parent >= 0; --parent) {
                if (!isCommentOrBlank(lines.at(parent)) && indentationOf(lines.at(parent)) == 0) {
                    document.append(lines.at(parent));
                    break;
                }
            }
        }
        document.append(lines.mid(index, last - index + 1));
        // The loop's own step then goes past the end marker.
        index = last;
    }
    return document;
}

YamlKeyShape yamlKeyShape(const QString& text, const QString& key) {
    const QStringList lines = splitConfigLines(text);
    const int keyLine = yamlKeyLine(lines, key);
    if (keyLine < 0)
        return YamlKeyShape::missing;
    return isBlockKeyLine(lines.at(keyLine)) ? YamlKeyShape::block : YamlKeyShape::inlined;
}

std::optional<QString> insertYamlBlock(const QString& text, const QString& key, const QString& blockName,
                                       const QStringList& lines) {
    switch (yamlKeyShape(text, key)) {
    case YamlKeyShape::inlined: return std::nullopt;
    case YamlKeyShape::block: {
        QStringList result = splitConfigLines(text);
        const int keyLine = yamlKeyLine(result, key);
        // The entries of a YAML mapping must share one indentation, so the new ones take that of
        // the children already there.
        const QString indent(yamlChildIndent(result, keyLine), u' ');
        const QStringList block = wrapInMarkers(blockName, lines, indent);
        // Goes directly below the key line, ahead of its present children; the growing offset
        // keeps the block's order.
        for (qsizetype index = 0; index < block.size(); ++index)
            result.insert(keyLine + 1 + index, block.at(index));
        return joinKeepingTrailingNewline(result, text);
    }
    case YamlKeyShape::missing: {
        // The key goes inside the markers, so that removing the block takes it away too, unless
        // others have put entries under it.
        QStringList block{key + ":"};
        for (const QString& line : lines)
            block.append("  " + line);
        // Inside the document: before a line that ends it, which stays as it was.
        const QStringList all = splitConfigLines(text);
        const qsizetype end = yamlDocumentEnd(all);
        const QString appended = appendBlock(all.mid(0, end).join(u'\n'), wrapInMarkers(blockName, block));
        // `appendBlock` ends in LF, so the line that ends the document starts on a line of its
        // own.
        return end == all.size() ? appended : appended + all.mid(end).join(u'\n');
    }
    }
    return std::nullopt;
}

QString quoteShellArg(const QString& text) {
    // The pattern needs at least one character, so an empty argument comes out as '' and is not
    // lost from the command line.
    static const QRegularExpression safe(R"(\A[\w@%+=:,./~-]+\z)");
    if (safe.match(text).hasMatch())
        return text;
    QString quoted = text;
    // A single quote can't be escaped inside single quotes: the string is closed, an escaped quote
    // added and the string opened again. So `it's` becomes `'it'\''s'`.
    quoted.replace(u'\'', "'\\''");
    return u'\'' + quoted + u'\'';
}

QString formatCommandLine(const QStringList& arguments) {
    QStringList words;
    for (const QString& argument : arguments)
        words.append(quoteShellArg(argument));
    return words.join(u' ');
}

QString quotedString(const QString& text) {
    QString quoted = "\"";
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        switch (unit) {
        case u'"': quoted += "\\\""; break;
        case u'\\': quoted += "\\\\"; break;
        case u'\n': quoted += "\\n"; break;
        case u'\t': quoted += "\\t"; break;
        case u'\r': quoted += "\\r"; break;
        default:
            // Control characters, which none of the three formats takes as they are.
            if (unit < 0x20 || (unit >= 0x7f && unit <= 0x9f))
                quoted += QString::asprintf("\\u%04x", unsigned(unit));
            else
                quoted += character;
        }
    }
    return quoted + u'"';
}

} // namespace tovrin

// Text operations on the agents' configuration files: reading them, their lines, the marked blocks that
// hold what this program adds, top-level YAML keys, and quoting for the shell and for JSON.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tovrin {

/// The file's text, or "" when it is missing, unreadable or not UTF-8.
QString readTextOrEmpty(const QString& path);
/// The file's text, or none when it does not exist. Fails with a `FileSystemError` when it can't be read
/// and with a `FormatError` when it is not UTF-8.
std::optional<QString> readFileIfExists(const QString& path);

/// "" gives no lines; CR LF counts as LF; a final LF gives a last empty line.
QStringList splitConfigLines(const QString& text);

QString blockBeginMarker(const QString& name);
QString blockEndMarker(const QString& name);
/// Some line is the begin marker.
bool hasMarkedBlock(const QString& text, const QString& name);
/// A begin marker with its end marker after it.
bool hasCompleteMarkedBlock(const QString& text, const QString& name);

/// The marker lines around the lines, all but empty lines indented.
QStringList wrapInMarkers(const QString& name, const QStringList& lines, const QString& indent = {});
/// The block, an empty line, then the text; trailing white space dropped and one LF at the end.
QString prependBlock(const QString& text, const QStringList& lines);
/// The text without trailing blank lines, an empty line, then the block and one LF.
QString appendBlock(const QString& text, const QStringList& lines);
/// The text without the complete blocks of that name, each with the blank line before it (or, at the very
/// start, after it). A block that opened a top-level YAML key keeps that key's line when entries follow it
/// under the key, so that they keep their parent. A begin marker without an end marker removes nothing.
QString removeMarkedBlock(const QString& text, const QString& name);
/// The lines that `removeMarkedBlock` takes away, trimmed.
QStringList markedBlockLines(const QString& text, const QString& name);
/// The lines joined by LF, ending in LF exactly when the old text did (an empty old text takes either).
QString joinKeepingTrailingNewline(const QStringList& lines, const QString& oldText);

// Top-level YAML keys, read as lines, without a YAML parser.

/// The index of the key's top-level line, or -1.
int yamlKeyLine(const QStringList& lines, const QString& key);
/// The indentation of the first line after the index that is no blank and no comment; 2 when that is 0.
int yamlChildIndent(const QStringList& lines, int index);
/// The names of the key's direct children, unquoted.
QStringList yamlChildKeys(const QString& text, const QString& key);

/// The complete marked blocks of that name as they stand, an indented one after the top-level line that
/// it belongs to: what they hold, as a YAML document of its own.
QStringList yamlMarkedBlockDocument(const QString& text, const QString& name);

enum class YamlKeyShape { missing, inlined, block };
YamlKeyShape yamlKeyShape(const QString& text, const QString& key);
/// The text with the marked lines as children of the key, or none when the key has its value on its line.
std::optional<QString> insertYamlBlock(const QString& text, const QString& key, const QString& blockName,
                                       const QStringList& lines);

/// The text as one shell word: unchanged when it holds only safe characters, else in single quotes.
QString quoteShellArg(const QString& text);
/// The arguments as a shell would read them; the display form of a command.
QString formatCommandLine(const QStringList& arguments);
/// The text as a JSON string, escaped so that TOML and YAML read it as the same text.
QString quotedString(const QString& text);

} // namespace tovrin

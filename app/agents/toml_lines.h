// The lines of a TOML file as its reader sees them: which begin a statement of their own, and which
// continue a multi-line array, inline table or string.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tovrin {

/// For each line: whether it begins outside every value, where a key or a table header may stand.
std::vector<bool> tomlStatementStarts(const QStringList& lines);

/// The key path of a table header line ("[a . "b"]" gives a, b), or none for any other line. An array
/// of tables ("[[a]]") is no table header.
std::optional<QStringList> tomlTableHeader(const QString& line);

/// The bare or quoted key at the start of a key/value line, when it is one key and not a dotted path.
std::optional<QString> tomlLineKey(const QString& line);

} // namespace tovrin

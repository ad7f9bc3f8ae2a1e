// Whether a planned edit of an agent's file keeps everything of the user's, as real parsers read the
// file before and after it.
#pragma once

#include "toolkit/json.h"

#include <QString>

#include <optional>

namespace tovrin {

enum class ConfigFormat { toml, yaml };

/// True when both texts parse, each as at most one document, and `before` with the `added` document
/// merged in reads as `after` with the `removed` document merged in: nothing else differs. Merging fills
/// in keys that are missing or null and goes into tables and mappings; it replaces no value. A mapping
/// that names a key twice fails, since a loader would keep only one of them.
bool editKeepsUserData(ConfigFormat format, const QString& before, const QString& after, const QString& added,
                       const QString& removed);

/// Whether the text parses and holds a value at the path of keys, each a table or mapping but the last.
bool configHolds(ConfigFormat format, const QString& text, const QStringList& path);

/// The JSON text read so that writing it back can be checked to the character: a number with a fraction
/// or an exponent keeps the text it was written with (as a binary value, which JSON itself never holds),
/// and keys keep their order. None for anything but JSON, for a key named twice in one object, for an
/// integer written as "-0", and for nesting deeper than the lenient reader keeps.
std::optional<Json> readExactJson(const QString& text);

} // namespace tovrin

// Text helpers. QString counts UTF-16 units; limits that users meet count code points.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tovrin {

qsizetype codePointCount(QStringView text);
QString firstCodePoints(const QString& text, qsizetype count);
QString lastCodePoints(const QString& text, qsizetype count);
/// The text, or its first `count` code points and "…" when it has more.
QString ellipsized(const QString& text, qsizetype count);

bool isBlank(QStringView text);
/// The text unchanged, or none when it is missing or blank.
std::optional<QString> nonBlank(const std::optional<QString>& text);
/// The text trimmed, or none when it is missing or blank.
std::optional<QString> trimmedOrNone(const std::optional<QString>& text);
/// The pieces between runs of white space.
QStringList splitWords(const QString& text);

/// "ko" for "ko-KR" or "KO_kr".
QString primaryLanguage(const QString& languageCode);

} // namespace tovrin

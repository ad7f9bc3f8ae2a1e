// What the prompts for a language model have in common.
#pragma once

#include <QString>

namespace tovrin {

struct Prompt {
    QString system;
    QString user;
};

QString escapeXml(QString text);

/// Fences text that came from outside in a tag that it can't close.
QString fenced(const QString& tag, const QString& text);

} // namespace tovrin

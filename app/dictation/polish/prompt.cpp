/*
 * Escapes text for XML and wraps it in a tag for the prompts.
 */
#include "app/dictation/polish/prompt.h"

namespace tovrin {

QString escapeXml(QString text) {
    // The ampersand must go first, or those of the new entities would be escaped again.
    return text.replace(u'&', "&amp;").replace(u'<', "&lt;").replace(u'>', "&gt;");
}

QString fenced(const QString& tag, const QString& text) {
    return "<" + tag + ">" + escapeXml(text) + "</" + tag + ">";
}

} // namespace tovrin

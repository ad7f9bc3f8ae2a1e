/*
 * Hands log lines to Qt as an argument, so percent signs stay literal.
 */
#include "toolkit/console.h"

namespace tovrin {

void printLine(const QString& message) {
    qInfo("[brisko] %s", qUtf8Printable(message));
}

} // namespace tovrin

/*
 * Composes the texts of the shared errors and reads text and class name back from any exception.
 */
#include "toolkit/errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace tovrin {
namespace {

QString withDetail(const QString& text, const QString& detail) {
    return detail.isEmpty() ? text : text + " (" + detail + ")";
}

} // namespace

ArgumentError::ArgumentError(QString argumentName, const QString& message)
    : Error("Invalid argument (" + argumentName + "): " + message), name(std::move(argumentName)) {}

FileSystemError::FileSystemError(const QString& message, const QString& path, const QString& reason)
    : Error(withDetail(message + ": " + path, reason)) {}

// The base is built before the members take the strings by move. Code "busy" with message "In use"
// reads "In use (busy)"; without a message the code stands alone.
PlatformError::PlatformError(QString errorCode, QString errorMessage)
    : Error(errorMessage.isEmpty() ? errorCode : withDetail(errorMessage, errorCode)),
      code(std::move(errorCode)),
      message(std::move(errorMessage)) {}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

QString errorTypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    // `__cxa_demangle` allocates with `malloc`, hence `free`. If it fails, the mangled name is
    // used.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr), &std::free);
    return QString::fromLatin1(name ? name.get() : mangled).section("::", -1);
}

} // namespace tovrin

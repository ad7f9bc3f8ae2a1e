// The errors that all code shares. An error's text is what logs, notices and the history show.
#pragma once

#include <QString>

#include <stdexcept>

namespace tovrin {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()) {}
};

/// A value of another type than the one expected.
class TypeError : public Error {
public:
    using Error::Error;
};

/// Text that is not in the form expected.
class FormatError : public Error {
public:
    using Error::Error;
};

class ArgumentError : public Error {
public:
    ArgumentError(QString argumentName, const QString& message);
    QString name;
};

class TimeoutError : public Error {
public:
    explicit TimeoutError(const QString& text = "Timed out") : Error(text) {}
};

class FileSystemError : public Error {
public:
    FileSystemError(const QString& message, const QString& path, const QString& reason = {});
};

/// A failure reported by the system, or by the other side of a channel.
class PlatformError : public Error {
public:
    explicit PlatformError(QString errorCode, QString errorMessage = {});
    QString code;
    QString message;
};

QString errorText(const std::exception& error);

/// The error's class name, for log lines that must not repeat what a peer sent.
QString errorTypeName(const std::exception& error);

} // namespace tovrin

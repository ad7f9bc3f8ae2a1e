// What every test needs: running the event loop, scratch files, console lines, readable failures.
#pragma once

#include "toolkit/clock.h"
#include "toolkit/json.h"
#include "toolkit/task.h"

#include <QStringList>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);

namespace nlohmann {
inline void PrintTo(const ordered_json& value, std::ostream* out) {
    *out << tovrin::encodeJson(value).toStdString();
}
} // namespace nlohmann

namespace tovrin::test {

/// Runs the event loop until nothing is left that could run at once.
void settle();

/// Runs the event loop until the condition holds. The limit only keeps a broken test from hanging.
[[nodiscard]] bool eventually(const std::function<bool()>& condition, Duration limit = 30s);

/// Runs the event loop until the task has ended, and gives its result or throws its error.
template <typename T>
T await(Task<T> task) {
    if (!eventually([&] { return task.isReady(); }))
        throw std::logic_error("The task never ended");
    return task.await_resume();
}

/// A path in a folder that is the running test's own.
QString scratchPath(const QString& name);

/// The time of day written in the name of a file that `putFileAside` kept.
TimePoint setAsideTime(const QString& path);

/// Writes an executable shell script below the scratch folder and gives its path.
QString writeScript(const QString& name, const QString& body);

/// What a model file holds for a test that runs no real speech program: enough to pass for one.
inline QByteArray fakeModelBytes() {
    return "lmgg" + QByteArray(60, '\0');
}

/// Collects what is printed on the console while it lives.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    Q_DISABLE_COPY_MOVE(ConsoleCapture)

    QStringList lines;

private:
    QtMessageHandler previous_;
};

/// While it lives, no file of this process grows past a few bytes, as on a disk that is full: a write
/// beyond them fails, for root too, whatever the folder's rights.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    Q_DISABLE_COPY_MOVE(FullDisk)

private:
    std::uint64_t previousLimit_;
    void (*previousSignal_)(int);
};

/// The names of the files in the folder, sorted.
QStringList fileNames(const QString& folder);

/// Sets an environment variable, or unsets it, while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<QString>& value);
    ~ScopedEnvironment();
    Q_DISABLE_COPY_MOVE(ScopedEnvironment)

private:
    const char* name_;
    std::optional<QString> previous_;
};

} // namespace tovrin::test

// Replaces one file, again and again, without blocking the UI thread.
#pragma once

#include "toolkit/task.h"

#include <QByteArray>
#include <QString>

namespace tovrin {

class SerialFileWriter {
public:
    explicit SerialFileWriter(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    /// Writes happen in the order of the calls, each whole or not at all. A `FileSystemError` fails only
    /// its own write.
    Task<> write(QByteArray text) const;

private:
    QString path_;
};

} // namespace tovrin

// Writes a recording as a WAV file that others can read while it grows.
#pragma once

#include "toolkit/clock.h"

#include <QFile>

namespace tovrin {

/// Mono 16-bit PCM. Until `finish` the header gives the data's size as 0, which readers take to mean
/// "to the end of the file".
class WavWriter {
public:
    static constexpr quint32 sampleRate = 16000;
    static constexpr quint16 bytesPerSample = 2;

    static constexpr qint64 bytesOf(Duration length) { return length * sampleRate / 1s * bytesPerSample; }

    /// Creates a new file that only the user can read. Fails with a `FileSystemError`, leaving none.
    explicit WavWriter(const QString& path);

    /// Takes little-endian samples. Fails with a `FileSystemError`, keeping what still fitted.
    void append(QByteArrayView samples);
    void finish();
    void discard() { file_.remove(); }

    QString path() const { return file_.fileName(); }
    qint64 dataSize() const { return dataSize_; }

private:
    FileSystemError writeError() const;

    QFile file_;
    qint64 dataSize_ = 0;
};

} // namespace tovrin

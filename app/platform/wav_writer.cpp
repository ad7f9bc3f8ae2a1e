/*
 * Writes a header that gives the size as 0, appends samples behind it, and at the end goes back to
 * fill in the real size. `dataSize_` counts the bytes that the file took, and `finish` relies on
 * it to cut the file and to write the sizes.
 */
#include "app/platform/wav_writer.h"

#include <QDataStream>

namespace tovrin {
namespace {

constexpr quint32 headerSize = 44;

QByteArray header(quint32 dataSize) {
    constexpr quint32 formatSize = 16;
    constexpr quint16 pcm = 1;
    constexpr quint16 channels = 1;
    constexpr quint32 bytesPerSecond = WavWriter::bytesOf(1s);
    constexpr quint16 bitsPerSample = WavWriter::bytesPerSample * 8;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: one second of sound, 32000 bytes, gives 32036.
    out << headerSize - 8 + dataSize;
    out.writeRawData("WAVEfmt ", 8);
    out << formatSize << pcm << channels << WavWriter::sampleRate << bytesPerSecond
        << WavWriter::bytesPerSample << bitsPerSample;
    out.writeRawData("data", 4);
    out << dataSize;
    return bytes;
}

} // namespace

WavWriter::WavWriter(const QString& path) : file_(path) {
    // `NewOnly` fails on an existing file, which is therefore neither overwritten nor discarded.
    if (!file_.open(QIODevice::NewOnly | QIODevice::Unbuffered, QFile::ReadOwner | QFile::WriteOwner))
        throw writeError();
    if (file_.write(header(0)) != headerSize) {
        // Taken before `discard`, which can change the file's error text.
        const FileSystemError error = writeError();
        discard();
        throw FileSystemError(error);
    }
}

void WavWriter::append(QByteArrayView samples) {
    // A disk that fills up takes a part, and gives its reason only at the next write.
    while (!samples.isEmpty()) {
        const qint64 written = file_.write(samples.data(), samples.size());
        if (written <= 0)
            throw writeError();
        dataSize_ += written;
        samples = samples.sliced(written);
    }
}

void WavWriter::finish() {
    // A write cut short can end within a sample: 32001 bytes become 32000.
    dataSize_ -= dataSize_ % bytesPerSample;
    // Should the disk refuse even this, the file is still good with its first header.
    if (file_.resize(headerSize + dataSize_) && file_.seek(0))
        file_.write(header(static_cast<quint32>(dataSize_)));
    file_.close();
}

FileSystemError WavWriter::writeError() const {
    return {"Cannot write the recording", path(), file_.errorString()};
}

} // namespace tovrin

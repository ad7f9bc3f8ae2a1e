// The stand-in speech programs, a model file they accept, and a human recording.
#pragma once

#include "app/dictation/speech/whisper_server.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QTcpServer>

namespace tovrin::test {

inline QString standIn(const QString& program) {
    return QStringLiteral(STANDIN_FOLDER) + '/' + program;
}

/// Any file will do for the stand-in; this one also passes for a model.
inline QString dummyModel() {
    QString path = scratchPath("models/ggml-test.bin");
    createPrivateFolder(parentFolder(path));
    writeFile(path, fakeModelBytes());
    return path;
}

/// 16-bit mono samples at 16 kHz in a WAV file's framing.
inline QByteArray wavOf(const QByteArray& samples) {
    QByteArray wav = silentWav(samples.size() / 2);
    wav.replace(44, samples.size(), samples);
    return wav;
}

/// "go forward ten meters", spoken by a person, as 16 kHz mono WAV.
inline QString goForwardRecording() {
    QString path = scratchPath("goforward.wav");
    writeFile(path, wavOf(readFile("/usr/share/pocketsphinx/test/data/goforward.raw")));
    return path;
}

/// A loopback port that nothing listens on now.
inline int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace tovrin::test

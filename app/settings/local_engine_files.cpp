/*
 * Finds the speech program and its model on disk for the settings to name. A model passes by its
 * size and first bytes, a program by being a regular file with an execute bit. Results are not
 * cached, so a call sees the disk as it is then.
 */
#include "app/settings/local_engine_files.h"

#include "app/platform/folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tovrin {
namespace {

constexpr qint64 modelHeaderSize = 48;

bool isExecutableFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() && (file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

} // namespace

std::optional<QString> defaultModelFilePath() {
    const auto folder = applicationSupportPath();
    return folder ? std::optional<QString>(*folder + "/models/ggml-large-v3-turbo.bin") : std::nullopt;
}

bool isModelFile(const QString& path, std::optional<qint64> expectedSize) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < modelHeaderSize || (expectedSize && info.size() != *expectedSize))
        return false;
    QFile file(path);
    // These are the bytes of ggml's magic number 0x67676d6c as stored in little-endian order.
    return file.open(QIODevice::ReadOnly) && file.read(4) == "lmgg";
}

std::optional<QString> pickModelFile(const std::optional<QString>& configured,
                                     const std::optional<QString>& defaultPath,
                                     const ModelFileTest& isUsable) {
    // A configured path equal to the default one is left to the next test, which also demands the
    // exact default size. Another file's right size is not known, so its header has to do.
    if (configured && !configured->isEmpty() && configured != defaultPath &&
        (isUsable ? isUsable(*configured) : isModelFile(*configured)))
        return configured;
    if (defaultPath && (isUsable ? isUsable(*defaultPath) : isModelFile(*defaultPath, defaultModelSize)))
        return defaultPath;
    return std::nullopt;
}

std::optional<QString> findOnPath(const QString& program) {
    // Empty entries, which a shell reads as the current folder, are skipped.
    for (const QString& folder : qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts)) {
        if (const QString path = folder + u'/' + program; isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

bool isExecutableAvailable(const QString& nameOrPath) {
    // A name with a separator is tested as a path and not searched for.
    const bool isPath = nameOrPath.contains(u'/') || nameOrPath.contains(u'\\');
    return isPath ? isExecutableFile(nameOrPath) : findOnPath(nameOrPath).has_value();
}

QString defaultWhisperCliPath() {
    const QString name = "whisper-cli";
    const QString bundled = QCoreApplication::applicationDirPath() + u'/' + name;
    // Found nowhere, the bare name is returned, so the answer is not empty.
    return QFileInfo::exists(bundled) ? bundled : findOnPath(name).value_or(name);
}

} // namespace tovrin

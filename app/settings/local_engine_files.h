// Finding the programs and the model file of local speech recognition.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tovrin {

constexpr qint64 defaultModelSize = 1'624'555'275;

/// Where the downloaded model belongs; none without a home folder.
std::optional<QString> defaultModelFilePath();

/// A regular file that starts like a ggml model and has the expected size, if one is given.
bool isModelFile(const QString& path, std::optional<qint64> expectedSize = std::nullopt);

using ModelFileTest = std::function<bool(const QString& path)>;

/// The configured file when it is usable, else the default one when that is.
std::optional<QString> pickModelFile(const std::optional<QString>& configured,
                                     const std::optional<QString>& defaultPath,
                                     const ModelFileTest& isUsable = {});

/// The program's path in the folders of `PATH`.
std::optional<QString> findOnPath(const QString& program);

/// An executable regular file: at that path, or on `PATH` for a bare name.
bool isExecutableAvailable(const QString& nameOrPath);

/// Beside our own program, else on `PATH`, else the bare name.
QString defaultWhisperCliPath();

} // namespace tovrin

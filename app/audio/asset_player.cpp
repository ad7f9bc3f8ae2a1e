/*
 * Copies a compiled-in asset to the temporary folder when needed, builds the paplay command for
 * the copy and starts it. The caller can pass the resulting process to playedToEnd, which turns a
 * nonzero exit code into an exception.
 */
#include "app/audio/asset_player.h"

#include "app/platform/folders.h"
#include "toolkit/files.h"

#include <QFile>

#include <cmath>

namespace tovrin {
namespace {

const QString playerProgram = QStringLiteral("paplay");
constexpr double fullVolume = 65536;

} // namespace

Command afplayCommand(const QString& path, std::optional<double> volume) {
    Command command{playerProgram, {path}};
    // PulseAudio's volumes are the cube root of the amplitude.
    if (volume)
        command.arguments.prepend("--volume=" +
                                  QString::number(std::lround(std::cbrt(*volume) * fullVolume)));
    return command;
}

QString ClipFileCache::fileFor(const QString& asset, const QString& fileName) {
    QString path = temporaryFolder() + u'/' + fileName;
    // Copies are tracked by path alone, so two assets need different file names.
    if (!written_.contains(path) || !QFile::exists(path)) {
        // By renaming, because another player may be reading the older copy.
        writeFile(path + ".tmp", readFile(":/" + asset));
        renameFile(path + ".tmp", path);
        // Recorded only after the rename, so a failed write is tried again at the next call.
        written_.insert(path);
    }
    return path;
}

Task<ChildProcess> AssetPlayer::start(QString asset, QString copyName, std::optional<double> volume) {
    co_return co_await startPlayer_(afplayCommand(copies_.fileFor(asset, copyName), volume));
}

Task<> playedToEnd(ChildProcess player) {
    if ((co_await player.finished()).exitCode != 0)
        throw ProcessError(playerProgram, "Playback failed");
}

} // namespace tovrin

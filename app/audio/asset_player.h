// Plays the program's sound assets through the system's command-line player.
#pragma once

#include "app/platform/child_process.h"

#include <QSet>

namespace tovrin {

/// The command that plays a file, with `paplay` standing in for `afplay`. The volume scales the amplitude.
Command afplayCommand(const QString& path, std::optional<double> volume = std::nullopt);

/// The player can't read compiled-in assets, so it gets copies in the temporary folder.
class ClipFileCache {
public:
    /// The path of the asset's copy. It is written at the first call, over whatever an earlier run left,
    /// and again when it has gone. Fails with a `FileSystemError`.
    QString fileFor(const QString& asset, const QString& fileName);

private:
    QSet<QString> written_;
};

class AssetPlayer {
public:
    explicit AssetPlayer(ProcessStarter startPlayer) : startPlayer_(std::move(startPlayer)) {}

    /// Starts playing an asset such as "assets/sounds/roger.wav" from a copy of the given name.
    Task<ChildProcess> start(QString asset, QString copyName, std::optional<double> volume = std::nullopt);

private:
    ProcessStarter startPlayer_;
    ClipFileCache copies_;
};

/// Ends when the player does; with a `ProcessError` unless it played to the end.
Task<> playedToEnd(ChildProcess player);

} // namespace tovrin

// Where the coding agents and their files are looked for: the home folder and the program folders.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tovrin {

struct AgentEnvironment {
    QString home;
    QStringList pathFolders;
    QStringList extraFolders{"/opt/homebrew/bin", "/usr/local/bin"};

    /// HOME, else USERPROFILE, else "."; PATH without its empty entries.
    static AgentEnvironment fromProcess();

    /// The program's command-line tool, written into configurations as it stands.
    QString toolPath() const;
    /// A path below the home folder; `relative` starts with "/".
    QString inHome(const QString& relative) const { return home + relative; }
    /// The folders searched for an agent's command, in order.
    QStringList searchDirs() const;
    /// The first of the search folders that holds a file of that name.
    std::optional<QString> findExecutable(const QString& name) const;
};

} // namespace tovrin

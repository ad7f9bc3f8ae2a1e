#include "app/agents/agent_environment.h"

#include <QFileInfo>

namespace tovrin {

AgentEnvironment AgentEnvironment::fromProcess() {
    AgentEnvironment environment;
    environment.home = qEnvironmentVariable("HOME");
    if (environment.home.isEmpty())
        environment.home = qEnvironmentVariable("USERPROFILE");
    if (environment.home.isEmpty())
        environment.home = ".";
    environment.pathFolders = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    return environment;
}

QString AgentEnvironment::toolPath() const {
    return inHome("/.local/bin/tovrin");
}

QStringList AgentEnvironment::searchDirs() const {
    QStringList folders = pathFolders;
    folders << inHome("/.local/bin") << extraFolders << inHome("/.npm-global/bin") << inHome("/.bun/bin")
            << inHome("/.cargo/bin");
    return folders;
}

std::optional<QString> AgentEnvironment::findExecutable(const QString& name) const {
    for (const QString& folder : searchDirs()) {
        const QString path = folder + "/" + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

} // namespace tovrin

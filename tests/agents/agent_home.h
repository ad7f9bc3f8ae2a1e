// A home folder with an agent's files in it, and a scripted `claude` that records how it was called.
#pragma once

#include "app/agents/agent_environment.h"

#include <QStringList>

#include <vector>

namespace tovrin::test {

class AgentHome {
public:
    /// The test's own home, or a folder of that name below the scratch folder.
    explicit AgentHome(const std::optional<QString>& name = std::nullopt);

    QString path(const QString& relative) const { return home_ + relative; }
    void write(const QString& relative, const QString& text) const;
    QString read(const QString& relative) const;
    bool exists(const QString& relative) const;
    void makeFolder(const QString& relative) const;

    /// A `claude` on the search path that exits with the code, and one more code for each later call.
    void installClaude(const std::vector<int>& exitCodes = {0});
    std::vector<QStringList> claudeCalls() const;

    /// A program of that name that only exists.
    void installCommand(const QString& name) const;

    const QString& home() const { return home_; }
    const AgentEnvironment& environment() const { return environment_; }

private:
    QString home_;
    QString bin_;
    AgentEnvironment environment_;
};

} // namespace tovrin::test

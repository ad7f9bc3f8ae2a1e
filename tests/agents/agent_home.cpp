/*
 * Sets up a home folder for tests, with a folder of fake commands as its search path.
 * installClaude() writes a script that logs its arguments and exits as told, and claudeCalls()
 * reads that log back, so both must agree on its format and place.
 */
#include "tests/agents/agent_home.h"

#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QFile>
#include <QFileInfo>

namespace tovrin::test {

// Without a name the home is the one in HOME. The command folder does not depend on the name, so
// homes that share a scratch folder share their commands.
AgentHome::AgentHome(const std::optional<QString>& name)
    : home_(name ? scratchPath("homes/" + *name) : qEnvironmentVariable("HOME")), bin_(scratchPath("bin")) {
    createPrivateFolder(home_);
    createPrivateFolder(bin_);
    environment_.home = home_;
    environment_.pathFolders = {bin_};
    // Nothing of this machine's own may be found.
    environment_.extraFolders = {scratchPath("none")};
}

void AgentHome::write(const QString& relative, const QString& text) const {
    createPrivateFolder(parentFolder(path(relative)));
    writeFile(path(relative), text.toUtf8());
}

QString AgentHome::read(const QString& relative) const {
    return QString::fromUtf8(readFile(path(relative)));
}

bool AgentHome::exists(const QString& relative) const {
    return QFileInfo::exists(path(relative));
}

void AgentHome::makeFolder(const QString& relative) const {
    createPrivateFolder(path(relative));
}

void AgentHome::installClaude(const std::vector<int>& exitCodes) {
    // Arguments end in NUL and calls in RS, so that any text, line breaks included, comes back as it went.
    QString codes;
    for (const int code : exitCodes)
        codes += QString::number(code) + " ";
    // The number of earlier calls picks the exit code: with 0 and 3 the first call exits with 0,
    // the second with 3, and later ones with the default 0. TOVRIN_TEST_SCRATCH must name the
    // folder that scratchPath() uses, or claudeCalls() finds no log.
    writeScript("bin/claude", QString(R"(
log="$TOVRIN_TEST_SCRATCH/claude-calls"
calls=$(cat "$log.count" 2>/dev/null || echo 0)
echo $((calls + 1)) > "$log.count"
printf '%s\0' "$@" >> "$log"
printf '\036' >> "$log"
echo "claude output"
echo "claude complaint" >&2
code=0 index=0
for each in %1; do
    [ "$index" -eq "$calls" ] && code=$each
    index=$((index + 1))
done
exit "$code")")
                                  .arg(codes));
}

std::vector<QStringList> AgentHome::claudeCalls() const {
    const QString log = scratchPath("claude-calls");
    if (!QFileInfo::exists(log))
        return {};
    std::vector<QStringList> calls;
    const QByteArray bytes = readFile(log);
    for (const QByteArray& call : bytes.split('\x1e')) {
        // The separator after the last call leaves an empty piece at the end.
        if (call.isEmpty())
            continue;
        QStringList arguments;
        // The last argument's NUL is cut off first, or the split would add an empty argument.
        for (const QByteArray& argument : call.chopped(1).split('\0'))
            arguments.append(QString::fromUtf8(argument));
        calls.push_back(arguments);
    }
    return calls;
}

void AgentHome::installCommand(const QString& name) const {
    writeScript("bin/" + name, "exit 0");
}

} // namespace tovrin::test

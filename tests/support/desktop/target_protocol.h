// How a target program talks to the test that started it: one JSON object on each line.
//
// Commands: {"focus": field}, {"before": …, "selected": …, "after": …} for the field "text", and {}.
// The program reports its state after each command and whenever it changes, and ends with its input.
#pragma once

#include "toolkit/json.h"

#include <cstdlib>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace tovrin::test {

class TargetProtocol {
public:
    std::function<void(const QString& field)> focus;
    std::function<void(const QString& before, const QString& selected, const QString& after)> setText;
    /// "window", "active", "focus", and each field's text under its name.
    std::function<Json()> state;

    void readCommands() {
        char bytes[4096];
        const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0)
            std::_Exit(EXIT_SUCCESS);
        input_.append(bytes, count);
        for (qsizetype end = 0; (end = input_.indexOf('\n')) >= 0; input_.remove(0, end + 1))
            run(parseJson(input_.left(end)));
    }

    void report() const {
        Json line = state();
        line["commandsDone"] = commandsDone_;
        std::cout << line << std::endl;
    }

private:
    void run(const Json& command) {
        const auto text = [&](const char* key) { return requiredText(member(command, key)); };
        if (command.contains("focus"))
            focus(text("focus"));
        if (command.contains("before"))
            setText(text("before"), text("selected"), text("after"));
        ++commandsDone_;
        report();
    }

    QByteArray input_;
    int commandsDone_ = 0;
};

} // namespace tovrin::test

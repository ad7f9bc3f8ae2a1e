// Another program's real window on the virtual desktop, to dictate into.
#pragma once

#include "toolkit/enum_names.h"
#include "toolkit/json.h"

#include <QProcess>

namespace tovrin::test {

/// `qt` has a menu bar; `offBus` is not on the accessibility bus.
enum class TargetKind { gtk, qt, offBus };
constexpr auto enumNames(TargetKind) {
    return std::array{"gtk", "qt", "offBus"};
}

/// `text` takes several lines and has the focus at the start.
enum class Field { text, line, password };
constexpr auto enumNames(Field) {
    return std::array{"text", "line", "password"};
}

/// Every call runs the event loop until it has taken effect, and throws when it never does.
class TargetProgram {
public:
    /// Starts it and waits until it has the focus.
    explicit TargetProgram(TargetKind kind);
    ~TargetProgram() { kill(); }
    Q_DISABLE_COPY_MOVE(TargetProgram)

    void activate();
    void focus(Field field);
    /// Fills the field `text`. The cursor, or the selection, comes after `before`.
    void setText(const QString& before, const QString& selected = {}, const QString& after = {});
    /// Waits for a fresh report, before a test asserts that nothing has changed.
    void sync();

    /// Stops the process, as if it hung.
    void freeze();
    void thaw();
    void kill();

    // As last reported. The program reports every change, so these suit `eventually`.
    QString text(Field field = Field::text) const;
    /// None when the window is not active, or its focus is on something else.
    std::optional<Field> focusedField() const;

private:
    void command(const Json& line);
    QString window() const { return textForm(member(state_, "window")); }

    Json state_;
    int commandsSent_ = 0;
    QProcess process_;
};

} // namespace tovrin::test

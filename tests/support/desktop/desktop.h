// Acts on the virtual desktop as its user would. The event loop keeps running meanwhile.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

class QProcess;

namespace tovrin::test {

/// Hardware key codes.
enum class Key { leftShift = 50, leftAlt = 64, rightControl = 105, rightAlt = 108 };

void keyDown(Key key);
void keyUp(Key key);
/// Such as "ctrl+c" or "Return"; several go apart by spaces, as in "ctrl+End shift+Left".
void pressKeys(const QString& keys);
/// The active window's number; empty when there is none.
QString activeWindow();
QString activeWindowTitle();
/// Whether a window of that process comes to the front, waiting a while for it.
[[nodiscard]] bool hasWindowInFront(qint64 processId);
/// Its exit code once it ends by itself; none when it crashes or does not end.
std::optional<int> exitCodeOnceEnded(const QProcess& process);

/// Empty when the clipboard does not offer the type.
QByteArray readClipboard(const QString& type = "UTF8_STRING");
/// Copies from a program of its own, which lives until the next copy.
void copyToClipboard(const QByteArray& data, const QString& type = "UTF8_STRING");

/// Runs a program to its end and gives its output.
QByteArray runTool(const QString& program, const QStringList& arguments);

/// A person saying "go forward ten meters" into the virtual microphone; returns once they are done.
void speakIntoMicrophone();

} // namespace tovrin::test

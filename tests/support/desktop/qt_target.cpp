// A Qt program to dictate into. Its menu bar takes the focus when Alt is tapped alone.
#include "tests/support/desktop/target_protocol.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QVBoxLayout>

using namespace tovrin;

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* menuBar = new QMenuBar;
    menuBar->addMenu("&File")->addAction("&Nothing");
    layout->setMenuBar(menuBar);
    // The layout makes the fields children of the window, which lets findChild reach them by
    // object name and the window delete them.
    const auto addField = [&](auto* field, const char* name) {
        field->setObjectName(name);
        layout->addWidget(field);
        return field;
    };
    auto* text = addField(new QPlainTextEdit, "text");
    auto* line = addField(new QLineEdit, "line");
    auto* password = addField(new QLineEdit, "password");
    password->setEchoMode(QLineEdit::Password);

    test::TargetProtocol protocol;
    protocol.focus = [&](const QString& field) { window.findChild<QWidget*>(field)->setFocus(); };
    protocol.setText = [&](const QString& before, const QString& selected, const QString& after) {
        text->setPlainText(before + selected + after);
        QTextCursor cursor = text->textCursor();
        // This call moves anchor and position, the next one only the position: "ab" before and
        // "cd" selected give anchor 2 and position 4. QTextCursor counts UTF-16 units as QString
        // does, so size() fits.
        cursor.setPosition(int(before.size()));
        cursor.setPosition(int(before.size() + selected.size()), QTextCursor::KeepAnchor);
        // textCursor() gave a copy, so the field takes on the selection only here.
        text->setTextCursor(cursor);
    };
    protocol.state = [&]() -> Json {
        return {
            {"window", window.winId()},
            {"active", window.isActiveWindow()},
            {"focus", window.focusWidget() ? window.focusWidget()->objectName() : ""},
            {"text", text->toPlainText()},
            {"line", line->text()},
            {"password", password->text()},
        };
    };

    const auto report = [&] { protocol.report(); };
    // Also fires when the focus enters or leaves the application as its window is activated or
    // deactivated, so the reports keep up with "active" too.
    QObject::connect(&application, &QApplication::focusChanged, &window, report);
    QObject::connect(text, &QPlainTextEdit::textChanged, &window, report);
    QObject::connect(line, &QLineEdit::textChanged, &window, report);
    QObject::connect(password, &QLineEdit::textChanged, &window, report);
    const QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Fires at the end of input as well, where readCommands ends the process.
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] { protocol.readCommands(); });

    // Remembered until the window is shown and active, when the field really gets the focus.
    text->setFocus();
    window.show();
    return QApplication::exec();
}

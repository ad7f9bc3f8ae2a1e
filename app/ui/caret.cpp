/*
 * Draws a field's blinking caret on top of its painted text. The field's focus, hide and
 * input-method events pass through eventFilter(), which never consumes them, and turn the caret's
 * flags and blink timer. Each change only schedules an update of the surface; the field's paint
 * event must then call paint(), which also records the rectangle it filled.
 */
#include "app/ui/caret.h"

#include "app/ui/palette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimerEvent>
#include <QWidget>

namespace tovrin {
namespace {

/// Whether an input method's event hides the caret while it composes.
bool hidesCaret(const QInputMethodEvent& event) {
    for (const QInputMethodEvent::Attribute& attribute : event.attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            return attribute.length == 0;
    }
    // An event that says nothing about the cursor leaves the caret visible.
    return false;
}

} // namespace

Caret::Caret(QWidget& editor, QWidget& surface, std::function<QRect()> where)
    : QObject(&editor), editor_(&editor), surface_(&surface), where_(std::move(where)) {
    editor.setProperty(ownCaretProperty, true);
    editor.installEventFilter(this);
    if (editor.hasFocus())
        restart();
}

bool Caret::showing() const {
    return on_ && !hidden_ && editor_->hasFocus() && !where_().isEmpty();
}

void Caret::restart() {
    if (!editor_->hasFocus())
        return;
    on_ = true;
    // A flash time of 0 keeps the caret still.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time spans one full on-and-off cycle, so the timer ticks at half of it: 1000 ms
    // gives 500 ms. A value of 1 would halve to 0 and fire without pause.
    if (flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
    repaint();
}

void Caret::stop() {
    on_ = false;
    blink_.stop();
    // Only where it was: a field that goes hides on its way out.
    surface_->update(drawn_.adjusted(-1, -1, 1, 1));
}

void Caret::setHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    repaint();
}

void Caret::paint(QPainter& painter) {
    drawn_ = showing() ? where_() : QRect();
    if (!drawn_.isEmpty())
        painter.fillRect(drawn_, AppPalette::of(editor_).accent);
}

void Caret::repaint() {
    const QRect now = where_();
    // Both the old and the new place are updated, or a moved caret would leave its former image
    // behind.
    surface_->update(drawn_.united(now).adjusted(-1, -1, 1, 1));
}

bool Caret::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: restart(); break;
    case QEvent::FocusOut:
    case QEvent::Hide: stop(); break;
    case QEvent::InputMethod: setHidden(hidesCaret(*static_cast<QInputMethodEvent*>(event))); break;
    default: break;
    }
    return false;
}

void Caret::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId())
        return QObject::timerEvent(event);
    on_ = !on_;
    repaint();
}

} // namespace tovrin

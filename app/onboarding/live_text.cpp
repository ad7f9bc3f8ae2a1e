/*
 * Edits and reads a memo through a plain-text editor it does not own, and paints one stretch of it
 * faded. The fading uses extra selections, which leave the document and its undo stack alone.
 * Setting text, setting the live range and any change in the editor lead to the same redraw. The
 * editor is held by a guarded pointer, so once it is gone reads return empty values and writes do
 * nothing.
 */
#include "app/onboarding/live_text.h"

#include "app/ui/palette.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace tovrin {

LiveTextController::LiveTextController(QPlainTextEdit& editor) : editor_(&editor) {
    // The colours change with the palette; the dimmed range must follow.
    connect(&editor, &QPlainTextEdit::textChanged, this, [this] { redraw(); });
}

QString LiveTextController::text() const {
    return editor_ ? editor_->toPlainText() : QString();
}

TextRange LiveTextController::selection() const {
    if (!editor_)
        return {};
    const QTextCursor cursor = editor_->textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd()};
}

bool LiveTextController::hasFocus() const {
    return editor_ && editor_->hasFocus();
}

void LiveTextController::setValue(const QString& text, TextRange selection) {
    if (!editor_)
        return;
    if (const QString current = editor_->toPlainText(); current != text) {
        // Only the stretch that differs is replaced: the user's own edits stay on the undo stack.
        const qsizetype shorter = std::min(current.size(), text.size());
        // From "abXcd" to "abYYcd", head and tail both come to 2, so "X" alone is replaced by
        // "YY".
        qsizetype head = 0;
        while (head < shorter && current[head] == text[head])
            ++head;
        qsizetype tail = 0;
        // The bound keeps head and tail from overlapping: "aa" to "aaa" gives head 2, tail 0 and
        // one inserted "a".
        while (tail < shorter - head && current[current.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        // Never between the halves of a surrogate pair.
        if (head > 0 && QChar::isHighSurrogate(current[head - 1].unicode()))
            --head;
        if (tail > 0 && QChar::isLowSurrogate(current[current.size() - tail].unicode()))
            --tail;
        QTextCursor edit(editor_->document());
        edit.setPosition(static_cast<int>(head));
        edit.setPosition(static_cast<int>(current.size() - tail), QTextCursor::KeepAnchor);
        edit.insertText(text.mid(head, text.size() - head - tail));
    }
    QTextCursor cursor = editor_->textCursor();
    const int length = static_cast<int>(text.size());
    // The start becomes the anchor and the end the caret, both clamped to the new text.
    cursor.setPosition(std::clamp(selection.start, 0, length));
    cursor.setPosition(std::clamp(selection.end, 0, length), QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    redraw();
}

void LiveTextController::setLive(std::optional<TextRange> range, bool preview) {
    live_ = range;
    preview_ = range ? preview : true;
    redraw();
    notifyListeners();
}

bool LiveTextController::dimsLiveRange() const {
    // The stored range does not move with edits, so it is checked against the present length.
    return live_ && preview_ && live_->start >= 0 && live_->end >= 0 && !live_->isEmpty() &&
           live_->end <= text().size();
}

void LiveTextController::redraw() {
    if (!editor_)
        return;
    QList<QTextEdit::ExtraSelection> marks;
    if (dimsLiveRange()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(editor_->document());
        mark.cursor.setPosition(live_->start);
        mark.cursor.setPosition(live_->end, QTextCursor::KeepAnchor);
        const QColor colour = editor_->palette().color(QPalette::Text);
        mark.format.setForeground(withAlpha(colour.isValid() ? colour : Qt::black, previewOpacity));
        marks.append(mark);
    }
    // An empty list removes the earlier dimming.
    editor_->setExtraSelections(marks);
}

} // namespace tovrin

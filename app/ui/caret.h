// The text cursor of the program's fields, in the accent colour. Qt's own inverts what lies under it, which
// shows it in about the text's colour; a field that has a `Caret` makes its own zero wide.
#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QRect>

#include <functional>

class QPainter;

namespace tovrin {

class Caret : public QObject {
    Q_OBJECT

public:
    /// The property that tells the style to give the field's own cursor no width.
    static constexpr const char* ownCaretProperty = "ownCaret";

    /// Owned by `editor`, the field, which draws on `surface` (itself or its viewport). `where` is the
    /// caret's rectangle on the surface, or an empty one where there is none.
    Caret(QWidget& editor, QWidget& surface, std::function<QRect()> where);

    /// Shows the caret and blinks it from now on; for the field to call when the caret moves or the text
    /// changes, as Qt does for its own.
    void restart();
    /// At the end of the surface's paint event.
    void paint(QPainter& painter);
    bool showing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void stop();
    void repaint();
    /// The input method may hide the caret while it composes.
    void setHidden(bool hidden);

    QWidget* editor_;
    QWidget* surface_;
    std::function<QRect()> where_;
    QBasicTimer blink_;
    bool on_ = false;
    bool hidden_ = false;
    QRect drawn_;
};

} // namespace tovrin

// The practice memo's text, with the stretch that holds the live transcript drawn dimmed while it is only
// a preview.
#pragma once

#include "toolkit/notifier.h"

#include <QPointer>

#include <optional>

#include <QPlainTextEdit>

namespace tovrin {

/// Offsets into the memo's text, in UTF-16 units as Qt counts them.
struct TextRange {
    int start = 0;
    int end = 0;

    bool isEmpty() const { return start == end; }
    bool operator==(const TextRange&) const = default;
};

/// Reads and writes the memo through its editor, and draws the live range.
class LiveTextController : public ChangeNotifier {
    Q_OBJECT

public:
    explicit LiveTextController(QPlainTextEdit& editor);

    QString text() const;
    /// The selection, start before end; a caret is an empty one.
    TextRange selection() const;
    bool hasFocus() const;
    /// Replaces the whole text and puts the caret (or selection) where given.
    void setValue(const QString& text, TextRange selection);

    /// Dims the range while `preview` is set; none draws the text plainly.
    void setLive(std::optional<TextRange> range, bool preview = true);
    const std::optional<TextRange>& liveRange() const { return live_; }
    bool isPreview() const { return preview_; }
    /// Whether the range is drawn dimmed now: set, inside the text, not empty, and a preview.
    bool dimsLiveRange() const;

    QPlainTextEdit* editor() const { return editor_; }

    static constexpr double previewOpacity = 0.45;

private:
    void redraw();

    QPointer<QPlainTextEdit> editor_;
    std::optional<TextRange> live_;
    bool preview_ = true;
};

} // namespace tovrin

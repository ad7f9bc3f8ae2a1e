// A text field of several lines without a frame of its own, in the palette's colours.
#pragma once

#include "app/ui/caret.h"
#include "app/ui/text_style.h"

#include <QPlainTextEdit>

namespace tovrin {

class TextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    /// As high as `lines` lines of its text style.
    explicit TextArea(const QString& hint = {}, int lines = 2, QWidget* parent = nullptr);
    ~TextArea() override;

    void setTextStyle(TextStyleOf style);
    void setHint(const QString& hint) { setPlaceholderText(hint); }

    Caret* caret() const { return caret_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    TextStyleOf style_ = bodyStyle;
    int lines_;
    bool restyling_ = false;
    Caret* caret_;
};

} // namespace tovrin

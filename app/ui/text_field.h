// A one-line text field without a frame of its own, in the palette's colours.
#pragma once

#include "app/ui/caret.h"
#include "app/ui/text_style.h"

#include <QLineEdit>
#include <QPalette>

namespace tovrin {

/// A field's colours: no base of its own, the style's text, and the palette's hint and selection.
QPalette fieldColours(QPalette colours, const AppPalette& palette, const TextStyle& style);

/// A text field without a frame of its own, in the palette's colours.
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(const QString& hint = {}, QWidget* parent = nullptr);
    ~TextField() override;

    /// The style of its text; the hint is in the body style, muted.
    void setTextStyle(TextStyleOf style);

    Caret* caret() const { return caret_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    TextStyleOf style_ = bodyStyle;
    bool restyling_ = false;
    Caret* caret_;
};

} // namespace tovrin

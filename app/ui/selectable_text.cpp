/*
 * Shows read-only text at its full height instead of scrolling. `restyle` writes the font, colours
 * and line height into the editor and its document, then asks the layout to measure again. Heights
 * come from laying out a copy of the document at the width in question. A palette change leads to
 * a restyle only if the text colour would differ.
 */
#include "app/ui/selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>
#include <memory>

namespace tovrin {

SelectableText::SelectableText(TextStyleOf style, const QString& text, double size, double lineHeight,
                               QWidget* parent)
    : QTextEdit(parent), style_(style), size_(size), lineHeight_(lineHeight) {
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
    // An empty text makes `setText` return early, so the style is applied here in any case.
    restyle();
}

void SelectableText::setText(const QString& text) {
    if (text == toPlainText())
        return;
    setPlainText(text);
    // The line height is a format of the paragraphs themselves, so the new ones need it too.
    restyle();
}

void SelectableText::restyle() {
    restyling_ = true;
    const TextStyle style = style_(AppPalette::of(this));
    QFont font = style.font(this->font());
    font.setPixelSize(static_cast<int>(std::lround(size_)));
    // Pixel sizes are whole numbers, so a size such as 12.5 is set in points instead: 12.5 * 0.75
    // = 9.375 pt, which is 12.5 px at 96 dpi.
    if (std::abs(size_ - std::round(size_)) > 0.01)
        font.setPointSizeF(size_ * 0.75);
    setFont(font);
    document()->setDefaultFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, style.colour);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    // The line height goes on every paragraph.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight_ * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    restyling_ = false;
    updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
    // Measuring on a copy leaves the layout of the document on screen untouched.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(width);
    return static_cast<int>(std::ceil(copy->size().height()));
}

QSize SelectableText::sizeHint() const {
    // At least 120 px, so that a very narrow widget does not produce a hint many lines tall.
    const int width = std::max(this->width(), 120);
    return {width, heightForWidth(width)};
}

QSize SelectableText::minimumSizeHint() const {
    // Zero width lets a layout shrink the text freely, since it can wrap anywhere; one line is the
    // least height.
    return {0, QFontMetrics(font()).height()};
}

void SelectableText::changeEvent(QEvent* event) {
    if (!restyling_ && event->type() == QEvent::PaletteChange) {
        // Our own palette change would come back here.
        const QColor wanted = style_(AppPalette::of(this)).colour;
        if (palette().color(QPalette::Text) != wanted)
            restyle();
    }
    QTextEdit::changeEvent(event);
}

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // A new width can change the number of lines. Nothing more is asked for once the height fits,
    // which ends the round of resizes.
    const int wanted = heightForWidth(width());
    if (wanted != height())
        updateGeometry();
}

} // namespace tovrin

#include "app/ui/text_area.h"

#include "app/ui/motion.h"

#include <QEvent>
#include <QFontMetrics>

namespace tovrin {

TextArea::TextArea(const QString& hint, int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(hint);
    setTabChangesFocus(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It scrolls by the caret and the wheel; a bar would crowd a field of two lines.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    restyle();
}

void TextArea::setTextStyle(TextStyleOf style) {
    style_ = style;
    restyle();
}

void TextArea::restyle() {
    restyling_ = true;
    const AppPalette palette = AppPalette::of(this);
    const TextStyle style = style_(palette);
    QFont partial;
    partial.setPixelSize(style.size);
    if (style.weight)
        partial.setWeight(static_cast<QFont::Weight>(*style.weight));
    if (style.families)
        partial.setFamilies(*style.families);
    setFont(partial);
    QPalette colours = this->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, Qt::transparent);
        colours.setColor(group, QPalette::Text, style.colour);
        colours.setColor(group, QPalette::PlaceholderText, palette.textMuted);
        colours.setColor(group, QPalette::Highlight, blendOver(palette.accentSoft, palette.background));
        colours.setColor(group, QPalette::HighlightedText, palette.text);
    }
    colours.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Disabled, QPalette::Text, withAlpha(style.colour, disabledOpacity));
    setPalette(colours);
    // Whole lines only: a sliver of the next one would look like a fault.
    setFixedHeight(QFontMetrics(partial).lineSpacing() * lines_ + 2 * frameWidth() + 2);
    restyling_ = false;
}

void TextArea::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !restyling_)
        restyle();
}

} // namespace tovrin

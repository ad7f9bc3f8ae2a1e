#include "app/ui/text_field.h"

#include "app/ui/motion.h"

#include <QEvent>

namespace tovrin {
namespace {

const QColor transparent(0, 0, 0, 0);

} // namespace

TextField::TextField(const QString& hint, QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setPlaceholderText(hint);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    restyle();
}

void TextField::setTextStyle(TextStyleOf style) {
    style_ = style;
    restyle();
}

QPalette fieldColours(QPalette colours, const AppPalette& palette, const TextStyle& style) {
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, transparent);
        colours.setColor(group, QPalette::Text, style.colour);
        colours.setColor(group, QPalette::PlaceholderText, palette.textMuted);
        colours.setColor(group, QPalette::Highlight, blendOver(palette.accentSoft, palette.background));
        colours.setColor(group, QPalette::HighlightedText, palette.text);
    }
    colours.setColor(QPalette::Disabled, QPalette::Base, transparent);
    colours.setColor(QPalette::Disabled, QPalette::Text, withAlpha(style.colour, disabledOpacity));
    return colours;
}

void TextField::restyle() {
    restyling_ = true;
    const AppPalette palette = AppPalette::of(this);
    const TextStyle style = style_(palette);
    setFont(style.font(QFont()));
    setPalette(fieldColours(this->palette(), palette, style));
    restyling_ = false;
}

void TextField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !restyling_)
        restyle();
}

} // namespace tovrin

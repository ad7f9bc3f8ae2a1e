/*
 * Dresses a frameless QLineEdit in the palette's colours and a text style, and paints a caret of
 * its own over it. Changes of cursor, text or selection restart the caret. Fonts and colours are
 * set by restyle(), at construction, on a new text style and whenever the widget's palette changes
 * from outside.
 */
#include "app/ui/text_field.h"

#include "app/ui/motion.h"

#include <QEvent>
#include <QPainter>

namespace tovrin {
namespace {

const QColor transparent(0, 0, 0, 0);

} // namespace

TextField::TextField(const QString& hint, QWidget* parent)
    : QLineEdit(parent), caret_(new Caret(*this, *this, [this] {
          if (isReadOnly())
              return QRect();
          // Qt's rectangle reaches 5 px to the left of its cursor, for repainting.
          const QRect around = cursorRect();
          return QRect(around.x() + 5, around.y(), 1, around.height() - 1);
      })) {
    connect(this, &QLineEdit::cursorPositionChanged, caret_, &Caret::restart);
    connect(this, &QLineEdit::textChanged, caret_, &Caret::restart);
    connect(this, &QLineEdit::selectionChanged, caret_, &Caret::restart);
    setFrame(false);
    setPlaceholderText(hint);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    restyle();
}

// The caret goes first: it asks the field where it stands, which it can no longer tell once it is being
// taken apart.
TextField::~TextField() {
    delete caret_;
}

void TextField::setTextStyle(TextStyleOf style) {
    style_ = style;
    restyle();
}

// Works on a copy of the colours passed in and replaces just the roles named here, so the rest
// survive. Active and inactive windows get the same colours, so the field looks the same when its
// window loses focus; a disabled field gets fainter text.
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
    // setPalette() sends a PaletteChange at once, and without restyling_ changeEvent() would call
    // back into this method.
    setPalette(fieldColours(this->palette(), palette, style));
    restyling_ = false;
}

void TextField::paintEvent(QPaintEvent* event) {
    // The base class paints first and is done with its painter, so the caret lands on top of the
    // text.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    caret_->paint(painter);
}

void TextField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !restyling_)
        restyle();
}

} // namespace tovrin

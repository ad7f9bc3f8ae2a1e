#include "app/ui/text_area.h"

#include "app/ui/motion.h"
#include "app/ui/text_field.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace tovrin {

TextArea::TextArea(const QString& hint, int lines, QWidget* parent)
    : QPlainTextEdit(parent), lines_(lines), caret_(new Caret(*this, *viewport(), [this] {
          return isReadOnly() ? QRect() : QRect(cursorRect().topLeft(), QSize(1, cursorRect().height()));
      })) {
    // The caret draws itself, in the accent colour.
    setCursorWidth(0);
    connect(this, &QPlainTextEdit::cursorPositionChanged, caret_, &Caret::restart);
    connect(this, &QPlainTextEdit::textChanged, caret_, &Caret::restart);
    connect(this, &QPlainTextEdit::selectionChanged, caret_, &Caret::restart);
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

// The caret goes first: it asks the field where it stands, which it can no longer tell once it is being
// taken apart.
TextArea::~TextArea() {
    delete caret_;
}

void TextArea::setTextStyle(TextStyleOf style) {
    style_ = style;
    restyle();
}

void TextArea::restyle() {
    restyling_ = true;
    const AppPalette palette = AppPalette::of(this);
    const TextStyle style = style_(palette);
    const QFont font = style.font(QFont());
    setFont(font);
    setPalette(fieldColours(this->palette(), palette, style));
    // Whole lines only: a sliver of the next one would look like a fault.
    setFixedHeight(QFontMetrics(font).lineSpacing() * lines_ + 2 * frameWidth() + 2);
    restyling_ = false;
}

void TextArea::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    caret_->paint(painter);
}

void TextArea::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !restyling_)
        restyle();
}

} // namespace tovrin

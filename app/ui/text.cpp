/*
 * Lays out, measures and paints plain text with its own line height, wrapping, ellipsis and one
 * bolder part, in place of QLabel's drawing. Setters that can change the size drop the cached
 * sizes before they ask for a new layout; those that change only looks just repaint.
 * heightForWidth() and paintEvent() both go through layOut(), so the height reported matches the
 * lines drawn. Each line carries its offset in the full text, which lets the highlight be found
 * again after wrapping or cutting.
 */
#include "app/ui/text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tovrin {

Text::Text(TextStyleOf style, const QString& text, QWidget* parent) : QLabel(parent), style_(style) {
    setTextFormat(Qt::PlainText);
    QLabel::setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Agrees with hasHeightForWidth(), as wraps_ starts true; setWrapping() changes both together.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    restyle();
}

void Text::setText(const QString& text) {
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
    // The cache must be emptied before updateGeometry(), or the layout would be answered with the
    // old text's sizes.
    forgetSizes();
    updateGeometry();
    update();
}

void Text::setStyle(TextStyleOf style) {
    style_ = style;
    restyle();
}

void Text::setColour(ColourRole colour) {
    role_ = colour;
    // Not `{}`: that picks the assignment from Qt::GlobalColor, whose first value is a valid white.
    colour_ = QColor();
    update();
}

void Text::setColour(const QColor& colour) {
    // role_ is kept but loses to a valid colour_ in style(); an invalid colour lets the role, or
    // else the style's own colour, through again.
    colour_ = colour;
    update();
}

void Text::setWeight(int weight) {
    weight_ = weight;
    // Weight changes the glyph widths, so the font is rebuilt and the sizes are measured anew,
    // unlike a change of colour.
    restyle();
}

void Text::setWrapping(bool wraps) {
    wraps_ = wraps;
    forgetSizes();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps);
    setSizePolicy(policy);
    updateGeometry();
}

void Text::setMaxLines(int lines) {
    maxLines_ = lines;
    forgetSizes();
    updateGeometry();
    update();
}

void Text::setCentred(bool centred) {
    centred_ = centred;
    update();
}

// Worked out on each call from the current palette. An explicit colour beats a role, and a role
// beats the style's own colour.
TextStyle Text::style() const {
    TextStyle style = style_(AppPalette::of(this));
    if (colour_.isValid())
        style.colour = colour_;
    else if (role_)
        style.colour = AppPalette::of(this)[*role_];
    if (weight_)
        style.weight = *weight_;
    return style;
}

QFont Text::styleFont() const {
    return font();
}

void Text::restyle() {
    // The style's own properties go on the widget's font; the family stays inherited.
    restyling_ = true;
    // Starting from a blank QFont drops what an earlier style had set, such as its letter spacing.
    // setFont() calls changeEvent() before it returns, and restyling_ keeps that from repeating
    // the steps below.
    setFont(style().font(QFont()));
    restyling_ = false;
    forgetSizes();
    updateGeometry();
    update();
}

void Text::setHighlight(const QString& part) {
    if (part == highlight_)
        return;
    highlight_ = part;
    // The bolder part is wider, so moving it can change the natural width and the line breaks.
    forgetSizes();
    updateGeometry();
    update();
}

QString Text::highlighted() const {
    const qsizetype at = highlightAt();
    return at < 0 ? QString() : text().mid(at, highlight_.size());
}

qsizetype Text::highlightAt() const {
    return highlight_.isEmpty() ? -1 : text().indexOf(highlight_);
}

QFont Text::highlightFont() const {
    QFont strong = font();
    strong.setWeight(QFont::DemiBold);
    return strong;
}

// Clamps the highlight to one line, in that line's own offsets. A highlight at 10 of 5 characters
// gives {0, 3} in a line starting at 12, and {8, 8} in a line of 8 starting at 0. Equal ends mean
// that the line has no highlighted part.
std::pair<qsizetype, qsizetype> Text::highlightIn(qsizetype start, qsizetype length) const {
    const qsizetype at = highlightAt();
    if (at < 0)
        return {length, length};
    const qsizetype from = std::clamp(at - start, qsizetype{0}, length);
    const qsizetype to = std::clamp(at + highlight_.size() - start, from, length);
    return {from, to};
}

// Measures the same three pieces that drawLine() draws, so centring and cutting agree with what is
// painted.
double Text::advance(const Line& line) const {
    const auto [from, to] = highlightIn(line.start, line.text.size());
    if (from == to)
        return QFontMetricsF(font()).horizontalAdvance(line.text);
    const QFontMetricsF plain(font());
    return plain.horizontalAdvance(line.text.first(from)) +
           QFontMetricsF(highlightFont()).horizontalAdvance(line.text.sliced(from, to - from)) +
           plain.horizontalAdvance(line.text.sliced(to));
}

QString Text::elided(const QString& rest, qsizetype start, int width) const {
    const auto [from, to] = highlightIn(start, rest.size());
    if (from == to)
        return QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width);
    if (advance({rest, start}) <= width)
        return rest;
    // The longest beginning that fits with the ellipsis, found by halving.
    qsizetype fits = 0;
    // fits is the longest length known to fit, tooLong one taken not to. With 10 characters of
    // which 6 fit, the halving tries 5, 7 and 6, then stops at 6 and 7. If nothing fits, fits
    // stays 0 and the ellipsis stands alone.
    qsizetype tooLong = rest.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (advance({rest.first(middle) + QChar(0x2026), start}) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return rest.first(fits) + QChar(0x2026);
}

QStringList Text::linesAt(int width) const {
    QStringList lines;
    for (const Line& line : layOut(width, true))
        lines << line.text;
    return lines;
}

// Without wrapping there is one line. With it, each paragraph is shaped separately, until the text
// ends or maxLines_ is reached.
std::vector<Text::Line> Text::layOut(int width, bool elide) const {
    const QString content = text();
    if (!wraps_) {
        if (!elide)
            return {Line()};
        QString line = content;
        // One character for one character, so offsets into the text, and with them the highlight,
        // stay right.
        line.replace('\n', ' ');
        return {{elided(line, 0, width), 0}};
    }
    std::vector<Line> lines;
    QTextCharFormat strong;
    // Given to the layout so that lines break where the bolder, wider glyphs need it.
    strong.setFontWeight(QFont::DemiBold);
    const QStringList paragraphs = content.split('\n');
    qsizetype paragraphStart = 0;
    // The 1 counts the line break that split() removed: in "ab\ncd" the second paragraph starts at
    // 3.
    for (qsizetype p = 0; p < paragraphs.size(); paragraphStart += paragraphs[p].size() + 1, ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        if (const auto [from, to] = highlightIn(paragraphStart, paragraph.size()); from < to)
            layout.setFormats({{static_cast<int>(from), static_cast<int>(to - from), strong}});
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // True for the final line allowed: with maxLines_ at 2, once one line is stored. That
            // line is cut only if text is left in this paragraph or another paragraph follows.
            const bool last = maxLines_ > 0 && std::ssize(lines) + 1 == maxLines_;
            const bool more =
                line.textStart() + line.textLength() < paragraph.size() || p + 1 < paragraphs.size();
            const qsizetype start = paragraphStart + line.textStart();
            if (last && more) {
                layout.endLayout();
                if (!elide) {
                    lines.emplace_back();
                    return lines;
                }
                // A paragraph break is one character, as the space standing in for it.
                QString rest = content.sliced(start);
                rest.replace('\n', ' ');
                // The ellipsis must show even when the line itself would fit.
                const QString cut = elided(rest, start, width);
                lines.push_back({cut == rest ? rest + QChar(0x2026) : cut, start});
                return lines;
            }
            const QString raw = paragraph.mid(line.textStart(), line.textLength());
            const QString trimmed = raw.trimmed();
            // Trimming moves the line's first character, so its offset moves too: "  ab " at 10
            // becomes "ab" at 12.
            const qsizetype leading = trimmed.isEmpty() ? 0 : raw.indexOf(trimmed.front());
            lines.push_back({trimmed, start + leading});
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines.push_back({QString(), paragraphStart});
    }
    return lines;
}

// Must run after any change to the text, font, highlight, wrapping or line limit, since the cached
// heights are keyed by width alone.
void Text::forgetSizes() {
    heights_.fill(noHeight);
    naturalWidth_.reset();
}

int Text::naturalWidth() const {
    if (naturalWidth_)
        return *naturalWidth_;
    double widest = 0;
    qsizetype start = 0;
    for (const QString& paragraph : text().split('\n')) {
        widest = std::max(widest, advance({paragraph, start}));
        start += paragraph.size() + 1;
    }
    // Rounded up with a pixel to spare, so that 57.3 gives 59 and a paragraph laid out at this
    // width stays on one line.
    naturalWidth_ = static_cast<int>(std::ceil(widest)) + 1;
    return *naturalWidth_;
}

// Rounds the total rather than each line: three lines of 18.2 px make 55, not 57. An empty text
// still takes one line.
int Text::heightOf(int lines) const {
    return static_cast<int>(std::ceil(std::max(lines, 1) * style().linePixels()));
}

QSize Text::sizeHint() const {
    const int width = naturalWidth();
    // At its natural width a paragraph is one line, and most texts are one paragraph.
    if (!text().isEmpty() && !text().contains('\n'))
        return {width, heightOf(1)};
    return {width, heightForWidth(width)};
}

QSize Text::minimumSizeHint() const {
    const QFontMetricsF metrics(font());
    // A text may shrink to the width of four capital Ms, or to its natural width if that is less.
    const int least = static_cast<int>(std::ceil(metrics.horizontalAdvance(QString(4, 'M'))));
    const int width = std::min(naturalWidth(), least);
    return {width, wraps_ ? heightForWidth(width) : heightOf(1)};
}

// Looks the width up among the remembered ones first. On a miss the entries move back by one, the
// oldest falls out, and the new height goes in front; a hit leaves the order alone.
int Text::heightForWidth(int width) const {
    auto* const known = std::ranges::find(heights_, width, &std::pair<int, int>::first);
    if (known != heights_.end())
        return known->second;
    std::shift_right(heights_.begin(), heights_.end(), 1);
    heights_.front() = {width, heightOf(static_cast<int>(layOut(width, false).size()))};
    return heights_.front().second;
}

void Text::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle style = this->style();
    painter.setFont(font());
    painter.setPen(style.colour);
    const QFontMetricsF metrics(font());
    // For a line of 18.2 px with ascent 12 and descent 3, the baseline below comes to 1.6 + 12 =
    // 13.6 px from the line's top.
    const double lineHeight = style.linePixels();
    // Half the leading above, half below, as in a line box.
    const double baseline = (lineHeight - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    double top = 0;
    for (const Line& line : layOut(width(), true)) {
        double x = 0;
        if (centred_)
            x = (width() - advance(line)) / 2;
        drawLine(painter, line, QPointF(x, top + baseline));
        top += lineHeight;
    }
}

void Text::drawLine(QPainter& painter, const Line& line, QPointF at) const {
    const auto [from, to] = highlightIn(line.start, line.text.size());
    if (from == to) {
        painter.drawText(at, line.text);
        return;
    }
    const QFont strong = highlightFont();
    const QFontMetricsF plain(font());
    painter.drawText(at, line.text.first(from));
    at.rx() += plain.horizontalAdvance(line.text.first(from));
    painter.setFont(strong);
    painter.drawText(at, line.text.sliced(from, to - from));
    at.rx() += QFontMetricsF(strong).horizontalAdvance(line.text.sliced(from, to - from));
    // Puts the plain font back for the rest of this line and for the lines that paintEvent() draws
    // next with the same painter.
    painter.setFont(font());
    painter.drawText(at, line.text.sliced(to));
}

void Text::changeEvent(QEvent* event) {
    // Catches font changes from outside, such as a family inherited from a parent, which make the
    // cached sizes stale.
    if (event->type() == QEvent::FontChange && !restyling_) {
        forgetSizes();
        updateGeometry();
        update();
    }
    QLabel::changeEvent(event);
}

} // namespace tovrin

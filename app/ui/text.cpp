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
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    restyle();
}

void Text::setText(const QString& text) {
    if (text == QLabel::text())
        return;
    QLabel::setText(text);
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
    colour_ = colour;
    update();
}

void Text::setWeight(int weight) {
    weight_ = weight;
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
    TextStyle style = this->style();
    QFont partial;
    partial.setPixelSize(style.size);
    if (style.weight)
        partial.setWeight(static_cast<QFont::Weight>(*style.weight));
    if (style.letterSpacing)
        partial.setLetterSpacing(QFont::AbsoluteSpacing, *style.letterSpacing);
    if (style.families) {
        partial.setFamilies(*style.families);
        partial.setStyleHint(QFont::Monospace);
    }
    setFont(partial);
    restyling_ = false;
    forgetSizes();
    updateGeometry();
    update();
}

QStringList Text::linesAt(int width) const {
    return layOut(width, true);
}

QStringList Text::layOut(int width, bool elide) const {
    const QString content = text();
    const QFontMetricsF metrics(font());
    if (!wraps_) {
        if (!elide)
            return {QString()};
        QString line = content;
        line.replace('\n', ' ');
        return {metrics.elidedText(line, Qt::ElideRight, width)};
    }
    QStringList lines;
    const QStringList paragraphs = content.split('\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const bool last = maxLines_ > 0 && lines.size() + 1 == maxLines_;
            const bool more =
                line.textStart() + line.textLength() < paragraph.size() || p + 1 < paragraphs.size();
            if (last && more) {
                layout.endLayout();
                if (!elide)
                    return lines << QString();
                QString rest = paragraph.mid(line.textStart());
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q)
                    rest += ' ' + paragraphs[q];
                // The ellipsis must show even when the line itself would fit.
                const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
                return lines << (elided == rest ? rest + QChar(0x2026) : elided);
            }
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    return lines;
}

void Text::forgetSizes() {
    heights_.fill(noHeight);
    naturalWidth_.reset();
}

int Text::naturalWidth() const {
    if (naturalWidth_)
        return *naturalWidth_;
    const QFontMetricsF metrics(font());
    double widest = 0;
    for (const QString& paragraph : text().split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    naturalWidth_ = static_cast<int>(std::ceil(widest)) + 1;
    return *naturalWidth_;
}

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
    const int least = static_cast<int>(std::ceil(metrics.horizontalAdvance(QString(4, 'M'))));
    const int width = std::min(naturalWidth(), least);
    return {width, wraps_ ? heightForWidth(width) : heightOf(1)};
}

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
    const double lineHeight = style.linePixels();
    // Half the leading above, half below, as in a line box.
    const double baseline = (lineHeight - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    double top = 0;
    for (const QString& line : linesAt(width())) {
        double x = 0;
        if (centred_)
            x = (width() - metrics.horizontalAdvance(line)) / 2;
        painter.drawText(QPointF(x, top + baseline), line);
        top += lineHeight;
    }
}

void Text::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        update();
    if (event->type() == QEvent::FontChange && !restyling_) {
        forgetSizes();
        updateGeometry();
        update();
    }
    QLabel::changeEvent(event);
}

} // namespace tovrin

#include "app/onboarding/onboarding_parts.h"

#include "app/l10n/localizations.h"
#include "app/ui/icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tovrin {
namespace {

constexpr Icon dropDownIcon{0xe5c5};
constexpr int dotGap = 4;
constexpr int dotShort = 12;
constexpr int dotLong = 24;

TextStyle subtitleStyle(const AppPalette& palette) {
    TextStyle style = bodyStyle(palette);
    style.colour = palette.textMuted;
    style.size = 16;
    style.lineHeight = 1.5;
    return style;
}

TextStyle stepTitleStyle(const AppPalette& palette) {
    TextStyle style = displayStyle(palette);
    style.weight = 700;
    style.lineHeight = 1.22;
    return style;
}

} // namespace

TextStyle displayStyle(const AppPalette& palette) {
    TextStyle style;
    style.colour = palette.text;
    style.size = 30;
    style.weight = 300;
    style.letterSpacing = -1.05;
    style.lineHeight = 1.15;
    return style;
}

HighlightedText::HighlightedText(TextStyleOf style, QWidget* parent) : QLabel(parent), style_(style) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HighlightedText::setTexts(const QString& text, const QString& highlight) {
    const qsizetype at = highlight.isEmpty() ? -1 : text.indexOf(highlight);
    if (text == this->text() && at == highlightAt_ && highlight.size() == highlightLength_)
        return;
    setText(text);
    highlightAt_ = at;
    highlightLength_ = at < 0 ? 0 : highlight.size();
    updateGeometry();
    update();
}

QString HighlightedText::highlighted() const {
    return highlightAt_ < 0 ? QString() : text().mid(highlightAt_, highlightLength_);
}

TextStyle HighlightedText::style() const {
    return style_(AppPalette::of(this));
}

void HighlightedText::setMaxLines(int lines) {
    maxLines_ = lines;
    updateGeometry();
    update();
}

QString HighlightedText::shownAt(int width) const {
    QTextLayout layout;
    QString whole = text();
    if (maxLines_ <= 0 || layOut(layout, whole, width) <= maxLines_)
        return whole;
    // The longest beginning that fits with an ellipsis, found by halving.
    qsizetype fits = 0;
    qsizetype tooLong = whole.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (layOut(layout, whole.left(middle).trimmed() + QChar(0x2026), width) <= maxLines_)
            fits = middle;
        else
            tooLong = middle;
    }
    return whole.left(fits).trimmed() + QChar(0x2026);
}

int HighlightedText::layOut(QTextLayout& layout, const QString& text, double width) const {
    const TextStyle style = this->style();
    layout.clearLayout();
    layout.setText(text);
    layout.setFont(style.font(font()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.clearFormats();
    if (highlightAt_ >= 0 && highlightAt_ < text.size()) {
        QTextCharFormat strong;
        strong.setFontWeight(600);
        const qsizetype length = std::min(highlightLength_, text.size() - highlightAt_);
        layout.setFormats({{static_cast<int>(highlightAt_), static_cast<int>(length), strong}});
    }
    // Each line in a box of the style's line height, half the leading above it.
    const double lineHeight = style.linePixels();
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, lines * lineHeight + (lineHeight - line.height()) / 2));
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

QSize HighlightedText::sizeHint() const {
    QTextLayout layout;
    layOut(layout, text(), 100000);
    const int width = static_cast<int>(std::ceil(layout.maximumWidth())) + 1;
    return {width, heightForWidth(width)};
}

QSize HighlightedText::minimumSizeHint() const {
    const QFontMetricsF metrics(style().font(font()));
    const int width =
        std::min(sizeHint().width(), static_cast<int>(std::ceil(metrics.horizontalAdvance(QString(4, 'M')))));
    return {width, heightForWidth(width)};
}

int HighlightedText::heightForWidth(int width) const {
    QTextLayout layout;
    const int lines = layOut(layout, text(), width);
    const int shown = maxLines_ > 0 ? std::min(lines, maxLines_) : lines;
    return static_cast<int>(std::ceil(shown * style().linePixels()));
}

void HighlightedText::paintEvent(QPaintEvent* /*event*/) {
    QTextLayout layout;
    layOut(layout, shownAt(width()), width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(style().colour);
    layout.draw(&painter, QPointF());
}

void HighlightedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        updateGeometry();
        update();
    }
    QLabel::changeEvent(event);
}

OnboardingHeadline::OnboardingHeadline(const QString& title, const QString& subtitle, bool large,
                                       const QString& highlight, QWidget* parent)
    : QWidget(parent),
      title_(new HighlightedText(large ? displayStyle : pageTitleStyle)),
      subtitle_(new Text(subtitleStyle)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title_);
    column->addSpacing(8);
    column->addWidget(subtitle_);
    column->addSpacing(24);
    setTexts(title, subtitle, highlight);
}

void OnboardingHeadline::setTexts(const QString& title, const QString& subtitle, const QString& highlight) {
    title_->setTexts(title, highlight);
    subtitle_->setText(subtitle);
}

StepHeadline::StepHeadline(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), title_(new Text(stepTitleStyle)), subtitle_(new Text(subtitleStyle)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title_);
    column->addSpacing(12);
    column->addWidget(subtitle_);
    column->addSpacing(24);
    setTexts(title, subtitle);
}

void StepHeadline::setTexts(const QString& title, const QString& subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
}

StepDots::StepDots(int count, int index, QWidget* parent) : QWidget(parent), count_(count), index_(index) {
    setObjectName("onb.dots");
    setFixedSize(sizeHint());
    for (int i = 0; i < count; ++i)
        widths_.push_back(
            std::make_unique<Transition>([this] { update(); }, i == index ? dotLong : dotShort));
    retranslate();
}

void StepDots::setIndex(int index) {
    if (index == index_)
        return;
    index_ = index;
    for (int i = 0; i < count_; ++i)
        widths_[static_cast<std::size_t>(i)]->animateTo(i == index ? dotLong : dotShort);
    retranslate();
    update();
}

void StepDots::retranslate() {
    setAccessibleName(localizationsOf(this).stepOfTotal(index_ + 1, count_));
}

QSize StepDots::sizeHint() const {
    return {dotLong + (count_ - 1) * (dotShort + dotGap), 4};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppPalette palette = AppPalette::of(this);
    double x = 0;
    for (int i = 0; i < count_; ++i) {
        const double width = widths_[static_cast<std::size_t>(i)]->value();
        painter.setBrush(i <= index_ ? palette.accent : palette.fill);
        painter.drawRoundedRect(QRectF(x, 0, width, 4), 2, 2);
        x += width + dotGap;
    }
}

LanguagePicker::LanguagePicker(AppLanguage current, std::function<void(AppLanguage)> onPicked,
                               QWidget* parent)
    : ButtonBase(parent), current_(current), onPicked_(std::move(onPicked)) {
    setObjectName("onb.lang");
    setFixedHeight(32);
    connect(this, &QAbstractButton::clicked, this, [this] { openMenu(); });
    retranslate();
}

void LanguagePicker::setCurrent(AppLanguage current) {
    current_ = current;
    retranslate();
    updateGeometry();
    update();
}

void LanguagePicker::retranslate() {
    const AppLocalizations& t = localizationsOf(this);
    setToolTip(t.language());
    setAccessibleName(t.language() + ": " + nativeName(current_));
}

void LanguagePicker::openMenu() {
    if (menu_)
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName("onb.lang.menu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setMinimumWidth(200);
    // A menu is a window of its own, which does not inherit the palette.
    const AppPalette palette = AppPalette::of(this);
    menu->setPalette(toQPalette(palette));
    for (const AppLanguage language : enumValues<AppLanguage>()) {
        QAction* item = menu->addAction(flagEmoji(language) + "  " + nativeName(language));
        item->setObjectName("onb.lang." + nameOf(language));
        if (language == current_) {
            // The program's menus draw a checked item's mark, and tell assistive technologies of it.
            item->setCheckable(true);
            item->setChecked(true);
            QFont bold = item->font();
            bold.setWeight(QFont::DemiBold);
            item->setFont(bold);
            menu->setActiveAction(item);
        }
        connect(item, &QAction::triggered, this, [this, language] {
            if (language != current_ && onPicked_)
                onPicked_(language);
        });
    }
    menu_ = menu;
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

QSize LanguagePicker::sizeHint() const {
    const QFontMetrics metrics(labelStyle(AppPalette::of(this)).font(font()));
    return {12 + 18 + 4 + metrics.horizontalAdvance(nativeName(current_)) + 4 + 18 + 8, 32};
}

void LanguagePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppPalette palette = AppPalette::of(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(underMouse() ? blendOver(palette.hover, palette.fill) : palette.fill);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
    QFont flagFont = font();
    flagFont.setPixelSize(14);
    painter.setFont(flagFont);
    painter.setPen(palette.text);
    painter.drawText(QRectF(12, 0, 18, height()), Qt::AlignCenter, flagEmoji(current_));
    const TextStyle style = labelStyle(palette);
    const QFont nameFont = style.font(font());
    painter.setFont(nameFont);
    painter.setPen(style.colour);
    const QRectF nameBox(34, 0, width() - 34 - 26, height());
    painter.drawText(
        nameBox, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetricsF(nameFont).elidedText(nativeName(current_), Qt::ElideRight, nameBox.width()));
    paintIcon(painter, dropDownIcon, QRectF(width() - 26, 0, 18, height()), 18, palette.textMuted);
}

OnboardingCloseButton::OnboardingCloseButton(const QString& label, std::function<void()> action,
                                             QWidget* parent)
    : ButtonBase(parent) {
    setObjectName("onb.close");
    setLabel(label);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

void OnboardingCloseButton::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    updateGeometry();
}

QSize OnboardingCloseButton::sizeHint() const {
    const QFontMetrics metrics(labelStyle(AppPalette::of(this)).font(font()));
    return {metrics.horizontalAdvance(text()) + 16, 32};
}

void OnboardingCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppPalette palette = AppPalette::of(this);
    const TextStyle style = labelStyle(palette);
    painter.setFont(style.font(font()));
    painter.setPen(palette.textMuted);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tovrin

/*
 * Builds and paints the small widgets of the first-run flow. The headlines lay out two Text
 * children, each given a style function rather than a finished style, while the dots, the language
 * picker and the close button draw themselves in paintEvent. For those three, sizeHint repeats the
 * measures that the painting uses, so the two must change together. State comes in through
 * setters; in the painted widgets these also refresh the accessible name and, where the width
 * depends on a text, ask for a new layout.
 */
#include "app/onboarding/onboarding_parts.h"

#include "app/l10n/localizations.h"
#include "app/ui/icons.h"

#include <QHBoxLayout>
#include <QPainter>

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

// Starts from displayStyle, so its size of 30 and letter spacing of -1.05 carry over; a change
// there reaches the step titles too.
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

OnboardingHeadline::OnboardingHeadline(const QString& title, const QString& subtitle, bool large,
                                       const QString& highlight, QWidget* parent)
    : QWidget(parent),
      title_(new Text(large ? displayStyle : pageTitleStyle)),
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

// Leaving out highlight passes an empty string, so a caller must name the highlighted word again
// each time the texts change.
void OnboardingHeadline::setTexts(const QString& title, const QString& subtitle, const QString& highlight) {
    title_->setText(title);
    title_->setHighlight(highlight);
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

// The size is fixed here for good, as count_ never changes afterwards. sizeHint can be called this
// early because it reads just count_, set in the initialiser list. Each dot has its own
// transition, whose callback repaints the row.
StepDots::StepDots(int count, int index, QWidget* parent) : QWidget(parent), count_(count), index_(index) {
    setObjectName("onb.dots");
    setFixedSize(sizeHint());
    for (int i = 0; i < count; ++i)
        widths_.push_back(
            std::make_unique<Transition>([this] { update(); }, i == index ? dotLong : dotShort));
    retranslate();
}

// index_ is set before retranslate, which reads it. Moving from 0 to 2 shrinks dot 0, grows dot 2
// and sends dot 1 to the 12 it already has. The explicit update is for the colours, which switch
// at once and not with the widths.
void StepDots::setIndex(int index) {
    if (index == index_)
        return;
    index_ = index;
    for (int i = 0; i < count_; ++i)
        widths_[static_cast<std::size_t>(i)]->animateTo(i == index ? dotLong : dotShort);
    retranslate();
    update();
}

// index_ counts from zero and the announced step from one, so index 0 of 5 is announced as step 1.
void StepDots::retranslate() {
    setAccessibleName(localizationsOf(this).stepOfTotal(index_ + 1, count_));
}

// One long dot, then a gap and a short dot for each of the others: 5 steps need 24 + 4 * (12 + 4)
// = 88 pixels.
QSize StepDots::sizeHint() const {
    return {dotLong + (count_ - 1) * (dotShort + dotGap), 4};
}

void StepDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const AppPalette palette = AppPalette::of(this);
    double x = 0;
    // Each dot starts where the one before it ends at this moment, so the row shifts along while
    // widths animate. Steps already passed keep the accent colour together with the current one.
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

// Does not call onPicked_, so it can be called from that callback without a loop. The width
// follows the name's length, hence updateGeometry.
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
    // menu_ is a QPointer: it turns null once the closed menu is deleted, and the next call can
    // build a new one. Until then a repeated click opens no second menu.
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
        // Picking the marked language does nothing. Another one is just reported: current_ and the
        // face stay as they are until setCurrent is called.
        connect(item, &QAction::triggered, this, [this, language] {
            if (language != current_ && onPicked_)
                onPicked_(language);
        });
    }
    menu_ = menu;
    // popup returns at once, unlike exec, so the choice arrives later through the connections
    // above.
    menu->popup(mapToGlobal(QPoint(0, height() + 4)));
}

// A name 50 wide gives 34 + 50 + 30 = 114 pixels, of which paintEvent leaves the name 114 - 34 -
// 26 = 54.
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
    // The name gets what lies between the flag and the icon, so in a width below the hint the name
    // is elided and the other two stay whole.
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

// The label is the painted text and the accessible name at once, and sizeHint measures it, so the
// text is set before the layout is asked again.
void OnboardingCloseButton::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    updateGeometry();
}

// The 16 extra pixels become 8 on each side, because paintEvent centres the text.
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

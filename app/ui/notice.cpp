/*
 * Builds and paints a rounded strip whose icon and tint both follow one tone. The tone is turned
 * into a colour role and an icon by two lookup tables, used at construction and again in
 * setTone(), while the background is worked out from the stored tone at each paint.
 */
#include "app/ui/notice.h"

#include "app/ui/buttons.h"
#include "app/ui/stacks.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>

namespace tovrin {

ColourRole toneColour(BannerTone tone) {
    // Indexed by the enum's value, so the order must match BannerTone: error is 1 and gives
    // danger. A tone added without an entry here makes at() throw.
    constexpr std::array roles{ColourRole::warning, ColourRole::danger, ColourRole::success,
                               ColourRole::accent};
    return roles.at(static_cast<std::size_t>(tone));
}

Icon toneIcon(BannerTone tone) {
    constexpr std::array table{icons::warningAmber, icons::errorOutline, icons::checkCircleOutline,
                               icons::infoOutline};
    return table.at(static_cast<std::size_t>(tone));
}

Notice::Notice(const QString& text, BannerTone tone, SecondaryButton* action, QWidget* extra, QWidget* parent)
    : QWidget(parent),
      tone_(tone),
      icon_(new IconView(toneIcon(tone), 18, toneColour(tone), this)),
      text_(new Text(bodyStyle, text, this)) {
    setMinimumHeight(48);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, extra ? 12 : 8, 8, 8);
    stack->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    text_->setAccessibleName(text);
    // The stretch of 1 gives the text the spare width, which pushes the action to the right edge.
    row->addWidget(text_, 1, Qt::AlignVCenter);
    if (action) {
        row->addSpacing(12);
        row->addWidget(MinSizeBox(action), 0, Qt::AlignVCenter);
    }
    stack->addLayout(row, 1);
    if (extra)
        stack->addWidget(extra, 0, Qt::AlignRight);
    setAccessibleName(text);
}

void Notice::setText(const QString& text) {
    text_->setText(text);
    // The accessible names are copies of the text, so both must be set again with it.
    text_->setAccessibleName(text);
    setAccessibleName(text);
}

void Notice::setTone(BannerTone tone) {
    tone_ = tone;
    icon_->setIcon(toneIcon(tone));
    icon_->setColour(toneColour(tone));
    // The tint is drawn by paintEvent(), not by a child, so it needs its own repaint.
    update();
}

void Notice::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(AppPalette::of(this)[toneColour(tone_)], 0.1));
    // At the minimum height of 48, half is 24 and the radius stays 20; half the height wins only
    // below 40.
    const double radius = std::min(20.0, height() / 2.0);
    painter.drawRoundedRect(rect(), radius, radius);
}

} // namespace tovrin

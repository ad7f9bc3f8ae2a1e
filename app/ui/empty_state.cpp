/*
 * Stacks an icon tile, a title, a detail and an optional action in one centred column. The
 * constructor builds it all; afterwards only the two texts can change, through the setters. The
 * detail stands in a box of its own, which is shown only while the text is not empty.
 */
#include "app/ui/empty_state.h"

#include <QBoxLayout>
#include <QPainter>

namespace tovrin {
namespace {

/// The round tile of an empty state.
class IconTile : public QWidget {
public:
    IconTile(Icon icon, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.fill);
        painter.drawEllipse(rect());
        // The 18 px glyph in the 40 px tile leaves 11 px on each side.
        paintIcon(painter, icon_, rect(), 18, palette.textMuted);
    }

private:
    Icon icon_;
};

} // namespace

EmptyState::EmptyState(Icon icon, const QString& title, const QString& detail, QWidget* action,
                       QWidget* parent)
    : QWidget(parent), title_(new Text(rowTitleStyle, title, this)), detailBox_(new QWidget(this)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 32, 24, 32);
    stack->setSpacing(0);
    stack->addWidget(new IconTile(icon, this), 0, Qt::AlignHCenter);
    stack->addSpacing(12);
    title_->setCentred(true);
    stack->addWidget(title_);
    auto* detailLayout = new QVBoxLayout(detailBox_);
    // The gap of 4 px is a margin inside the box, so it goes when the box is hidden.
    detailLayout->setContentsMargins(0, 4, 0, 0);
    detail_ = new Text(captionStyle, detail, detailBox_);
    detail_->setCentred(true);
    detailLayout->addWidget(detail_);
    detailBox_->setVisible(!detail.isEmpty());
    stack->addWidget(detailBox_);
    // Adding the action to the layout makes this widget its parent and owner.
    if (action) {
        stack->addSpacing(16);
        stack->addWidget(action, 0, Qt::AlignHCenter);
    }
}

void EmptyState::setTitle(const QString& title) {
    title_->setText(title);
}

void EmptyState::setDetail(const QString& detail) {
    detail_->setText(detail);
    detailBox_->setVisible(!detail.isEmpty());
}

} // namespace tovrin

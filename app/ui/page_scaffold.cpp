/*
 * Builds a page as one column of widgets inside a scroll area: the header row, the subtitle, then
 * the content layout with the banner ahead of the children. `PageBody` stands between the scroll
 * area and the column, caps the column's width and derives the page's height from it. The setters
 * change the built widgets in place; when that alters a size, a layout request reaches `PageBody`,
 * which places the column again.
 */
#include "app/ui/page_scaffold.h"

#include "app/ui/buttons.h"
#include "app/ui/stacks.h"
#include "app/ui/vertical_scroll.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

namespace tovrin {
namespace {

constexpr int pageMargin = 24;
constexpr int pageWidth = 640;

/// The scroll view's content: the column, at most 640 px wide, in a 24 px margin.
class PageBody : public QWidget {
public:
    explicit PageBody(QWidget* column) : column_(column) {
        column->setParent(this);
        // The body has no layout of its own, so the flag in its size policy is what tells the
        // scroll area that its height follows its width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return 2 * pageMargin + columnHeight(columnWidth(width)); }
    QSize sizeHint() const override {
        const int width = pageWidth + 2 * pageMargin;
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        return {column_->minimumSizeHint().width() + 2 * pageMargin, 0};
    }

protected:
    void resizeEvent(QResizeEvent* /*event*/) override { place(); }

    // A changed size hint in the column arrives here. `updateGeometry` passes it on, and `place`
    // must run too, because no resize event comes when the body's own size stays the same.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    // A body 600 px wide gives a column of 552; from 688 on it stays at 640, against the left
    // margin.
    static int columnWidth(int width) { return std::clamp(width - 2 * pageMargin, 0, pageWidth); }
    int columnHeight(int width) const {
        QLayout* layout = column_->layout();
        return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                           : layout->totalSizeHint().height();
    }
    void place() {
        const int width = columnWidth(this->width());
        column_->setGeometry(pageMargin, pageMargin, width, columnHeight(width));
    }

    QWidget* column_;
};

} // namespace

QEvent::Type pageLeavingEvent() {
    // Registered on the first call; later calls return the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

PageScaffold::PageScaffold(const QString& title, const QList<QWidget*>& children, QWidget* parent)
    : PageScaffold(Header{.title = title}, children, parent) {}

PageScaffold::PageScaffold(const Header& header, const QList<QWidget*>& children, QWidget* parent)
    : QScrollArea(parent) {
    makeVerticalScroll(*this);

    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(8);
    title_ = new Text(pageTitleStyle, header.title, column);
    title_->setObjectName("page.title");
    title_->setAccessibleName(header.title);
    headerRow->addWidget(title_, 0, Qt::AlignVCenter);
    if (header.action)
        headerRow->addWidget(MinSizeBox(header.action), 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    stack->addLayout(headerRow);

    subtitle_ = new Text(captionStyle, header.subtitle, column);
    auto* subtitleBox = new QVBoxLayout;
    // The 4 px gap belongs to the subtitle's own layout, so it vanishes with a hidden subtitle,
    // where a fixed spacing would stay.
    subtitleBox->setContentsMargins(0, 4, 0, 0);
    subtitleBox->addWidget(subtitle_);
    stack->addLayout(subtitleBox);
    subtitle_->setVisible(!header.subtitle.isEmpty());
    stack->addSpacing(20);

    // Hidden parts take no room, and no spacing either.
    content_ = new QVBoxLayout;
    content_->setSpacing(24);
    content_->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(content_);
    setBanner(header.banner);
    for (QWidget* child : children)
        addChild(child);

    setWidget(new PageBody(column));
    verticalScrollBar()->setSingleStep(24);
}

void PageScaffold::setTitle(const QString& title) {
    title_->setText(title);
    title_->setAccessibleName(title);
}

void PageScaffold::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void PageScaffold::setBanner(QWidget* banner) {
    // Without this test the banner would be deleted and then inserted again.
    if (banner == banner_)
        return;
    // The page owns its banner. `banner_` is a `QPointer`, so a banner destroyed elsewhere is null
    // here and the deletion does nothing.
    delete banner_;
    banner_ = banner;
    if (banner)
        content_->insertWidget(0, banner);
}

void PageScaffold::addChild(QWidget* child) {
    content_->addWidget(child);
}

void PageScaffold::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
    QScrollArea::changeEvent(event);
}

} // namespace tovrin

/*
 * Builds a settings page out of nested widgets: a scrolling page holds a column of limited width,
 * a section holds a header and a card, and the card holds rows. Heights are worked out from the
 * width, from the column's layout up to the scroll area. The card draws the lines between its
 * rows, while an overlay on top rounds the corners. Disabled rows, disabled sections and entrances
 * share one opacity helper, which adds and removes the graphics effect as needed.
 */
#include "app/ui/layout.h"

#include "app/ui/buttons.h"
#include "app/ui/controls.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace tovrin {
namespace {

constexpr int pageMargin = 24;
constexpr int pageWidth = 640;

/// Over a card's rows: the page's background outside the rounded shape and the border on top, so that a
/// row that reaches the corners is clipped to them, anti-aliased.
class CardCorners : public QWidget {
public:
    explicit CardCorners(QWidget* card) : QWidget(card) {
        // The overlay covers the whole card, so without this it would take the clicks meant for
        // the rows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A new child is stacked on top of its siblings, so the overlay has to raise itself again
        // after each one.
        if (event->type() == QEvent::ChildAdded)
            raise();
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, the 1 px pen covers exactly the outermost pixels; on the edge
        // itself, half of the line would be cut off.
        const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 20, 20);
        painter.fillPath(outside.subtracted(shape), palette.background);
        painter.setPen(QPen(palette.border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(edge, 20, 20);
    }
};

/// The card of a section: its colour and the hairlines between visible rows.
class SectionCard : public QWidget {
public:
    // The overlay is made before there are rows, so its filter sees each row arrive. It is in no
    // layout and follows the card's size through the same filter.
    explicit SectionCard(QWidget* parent) : QWidget(parent) { new CardCorners(this); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.card);
        painter.drawRoundedRect(QRectF(rect()), 20, 20);
        painter.setRenderHint(QPainter::Antialiasing, false);
        bool first = true;
        // The first visible child is taken for the top row, so the children must be in the same
        // order as the rows of the layout. Appending in `addRow` keeps them so.
        for (const QObject* object : children()) {
            const auto* row = qobject_cast<const QWidget*>(object);
            if (!row || row->isHidden() || row->isWindow() || dynamic_cast<const CardCorners*>(row))
                continue;
            // The line falls in the pixel of spacing above the row: a first row at y 1, 59 px
            // high, ends at 59, the next starts at 61, and the line is drawn at 60. The sides stop
            // 1 px short, where the border runs.
            if (!first)
                painter.fillRect(QRect(1, row->y() - 1, width() - 2, 1), palette.border);
            first = false;
        }
    }
};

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
        paintIcon(painter, icon_, rect(), 18, palette.textMuted);
    }

private:
    Icon icon_;
};

/// The scroll view's content: the column, at most 640 px wide, in a 24 px margin.
class PageBody : public QWidget {
public:
    // The column must already have its layout, because `columnHeight` measures through it.
    explicit PageBody(QWidget* column) : column_(column) {
        column->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // This widget has no layout of its own, so the scroll area goes by the policy's flag when
        // it decides whether to ask for a height for its width.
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

    bool event(QEvent* event) override {
        // The column wants another size. `updateGeometry` passes that on to the scroll area;
        // `place` is called as well, since a body whose own size stays the same gets no resize
        // event.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    // A body 800 px wide leaves 752 and is capped at 640; one of 400 gives 352; anything under 48
    // gives 0 rather than a negative width.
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

// The effect exists only below full opacity, so an opaque widget is painted directly. Qt deletes
// an effect that is replaced or removed, so no pointer to it may be kept between calls. An effect
// of another kind is left alone at full opacity, but replaced below it.
void setWidgetOpacity(QWidget& widget, double opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (opacity >= 1) {
        if (effect)
            widget.setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

double widgetOpacity(const QWidget& widget) {
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect ? effect->opacity() : 1;
}

QEvent::Type pageLeavingEvent() {
    // Registered on the first call and kept, because each registration returns a different number
    // and senders and receivers must compare the same one.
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
    // The 4 px above the subtitle belong to a layout that holds nothing else. With its only widget
    // hidden that layout counts as empty, and the gap goes too.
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

// The page owns its banner and deletes the one it replaces, so callers must not use the old one
// afterwards. Passing the current banner again has to return early, or it would be deleted and
// then inserted. Null just removes it.
void PageScaffold::setBanner(QWidget* banner) {
    if (banner == banner_)
        return;
    delete banner_;
    banner_ = banner;
    if (banner)
        content_->insertWidget(0, banner);
}

void PageScaffold::addChild(QWidget* child) {
    content_->addWidget(child);
}

void PageScaffold::changeEvent(QEvent* event) {
    // The content is shown in the viewport, a separate widget, so that is the one to repaint.
    if (event->type() == QEvent::PaletteChange)
        viewport()->update();
    QScrollArea::changeEvent(event);
}

SectionDivider::SectionDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SectionDivider::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), AppPalette::of(this).border);
}

SettingsSection::SettingsSection(const QList<QWidget*>& rows, QWidget* parent)
    : SettingsSection(Header{}, rows, parent) {}

SettingsSection::SettingsSection(const QString& title, const QList<QWidget*>& rows, QWidget* parent)
    : SettingsSection(Header{.title = title}, rows, parent) {}

SettingsSection::SettingsSection(const Header& header, const QList<QWidget*>& rows, QWidget* parent)
    : QWidget(parent),
      header_(new QWidget(this)),
      headerRow_(new QHBoxLayout(header_)),
      title_(new Text(sectionTitleStyle, header.title, header_)),
      subtitle_(new Text(captionStyle, header.subtitle, header_)),
      card_(new SectionCard(this)),
      rows_(new QVBoxLayout(card_)),
      opacity_([this] { setWidgetOpacity(*card_, opacity_.value()); }, 1) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // The 12 px below the header are part of the header widget, so a section without a title loses
    // them along with it.
    headerRow_->setContentsMargins(4, 0, 0, 12);
    headerRow_->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    headerRow_->addLayout(titles, 1);
    headerRow_->setAlignment(titles, Qt::AlignBottom);
    stack->addWidget(header_);
    // Called once the titles are in the row, since the trailing view is appended and has to end up
    // to their right.
    setTrailing(header.trailing);

    // A row's hairline lives in the 1 px between rows; the outer pixel holds the border.
    rows_->setContentsMargins(1, 1, 1, 1);
    rows_->setSpacing(1);
    for (QWidget* row : rows)
        addRow(row);
    stack->addWidget(card_);
    updateHeader();
}

void SettingsSection::setTitle(const QString& title) {
    title_->setText(title);
    updateHeader();
}

void SettingsSection::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    updateHeader();
}

// The view may be passed from one section to another, so this header acts on its old view only
// while it is still that view's parent. A view that is replaced is hidden, not deleted: it stays a
// child of the header and can be set again later.
void SettingsSection::setTrailing(QWidget* trailing) {
    if (trailing && trailing == trailing_ && trailing->parentWidget() == header_)
        return;
    if (trailing_ && trailing_->parentWidget() == header_) {
        headerRow_->removeWidget(trailing_);
        trailing_->hide();
    }
    trailing_ = trailing;
    if (!trailing)
        return;
    // A view that still stands in another layout is taken out of it before this row adopts it.
    if (QWidget* previous = trailing->parentWidget(); previous && previous->layout())
        previous->layout()->removeWidget(trailing);
    headerRow_->addWidget(trailing, 0, Qt::AlignBottom);
    // An earlier replacement may have hidden the view.
    trailing->show();
}

void SettingsSection::updateHeader() {
    // Without a title there is no header at all: the subtitle and trailing view go with it.
    header_->setVisible(!title_->text().isEmpty());
    subtitle_->setVisible(!subtitle_->text().isEmpty());
    title_->setAccessibleName(title_->text());
}

// The layout makes the row a child of the card, which brings the corner overlay back on top and
// gives the row its hairline.
void SettingsSection::addRow(QWidget* row) {
    rows_->addWidget(row);
}

void SettingsSection::setRowsEnabled(bool enabled) {
    // The rows stop taking input at once, while the fade runs on. Only the card fades; the header
    // keeps its full strength.
    card_->setEnabled(enabled);
    opacity_.animateTo(enabled ? 1 : disabledOpacity);
}

bool SettingsSection::rowsEnabled() const {
    return card_->isEnabled();
}

SettingRow::SettingRow(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : SettingRow(Fields{.title = title, .subtitle = subtitle, .trailing = trailing}, parent) {}

// Two layouts are nested so that a control can change place: `line_` holds the leading view, the
// titles and the trailing view side by side, and `column_` holds that line with whatever goes
// below it.
SettingRow::SettingRow(const Fields& fields, QWidget* parent)
    : QWidget(parent), trailing_(fields.trailing), line_(new QHBoxLayout), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(20, 16, 20, 16);
    column_->setSpacing(12);
    line_->setSpacing(0);
    if (fields.leading) {
        line_->addWidget(fields.leading, 0, Qt::AlignVCenter);
        line_->addSpacing(12);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new Text(rowTitleStyle, fields.title, this);
    subtitle_ = new Text(captionStyle, fields.subtitle, this);
    subtitle_->setVisible(!fields.subtitle.isEmpty());
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    line_->addLayout(titles, 1);
    line_->setAlignment(titles, Qt::AlignVCenter);
    if (trailing_) {
        // `setMoved` relies on this order: the spacing comes directly before the trailing view,
        // and the two end the line.
        line_->addSpacing(16);
        line_->addWidget(trailing_, 0, Qt::AlignVCenter);
        // A control's accessible description is the row it stands in.
        if (trailing_->accessibleName().isEmpty())
            trailing_->setAccessibleName(fields.title);
    }
    column_->addLayout(line_);
    if (fields.below)
        column_->addWidget(fields.below);
    if (!fields.enabled)
        setEnabled(false);
}

void SettingRow::setTitle(const QString& title) {
    // A name equal to the old title is taken to come from it and follows the new one; a different
    // name is kept. The comparison needs the old text, so it comes before `setText`.
    if (trailing_ && trailing_->accessibleName() == title_->text())
        trailing_->setAccessibleName(title);
    title_->setText(title);
}

void SettingRow::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void SettingRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cast gives null for a missing trailing view and for any other kind, so only a segmented
    // toggle moves, and `setMoved(true)` can count on having one.
    setMoved(width() < narrowWidth && qobject_cast<SegmentedToggleBase*>(trailing_));
}

void SettingRow::setMoved(bool moved) {
    // Resizing calls this again and again with the same value. A second move would find the
    // spacing already gone and delete the titles' layout, then the last item of the line.
    if (moved == moved_)
        return;
    moved_ = moved;
    if (moved) {
        line_->removeWidget(trailing_);
        // The spacing before it goes too: it is the item just before the toggle.
        delete line_->takeAt(line_->count() - 1);
        // Item 0 is the line itself, so the toggle lands right under it and above any view passed
        // as `below`.
        column_->insertWidget(1, trailing_, 0, Qt::AlignLeft);
    } else {
        column_->removeWidget(trailing_);
        line_->addSpacing(16);
        line_->addWidget(trailing_, 0, Qt::AlignVCenter);
    }
}

// Qt sets `WA_ForceDisabled` on a widget that was disabled directly, not on one that is disabled
// through its parent. Fading in both cases would multiply the row's opacity with the card's.
void SettingRow::changeEvent(QEvent* event) {
    // Only a row disabled itself fades; in a disabled section the card fades as a whole.
    if (event->type() == QEvent::EnabledChange)
        setWidgetOpacity(*this, testAttribute(Qt::WA_ForceDisabled) ? disabledOpacity : 1);
    QWidget::changeEvent(event);
}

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
    detailLayout->setContentsMargins(0, 4, 0, 0);
    detail_ = new Text(captionStyle, detail, detailBox_);
    detail_->setCentred(true);
    detailLayout->addWidget(detail_);
    detailBox_->setVisible(!detail.isEmpty());
    stack->addWidget(detailBox_);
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

// The tone's number is the index, so the entries must stay in the order of the enum's values. A
// value past the end makes `at` throw.
ColourRole toneColour(BannerTone tone) {
    constexpr std::array roles{ColourRole::warning, ColourRole::danger, ColourRole::success,
                               ColourRole::accent};
    return roles.at(static_cast<std::size_t>(tone));
}

// Indexed like `toneColour`: a new tone needs an entry in both tables.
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
    row->addWidget(text_, 1, Qt::AlignVCenter);
    if (action) {
        row->addSpacing(12);
        row->addWidget(MinSizeBox(action), 0, Qt::AlignVCenter);
    }
    // The row takes the spare height, so a single line of text stays centred in the 48 px minimum.
    stack->addLayout(row, 1);
    if (extra)
        stack->addWidget(extra, 0, Qt::AlignRight);
    setAccessibleName(text);
}

void Notice::setText(const QString& text) {
    text_->setText(text);
    text_->setAccessibleName(text);
    setAccessibleName(text);
}

void Notice::setTone(BannerTone tone) {
    tone_ = tone;
    icon_->setIcon(toneIcon(tone));
    icon_->setColour(toneColour(tone));
    // The background is tinted from `tone_` in `paintEvent`, so it needs a repaint apart from the
    // icon's.
    update();
}

void Notice::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(AppPalette::of(this)[toneColour(tone_)], 0.1));
    const double radius = std::min(20.0, height() / 2.0);
    painter.drawRoundedRect(rect(), radius, radius);
}

StaggeredEntrance::StaggeredEntrance(QWidget* child, int index, QWidget* parent)
    : QWidget(parent),
      child_(child),
      index_(index),
      run_(
          delayOf(index) + componentMotion, [this](double fraction) { apply(fraction); },
          [this] { setWidgetOpacity(*this, 1); }) {
    // Read before `setParent`, which hides the widget itself. A widget that was never shown also
    // counts as hidden, so the second flag tells whether someone hid it on purpose; such a child
    // stays hidden.
    const bool hidden = child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
    child_->setParent(this);
    if (!hidden)
        child_->show();
    setSizePolicy(child_->sizePolicy());
    // Set before the first paint, so that the child does not flash at full strength ahead of its
    // entrance.
    setWidgetOpacity(*this, 0.0001);
    // Asked for reduced motion while it runs, it shows its end at once.
    reducedMotionChanges().addListener(this, [this] {
        if (reducedMotion() && run_.running())
            run_.finish();
    });
}

// Each step adds 24 ms up to the sixth: index 2 waits 48 ms, index 6 and above 144 ms, and a
// negative index not at all. A long list therefore does not keep its last items waiting.
Duration StaggeredEntrance::delayOf(int index) {
    return 24ms * std::clamp(index, 0, 6);
}

// The run covers the wait and the motion together, and `start` is the share spent waiting. With a
// wait of 48 ms and, for example, a motion of 152 ms, `start` is 48 / 200 = 0.24; a fraction of
// 0.62 then gives 0.38 / 0.76, so `easeOut` gets 0.5.
double StaggeredEntrance::visibleProgress(double fraction, int index) {
    const double delay = std::chrono::duration<double>(delayOf(index)).count();
    const double start = delay / (delay + std::chrono::duration<double>(componentMotion).count());
    if (fraction <= start)
        return 0;
    return easeOut((fraction - start) / (1 - start));
}

void StaggeredEntrance::apply(double fraction) {
    visible_ = visibleProgress(fraction, index_);
    // At the end the opacity is left to the second callback given to `run_`, which sets 1 and so
    // removes the effect.
    if (fraction < 1)
        setWidgetOpacity(*this, std::max(visible_, 0.0001));
    place();
}

void StaggeredEntrance::place() {
    // The child rises by 4 px as it appears: progress 0 puts it at y 4, 0.5 at 2 and 1 at 0. It
    // has its full size throughout, so it is not laid out anew at each step.
    child_->setGeometry(0, static_cast<int>(std::lround((1 - visible_) * 4)), width(), height());
}

bool StaggeredEntrance::event(QEvent* event) {
    // Polish comes before a widget is first shown, so the entrance starts then and not when the
    // widget is built.
    if (event->type() == QEvent::Polish && !run_.started()) {
        // A running or finished entrance is never restarted.
        if (reducedMotion())
            run_.finish();
        else
            run_.start();
    }
    // The child stands in no layout here, so a change in its size reaches the outer layout only if
    // this widget passes it on.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void StaggeredEntrance::resizeEvent(QResizeEvent* /*event*/) {
    place();
}

// The child's own least size counts too: a notice asks for less than it allows itself.
QSize StaggeredEntrance::sizeHint() const {
    return child_->sizeHint().expandedTo(child_->minimumSize());
}

QSize StaggeredEntrance::minimumSizeHint() const {
    return child_->minimumSizeHint().expandedTo(child_->minimumSize());
}

bool StaggeredEntrance::hasHeightForWidth() const {
    return child_->hasHeightForWidth();
}

int StaggeredEntrance::heightForWidth(int width) const {
    // A child that needs 40 px at this width but has a minimum height of 48 gets 48.
    return std::max(child_->heightForWidth(width), child_->minimumHeight());
}

void makeVerticalScroll(QScrollArea& scroll) {
    scroll.setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, which is why it can do without a horizontal bar.
    scroll.setWidgetResizable(true);
    scroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll.viewport()->setAutoFillBackground(false);
}

// The row has no parent yet; the caller has to put it in a layout or give it one, and that parent
// then owns it and the items.
QWidget* Row(const QList<QWidget*>& items, int spacing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    // `Maximum` keeps the row from growing wider than its items need when there is room to spare.
    row->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return row;
}

QWidget* Column(const QList<QWidget*>& items, int spacing) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // Items of a fixed size keep it and stand at the left; the others take the width.
    for (QWidget* item : items)
        layout->addWidget(item);
    return column;
}

QWidget* LeftAligned(QWidget* child) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(child);
    // The stretch takes the spare width on the right and so holds the child at the left.
    row->addStretch(1);
    return box;
}

} // namespace tovrin

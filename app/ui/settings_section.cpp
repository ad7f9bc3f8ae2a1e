/*
 * Builds a header above a rounded card and paints the card in two layers. The card itself paints
 * its colour and the hairlines beneath the rows, and an overlay child paints the corners and the
 * border above them. The shorter constructors delegate to the one that takes a header, which uses
 * the same calls as later changes do. Disabling and fading touch the card alone.
 */
#include "app/ui/settings_section.h"

#include "app/ui/widget_opacity.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tovrin {
namespace {

/// Over a card's rows: the page's background outside the rounded shape and the border on top, so that a
/// row that reaches the corners is clipped to them, anti-aliased.
class CardCorners : public QWidget {
public:
    // The overlay lets clicks through to the rows it covers, and it watches the card's events
    // because no layout sizes it.
    explicit CardCorners(QWidget* card) : QWidget(card) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // A new child is stacked above its siblings, so without this a row added later would cover
        // the border and the corners.
        if (event->type() == QEvent::ChildAdded)
            raise();
        return false;
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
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
        // children() also holds the layout and the overlay, hence the casts. Hidden rows are
        // skipped, so they get no line and the first visible row has none above it.
        for (const QObject* object : children()) {
            const auto* row = qobject_cast<const QWidget*>(object);
            if (!row || row->isHidden() || row->isWindow() || dynamic_cast<const CardCorners*>(row))
                continue;
            // The line goes into the gap above the row. If the first row is at y = 1 and 40 px
            // high, the second starts at y = 42 and its line is at y = 41, one pixel in from each
            // side to stay off the border.
            if (!first)
                painter.fillRect(QRect(1, row->y() - 1, width() - 2, 1), palette.border);
            first = false;
        }
    }
};

} // namespace

SettingsSection::SettingsSection(const QList<QWidget*>& rows, QWidget* parent)
    : SettingsSection(Header{}, rows, parent) {}

SettingsSection::SettingsSection(const QString& title, const QList<QWidget*>& rows, QWidget* parent)
    : SettingsSection(Header{.title = title}, rows, parent) {}

// Members are built in the order they are declared: header_ and card_ come before the layouts and
// texts created on them, and before opacity_, whose callback uses card_.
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

    // The 12 px below the header are its own margin, not spacing in the stack, so they go away
    // when the header is hidden.
    headerRow_->setContentsMargins(4, 0, 0, 12);
    headerRow_->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    headerRow_->addLayout(titles, 1);
    headerRow_->setAlignment(titles, Qt::AlignBottom);
    stack->addWidget(header_);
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

void SettingsSection::setTrailing(QWidget* trailing) {
    if (trailing && trailing == trailing_ && trailing->parentWidget() == header_)
        return;
    // A view that has since moved to another parent is no longer the section's to hide, so its
    // parent is checked as well as the pointer.
    if (trailing_ && trailing_->parentWidget() == header_) {
        headerRow_->removeWidget(trailing_);
        trailing_->hide();
    }
    trailing_ = trailing;
    if (!trailing)
        return;
    if (QWidget* previous = trailing->parentWidget(); previous && previous->layout())
        previous->layout()->removeWidget(trailing);
    headerRow_->addWidget(trailing, 0, Qt::AlignBottom);
    // A view taken out earlier was hidden explicitly and would stay hidden in the layout without
    // this.
    trailing->show();
}

void SettingsSection::updateHeader() {
    // Without a title there is no header at all: the subtitle and trailing view go with it.
    header_->setVisible(!title_->text().isEmpty());
    subtitle_->setVisible(!subtitle_->text().isEmpty());
    title_->setAccessibleName(title_->text());
}

void SettingsSection::addRow(QWidget* row) {
    rows_->addWidget(row);
}

void SettingsSection::setRowsEnabled(bool enabled) {
    card_->setEnabled(enabled);
    opacity_.animateTo(enabled ? 1 : disabledOpacity);
}

bool SettingsSection::rowsEnabled() const {
    return card_->isEnabled();
}

} // namespace tovrin

/*
 * Draws the left rail: an orb and a status line at the top, then one button for each entry of
 * railSections. Clicks go out through the callback given to the constructor, and the selection
 * comes back in through setCurrentSection(). Status and orb are both derived from the controller
 * in refresh(), which runs once at construction and again on model manager changes; this class
 * does not itself listen to the controller, so other changes need a call from outside.
 */
#include "app/shell/section_rail.h"

#include "app/core/app_controller.h"
#include "app/l10n/localizations.h"
#include "app/menubar/menu_model.h"
#include "app/ui/focus_ring.h"
#include "app/ui/status_dot.h"
#include "app/ui/text.h"
#include "app/ui/voice_orb.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>

namespace tovrin {
namespace {

constexpr int itemHeight = 32;
constexpr int itemMargin = 8;
constexpr double itemRadius = 12;
constexpr int glyphSize = 18;

TextStyle railTitleStyle(const AppPalette& palette) {
    TextStyle style = rowTitleStyle(palette).withWeight(600);
    style.size = 16;
    return style;
}

OrbState orbStateOf(IndicatorState state) {
    switch (state) {
    case IndicatorState::recording: return OrbState::listening;
    case IndicatorState::processing: return OrbState::thinking;
    default: return OrbState::idle;
    }
}

} // namespace

// The first condition that applies wins, so the order is the priority. Dictation under way hides
// every other message, and being switched off hides missing permissions, which in turn hide a
// missing engine piece. Before the settings load no engine issue is known, so the answer can
// already be "ready".
RailStatus railStatus(AppController& controller, const AppLocalizations& t) {
    const IndicatorState state = controller.dictationState();
    if (state == IndicatorState::recording)
        return {t.listening()};
    if (state == IndicatorState::processing)
        return {t.processing()};
    if (!controller.dictationEnabled)
        return {t.dictationOff()};
    if (!controller.permissionsGranted())
        return {t.permissionsNeeded()};
    const std::optional<DictationIssue> missing =
        controller.hasSettings() ? controller.localEngineSettings().issue : std::nullopt;
    if (!missing)
        return {t.ready()};
    // Download progress replaces the missing-piece text only when the model is what is missing and
    // a manager already exists. In any other phase the general text below is used.
    if (const ModelManager* models = controller.existingModelManager();
        models && missing == DictationIssue::model) {
        if (models->phase() == ModelDownloadPhase::verifying)
            return {t.checkingDictationFile(), 4};
        // Rounding down keeps an unfinished download from reading as complete: a progress of 0.999
        // gives 99, not 100.
        if (models->phase() == ModelDownloadPhase::downloading)
            return {t.downloadingOfflineDictation(static_cast<qint64>(std::floor(models->progress() * 100))),
                    4};
    }
    return {missingPieceText(*missing, t), 4};
}

NavRailItem::NavRailItem(NavSection section, const QString& label, std::function<void()> onTap,
                         QWidget* parent)
    : ButtonBase(parent),
      section_(section),
      onTap_(std::move(onTap)),
      hover_([this] { update(); }),
      selected_([this] { update(); }) {
    setObjectName("nav." + nameOf(section));
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new FocusRing(*this, itemRadius);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_)
            onTap_();
    });
}

void NavRailItem::setSelected(bool selected) {
    if (selected == isChecked())
        return;
    setChecked(selected);
    selected_.animateTo(selected ? 1 : 0);
}

QSize NavRailItem::sizeHint() const {
    // The 24 is the rail column's left and right margin, 12 each, so an item fills the space
    // between them.
    return {SectionRail::railWidth - 24, itemHeight};
}

QSize NavRailItem::minimumSizeHint() const {
    // At its narrowest an item still has room for the glyph and its margins, 8 + 18 + 8 = 34
    // pixels; the label gives way first.
    return {itemMargin * 2 + glyphSize, itemHeight};
}

void NavRailItem::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    hover_.animateTo(1);
    ButtonBase::enterEvent(event);
}

void NavRailItem::leaveEvent(QEvent* event) {
    hovered_ = false;
    hover_.animateTo(0);
    ButtonBase::leaveEvent(event);
}

void NavRailItem::keyPressEvent(QKeyEvent* event) {
    // Up and down are taken only when onArrow is set; otherwise they go to the base class like
    // other keys.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && onArrow) {
        onArrow(event->key() == Qt::Key_Up ? -1 : 1);
        event->accept();
        return;
    }
    ButtonBase::keyPressEvent(event);
}

void NavRailItem::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    // The hover colour's own opacity is scaled by the animation, so at 0 nothing is seen and at
    // 0.5 it has half its strength. The selection colour is then mixed over the result.
    QColor fill = withAlpha(palette.fill, palette.fill.alphaF() * hover_.value());
    fill = mixColours(fill, palette.accentSoft, selected_.value());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), itemRadius, itemRadius);

    // Glyph colour and label weight switch at once with the checked state, while the background
    // fades.
    const bool chosen = isChecked();
    const QRectF glyph(itemMargin, (height() - glyphSize) / 2.0, glyphSize, glyphSize);
    paintIcon(painter, navSectionGlyph(section_), glyph, glyphSize,
              chosen ? palette.accent : palette.textMuted);

    const TextStyle style = labelStyle(palette).withWeight(chosen ? 600 : 500);
    const QFont font = style.font(this->font());
    painter.setFont(font);
    painter.setPen(style.colour);
    // The glyph ends at 8 + 18 = 26, so the label starts at 34 and stops 8 short of the right
    // edge. An item 200 wide leaves it 158, and longer names are cut with an ellipsis.
    const QRectF label(glyph.right() + 8, 0, width() - glyph.right() - 8 - itemMargin, height());
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, label.width()));
}

SectionRail::SectionRail(AppController& controller, NavSection current,
                         const std::function<void(NavSection)>& onSelect, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      orb_(new VoiceOrb(24, OrbState::idle, ColourRole::accent, &controller.bridge().level, {}, this)) {
    setObjectName("nav.rail");
    setFixedWidth(railWidth);
    const AppLocalizations& t = localizationsOf(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 20, 12, 16);
    column->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    header->setSpacing(0);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(orb_, 0, Qt::AlignVCenter);
    auto* name = new Text(railTitleStyle, t.appName(), this);
    name->setMaxLines(2);
    title->addWidget(name, 1, Qt::AlignVCenter);
    header->addLayout(title);
    header->addSpacing(4);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    // The dot stands level with the first line.
    auto* dotBox = new QWidget(this);
    // The box is one caption line high and aligned to the top, so the dot stays beside the first
    // line when the status wraps to several.
    dotBox->setFixedSize(6, static_cast<int>(captionStyle(AppPalette::of(this)).linePixels()));
    auto* dotLayout = new QVBoxLayout(dotBox);
    dotLayout->setContentsMargins(0, 0, 0, 0);
    dotLayout->addWidget(new StatusDot(ColourRole::accent, 6, dotBox), 0, Qt::AlignVCenter);
    statusRow->addWidget(dotBox, 0, Qt::AlignTop);
    status_ = new Text(captionStyle, {}, this);
    status_->setObjectName("nav.status");
    statusRow->addWidget(status_, 1);
    header->addLayout(statusRow);
    column->addLayout(header);
    column->addSpacing(20);

    for (const NavSection section : railSections) {
        // The callback is copied into each item, so the function passed to the constructor need
        // not outlive it.
        auto* item = new NavRailItem(
            section, navSectionLabel(section, t), [onSelect, section] { onSelect(section); }, this);
        item->onArrow = [this, item](int delta) { step(item, delta); };
        items_.push_back(item);
        column->addWidget(item);
        column->addSpacing(2);
    }
    column->addStretch(1);

    // The manager is asked for only once settings exist. A rail built before that gets no download
    // updates through this listener.
    if (ModelManager* models = controller.hasSettings() ? controller.modelManager() : nullptr)
        models->addListener(this, [this] { refresh(); });
    setCurrentSection(current);
    refresh();
}

// A section without an item, such as phone, leaves no item selected.
void SectionRail::setCurrentSection(NavSection section) {
    for (NavRailItem* item : items_)
        item->setSelected(item->section() == section);
}

// The line limit is set along with the text because it differs by message: the model and
// missing-piece texts may take 4 lines.
void SectionRail::refresh() {
    const RailStatus status = railStatus(controller_, localizationsOf(this));
    status_->setText(status.text);
    status_->setMaxLines(status.maxLines);
    status_->setAccessibleName(status.text);
    orb_->setState(orbStateOf(controller_.dictationState()));
}

NavRailItem* SectionRail::item(NavSection section) const {
    for (NavRailItem* item : items_) {
        if (item->section() == section)
            return item;
    }
    // Sections that are not in railSections have no item, so callers must expect null.
    return nullptr;
}

void SectionRail::step(NavRailItem* from, int delta) {
    const auto at = std::ranges::find(items_, from);
    const auto index = (at - items_.begin()) + delta;
    // Focus stops at both ends instead of wrapping: with six items, down from index 5 gives 6 and
    // is ignored, as is up from 0. Only the focus moves; the current section stays until an item
    // is clicked.
    if (index >= 0 && index < static_cast<std::ptrdiff_t>(items_.size()))
        items_[static_cast<std::size_t>(index)]->setFocus(Qt::TabFocusReason);
}

void SectionRail::paintEvent(QPaintEvent* /*event*/) {
    QPainter(this).fillRect(rect(), AppPalette::of(this).sidebar);
}

} // namespace tovrin

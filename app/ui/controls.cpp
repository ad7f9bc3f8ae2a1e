/*
 * Implements the small form controls: switch, segmented choice, dropdown, disclosure, text field,
 * chip, key cap and status dot. The animated ones hold a Transition: a setter gives it a target,
 * its callback repaints the control (or lays out the Disclosure again), and painting reads the
 * value reached so far. Colours are looked up in AppPalette while painting, so the size hints can
 * measure with lightPalette, from which they need only fonts and line heights. Buttons here do not
 * check themselves on a click; their state changes through the setters.
 */
#include "app/ui/controls.h"

#include "app/l10n/localizations.h"
#include "app/ui/accessibility.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <cmath>

namespace tovrin {
namespace {

// The outline is 1 px wide and centred on its path, so the box is inset by half a pixel to keep
// the whole line inside `rect` and on whole pixels. A 36 × 20 track with an outline becomes 35 ×
// 19, with a corner radius of 9.5, which makes the ends half circles.
void drawPill(QPainter& painter, const QRectF& rect, const QColor& fill,
              const std::optional<QColor>& outline) {
    QRectF box = rect;
    if (outline) {
        box.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(*outline, 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

const QColor transparent(0, 0, 0, 0);

} // namespace

ToggleSwitch::ToggleSwitch(bool value, std::function<void(bool)> onChanged, const QString& label,
                           QWidget* parent)
    : ButtonBase(parent), onChanged_(std::move(onChanged)), position_([this] { update(); }, value ? 1 : 0) {
    setCheckable(true);
    setChecked(value);
    setFixedSize(36, 20);
    setAccessibleName(label);
    new FocusRing(*this, 10);
    // The click has not changed the checked state, because ButtonBase leaves nextCheckState()
    // empty. The negated state is therefore the value the user asks for, and the knob stays put
    // until setValue() is called with it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onChanged_)
            onChanged_(!isChecked());
    });
}

// Does not call onChanged_, so a page can set the value from inside that callback without a loop.
void ToggleSwitch::setValue(bool value) {
    if (value == isChecked())
        return;
    setChecked(value);
    position_.animateTo(value ? 1 : 0);
}

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    const double on = position_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, 0, 36, 20);
    // The border fades towards a fully transparent accent, so a switch that is on has no visible
    // outline.
    drawPill(painter, track, mixColours(palette.fill, palette.accent, on),
             mixColours(palette.border, withAlpha(palette.accent, 0), on));
    // In the 2 px inner margin: 2 px from the ends, centred in the height.
    const QRectF knob(2 + (36 - 4 - 14) * on, 3, 14, 14);
    // The knob's own border fades out with the motion. Once it is gone the half-pixel inset goes
    // too, so the filled circle takes up the full 14 px.
    painter.setPen(on < 1 ? QPen(withAlpha(palette.border, palette.border.alphaF() * (1 - on)), 1)
                          : Qt::NoPen);
    painter.setBrush(mixColours(palette.card, palette.onAccent, on));
    painter.drawEllipse(on < 1 ? knob.adjusted(0.5, 0.5, -0.5, -0.5) : knob);
}

SegmentedToggleOption::SegmentedToggleOption(const QString& label, QWidget* parent)
    : ButtonBase(parent), selected_([this] { update(); }) {
    setText(label);
    setCheckable(true);
    // Announced as one choice of several, with its selected state.
    setAutoExclusive(true);
    setFixedHeight(28);
    new FocusRing(*this, 14);
}

// Called for each option in turn by setSelectedIndex(). Going from option 2 to option 0, checking
// 0 makes Qt uncheck 2 by itself, so 2 is no longer checked when its own turn comes and takes the
// second branch.
void SegmentedToggleOption::setSelected(bool selected) {
    if (!selected && isChecked()) {
        // An exclusive button cannot be unchecked while it is the checked one; a value that is none of
        // the options unchecks them all.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
    } else {
        setChecked(selected);
    }
    // Runs in both branches, since an option that Qt has already unchecked must still fade its
    // pill out.
    selected_.animateTo(selected ? 1 : 0);
    update();
}

// Taking the wider of the two weights keeps the option's width the same when it is selected, so
// its neighbours do not shift. A widest label of 41.2 px gives 42 + 24 = 66, with 12 px on either
// side.
QSize SegmentedToggleOption::sizeHint() const {
    // Room for the label in either weight: a heavier face is not always the wider one.
    double widest = 0;
    for (const int weight : {500, 600}) {
        const QFontMetricsF metrics(labelStyle(lightPalette).withWeight(weight).font(font()));
        widest = std::max(widest, metrics.horizontalAdvance(text()));
    }
    return {static_cast<int>(std::ceil(widest)) + 24, 28};
}

void SegmentedToggleOption::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    const double on = selected_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on > 0)
        drawPill(painter, rect(), withAlpha(palette.raised, palette.raised.alphaF() * on),
                 withAlpha(palette.border, palette.border.alphaF() * on));
    // The pill fades with the transition, but the label's weight and colour follow the checked
    // state and switch at once.
    const bool selected = isChecked();
    const QFont font = labelStyle(palette).withWeight(selected ? 600 : 500).font(this->font());
    painter.setFont(font);
    painter.setPen(selected ? palette.text : palette.textMuted);
    const QFontMetricsF metrics(font);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, width() - 24);
    painter.drawText(QRectF(rect()).adjusted(12, 0, -12, 0), Qt::AlignCenter, label);
}

// Left and Right only move the focus; the option reached is chosen when it is clicked, for
// instance with Space or Enter. Needs a parent widget, whose direct children are the group.
void SegmentedToggleOption::keyPressEvent(QKeyEvent* event) {
    // The arrow keys move between the options, as in a radio group.
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        ButtonBase::keyPressEvent(event);
        return;
    }
    // Children are listed in the order they were created, which matches the order on screen
    // because setLabels() adds and removes options only at the end.
    QList<SegmentedToggleOption*> siblings =
        parentWidget()->findChildren<SegmentedToggleOption*>(Qt::FindDirectChildrenOnly);
    const qsizetype index = siblings.indexOf(this) + step;
    if (index >= 0 && index < siblings.size())
        siblings[index]->setFocus(Qt::TabFocusReason);
    // Accepted at either end as well, so an arrow key that has nowhere to go is not passed on to
    // the parent.
    event->accept();
}

SegmentedToggleBase::SegmentedToggleBase(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabels(labels);
}

// Existing options are renamed in place, and only the difference is created or deleted at the end.
// An option thus keeps its position for life, which keeps the index captured by its click handler
// right. Going from three labels to two renames the first two and deletes the third.
void SegmentedToggleBase::setLabels(const QStringList& labels) {
    for (qsizetype index = 0; index < labels.size(); ++index) {
        if (static_cast<std::size_t>(index) < options_.size()) {
            options_[static_cast<std::size_t>(index)]->setText(labels[index]);
            options_[static_cast<std::size_t>(index)]->updateGeometry();
            continue;
        }
        auto* option = new SegmentedToggleOption(labels[index], this);
        layout()->addWidget(option);
        connect(option, &QAbstractButton::clicked, this, [this, index] { choose(static_cast<int>(index)); });
        options_.push_back(option);
    }
    while (options_.size() > static_cast<std::size_t>(labels.size())) {
        delete options_.back();
        options_.pop_back();
    }
    // Options that were just added need the equal-width policy too; this does nothing until
    // setEqualWidths() has been called.
    applyEqualWidths();
}

void SegmentedToggleBase::setEqualWidths() {
    equalWidths_ = true;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyEqualWidths();
}

// The Ignored policy takes the label's width out of the calculation, so the equal stretch factors
// alone divide the row. With a width of 200 and margins of 2, four options get 196 / 4 = 49 px
// each.
void SegmentedToggleBase::applyEqualWidths() {
    if (!equalWidths_)
        return;
    auto* row = static_cast<QBoxLayout*>(layout());
    for (std::size_t i = 0; i < options_.size(); ++i) {
        options_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->setStretch(static_cast<int>(i), 1);
    }
}

// An index that matches no option, such as -1, leaves all of them unselected.
void SegmentedToggleBase::setSelectedIndex(int index) {
    selected_ = index;
    for (std::size_t i = 0; i < options_.size(); ++i)
        options_[i]->setSelected(static_cast<int>(i) == index);
}

void SegmentedToggleBase::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawPill(painter, rect(), palette.fill, palette.border);
}

DropdownBase::DropdownBase(QStringList labels, QWidget* parent)
    : ButtonBase(parent), labels_(std::move(labels)), hover_([this] { update(); }) {
    installAccessibleControls();
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    new FocusRing(*this, 12);
    connect(this, &QAbstractButton::clicked, this, &DropdownBase::openMenu);
}

// An index out of range falls back to the first label, so a dropdown with labels never shows an
// empty anchor. No entry is ticked in the menu in that case, as openMenu() compares with current_
// itself.
QString DropdownBase::currentLabel() const {
    if (labels_.isEmpty())
        return {};
    return current_ >= 0 && current_ < labels_.size() ? labels_[current_] : labels_.first();
}

void DropdownBase::setLabels(const QStringList& labels) {
    labels_ = labels;
    updateGeometry();
    update();
}

void DropdownBase::setCurrentIndex(int index) {
    current_ = index;
    setText(currentLabel());
    updateGeometry();
    update();
}

void DropdownBase::setFixedAnchorWidth(std::optional<int> width) {
    width_ = width;
    if (width)
        setFixedWidth(*width);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

// Adds up what paintEvent() lays out from left to right: 12 px padding, the label, an 8 px gap,
// the 12 px chevron and 8 px padding. A label of 60.3 px gives 61 + 40 = 101.
QSize DropdownBase::sizeHint() const {
    if (width_)
        return {*width_, 32};
    const QFontMetricsF metrics(labelStyle(lightPalette).font(font()));
    return {12 + static_cast<int>(std::ceil(metrics.horizontalAdvance(currentLabel()))) + 8 + 12 + 8, 32};
}

// Without a fixed width the control may be squeezed to 96 px, and the label is then elided. One
// that needs only 70 px keeps 70 as its minimum.
QSize DropdownBase::minimumSizeHint() const {
    return width_ ? sizeHint() : QSize(std::min(sizeHint().width(), 96), 32);
}

// Acts as a toggle: a call while the menu is showing closes it. Otherwise a new menu is built each
// time, so it always has the current labels and selection.
void DropdownBase::openMenu() {
    if (menu_ && menu_->isVisible()) {
        menu_->close();
        return;
    }
    // A choice hides the menu without closing it, so it may still be there.
    if (menu_)
        menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName(objectName().isEmpty() ? QString("dropdown.menu") : objectName() + ".menu");
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    // A click outside only closes the menu, as a menu does on the desktop.
    menu_->setAttribute(Qt::WA_NoMouseReplay);
    menu_->setMinimumWidth(std::max(width(), 160 + 8));
    QAction* active = nullptr;
    for (qsizetype index = 0; index < labels_.size(); ++index) {
        QString label = labels_[index];
        // A single ampersand in an action's text marks a shortcut letter and is not shown, so
        // "R&D" has to be passed as "R&&D". The replacement works on a copy and leaves labels_ as
        // it was.
        QAction* action = menu_->addAction(label.replace('&', "&&"));
        action->setCheckable(true);
        action->setChecked(index == current_);
        // The first entry stands in until the current one is met. With current_ at 2, entry 0 is
        // taken, 1 is passed over and 2 replaces it; with -1, entry 0 stays.
        if (index == current_ || !active)
            active = action;
        connect(action, &QAction::triggered, this, [this, index] { choose(static_cast<int>(index)); });
    }
    // The handler captures this menu's pointer, because menu_ may refer to a newer menu by the
    // time it runs.
    connect(menu_, &QMenu::aboutToHide, this, [this, menu = menu_.data()] {
        menu->deleteLater();
        update();
        // In a state-change event the flags name the states that changed, not their new values.
        // Both are set because opening or closing flips the two together.
        QAccessible::State changed;
        changed.expanded = true;
        changed.collapsed = true;
        QAccessibleStateChangeEvent notice(this, changed);
        QAccessible::updateAccessibility(&notice);
    });
    // popup() returns at once instead of waiting for a choice, so what follows a choice or a
    // dismissal is left to the handlers connected above. Given an action, Qt places the menu so
    // that this action lies at the point.
    menu_->popup(mapToGlobal(QPoint(0, height() + 4)), active);
    if (active)
        menu_->setActiveAction(active);
    update();
}

// Space, Enter and Return reach the menu too, by way of ButtonBase and the clicked signal.
void DropdownBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        openMenu();
        event->accept();
        return;
    }
    ButtonBase::keyPressEvent(event);
}

void DropdownBase::enterEvent(QEnterEvent* event) {
    hover_.animateTo(1);
    ButtonBase::enterEvent(event);
}

void DropdownBase::leaveEvent(QEvent* event) {
    hover_.animateTo(0);
    ButtonBase::leaveEvent(event);
}

void DropdownBase::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The hover colour is laid over the fill first, so the animation runs between two finished
    // colours and ends on the blended one.
    painter.setBrush(mixColours(palette.fill, blendOver(palette.hover, palette.fill), hover_.value()));
    painter.drawRoundedRect(rect(), 12, 12);
    const QFont font = labelStyle(palette).font(this->font());
    const QFontMetricsF metrics(font);
    const double available = width() - 12 - 8 - 12 - 8;
    const QString label = metrics.elidedText(currentLabel(), Qt::ElideRight, available);
    painter.setFont(font);
    painter.setPen(palette.text);
    // Centres the span from ascent to descent rather than the baseline. With a height of 32,
    // ascent 12 and descent 4, the baseline is at 16 + 4 = 20 and the text covers 8 to 24.
    const double baseline = height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(12, baseline), label);
    // With a fixed width the chevron sits at the right edge, ending 8 px before it; otherwise it
    // follows directly after the label, even if a layout made the control wider.
    const double labelEnd = width_ ? 12 + available : 12 + metrics.horizontalAdvance(label);
    paintDropdownChevron(painter, QRectF(labelEnd + 8, (height() - 12) / 2.0, 12, 12), palette.textMuted);
}

// The points are fractions of `rect`, so the shape scales with it: in a 12 × 12 box the line runs
// from (2.4, 4.56) down to (6, 7.92) and up to (9.6, 4.56). The painter's pen, brush and hints are
// restored for the caller.
void paintDropdownChevron(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const auto at = [&](double x, double y) {
        return QPointF(rect.left() + x * rect.width(), rect.top() + y * rect.height());
    };
    const QPointF points[] = {at(0.2, 0.38), at(0.5, 0.66), at(0.8, 0.38)};
    painter.drawPolyline(points, 3);
    painter.restore();
}

namespace {

// The title row of a Disclosure. It holds a reference to its owner's transition, from which it
// only reads the chevron's angle; starting the motion is up to Disclosure::setOpen().
class DisclosureHeader : public ButtonBase {
public:
    DisclosureHeader(const QString& title, const Transition& openness, QWidget* parent)
        : ButtonBase(parent), openness_(openness) {
        // Before anything that tells assistive technologies about it, which fixes its interface.
        setProperty(disclosureHeaderProperty, true);
        setText(title);
        setCheckable(true);
        new FocusRing(*this, 12);
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(captionStyle(lightPalette).font(font()));
        // Mirrors paintEvent(): padding, an 18 px chevron, a gap of 4, the title and padding. The
        // height allows for whichever is taller, the chevron or the line of text.
        return {16 + 18 + 4 + static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 16,
                12 + static_cast<int>(std::ceil(std::max(18.0, captionStyle(lightPalette).linePixels()))) +
                    12};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF chevron(16, (height() - 18) / 2.0, 18, 18);
        painter.save();
        // Rotation turns about the origin, so the origin is moved to the chevron's centre and back
        // again. The icon is upright at 0 when closed and turned 90 degrees clockwise at 1 when
        // open.
        painter.translate(chevron.center());
        painter.rotate(90 * openness_.value());
        painter.translate(-chevron.center());
        paintIcon(painter, icons::chevronRight, chevron, 18, palette.textMuted);
        painter.restore();
        const TextStyle style = captionStyle(palette);
        const QFont font = style.font(this->font());
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(style.colour);
        const double x = chevron.right() + 4;
        const QString title = metrics.elidedText(text(), Qt::ElideRight, width() - x - 16);
        painter.drawText(QPointF(x, height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2), title);
    }

private:
    const Transition& openness_;
};

} // namespace

Disclosure::Disclosure(const QString& title, QWidget* child, bool initiallyOpen, QWidget* parent)
    : QWidget(parent),
      body_(new QWidget(this)),
      child_(child),
      open_(initiallyOpen),
      openness_([this] { place(); }, initiallyOpen ? 1 : 0) {
    installAccessibleControls();
    // Made here, once the motion that it reads exists.
    header_ = new DisclosureHeader(title, openness_, this);
    header_->setChecked(open_);
    child_->setParent(body_);
    // Must come after setParent(), which hides the widget it moves.
    child_->setVisible(open_);
    body_->installEventFilter(this);
    // The header does not check itself when clicked; setOpen() sets its state, so a click and a
    // call from code take the same path.
    connect(header_, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void Disclosure::setOpen(bool open) {
    if (open == open_)
        return;
    open_ = open;
    header_->setChecked(open);
    // The child is shown before the motion starts so that it can be seen unfolding. When closing
    // it stays visible, and place() hides it later.
    if (open)
        child_->show();
    openness_.animateTo(open ? 1 : 0);
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    // Announced for the header, as that is the button which carries the expanded state.
    QAccessibleStateChangeEvent notice(header_, changed);
    QAccessible::updateAccessibility(&notice);
}

void Disclosure::setTitle(const QString& title) {
    header_->setText(title);
    header_->update();
}

// The height the child needs when fully open. A child whose height depends on its width, such as
// wrapped text, is asked for this width, and its minimum height is respected in either case.
int Disclosure::fullHeight(int width) const {
    const int hint =
        child_->hasHeightForWidth() ? child_->heightForWidth(width) : child_->sizeHint().height();
    return std::max(hint, child_->minimumHeight());
}

// The part of the child that is visible now: a full height of 200 at an openness of 0.25 gives 50.
// A negative height hint counts as 0.
int Disclosure::childHeight(int width) const {
    const int full = fullHeight(width);
    return static_cast<int>(std::lround(std::max(full, 0) * openness_.value()));
}

QSize Disclosure::sizeHint() const {
    const QSize header = header_->sizeHint();
    const int width = std::max(header.width(), child_->sizeHint().width());
    return {width, heightForWidth(width)};
}

// Only the header's height is required, however far the body is open.
QSize Disclosure::minimumSizeHint() const {
    return {header_->minimumSizeHint().width(), header_->sizeHint().height()};
}

int Disclosure::heightForWidth(int width) const {
    return header_->sizeHint().height() + childHeight(width);
}

// Runs for each step of the motion, on a resize and when the child's layout changes. It places the
// header, clips the child to the part that is open, and tells the parent's layout that the height
// has changed.
void Disclosure::place() {
    const int header = header_->sizeHint().height();
    header_->setGeometry(0, 0, width(), header);
    const int full = fullHeight(width());
    // The body opens from the top; the child keeps its full height and is clipped.
    body_->setGeometry(0, header, width(), childHeight(width()));
    child_->setGeometry(0, 0, width(), full);
    // Hidden only when closing has finished, or the content would vanish at the first step. Hiding
    // it, rather than just clipping it to nothing, also keeps the Tab key out of a closed section.
    if (!open_ && !openness_.running())
        child_->hide();
    updateGeometry();
}

void Disclosure::resizeEvent(QResizeEvent* /*event*/) {
    place();
}

bool Disclosure::eventFilter(QObject* watched, QEvent* event) {
    // Qt posts this event to the body when the child's size hint changes, as the body has no
    // layout of its own to react to it.
    if (watched == body_ && event->type() == QEvent::LayoutRequest)
        place();
    return false;
}

TextField::TextField(const QString& hint, QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setPlaceholderText(hint);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    restyle();
}

void TextField::setTextStyle(TextStyleOf style) {
    style_ = style;
    restyle();
}

// The transparent base lets whatever is painted behind the field show through, such as the rounded
// fill of a FieldFrame. The active and inactive groups are set alike, so the field does not change
// colour when its window loses focus.
QPalette fieldColours(QPalette colours, const AppPalette& palette, const TextStyle& style) {
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Base, transparent);
        colours.setColor(group, QPalette::Text, style.colour);
        colours.setColor(group, QPalette::PlaceholderText, palette.textMuted);
        colours.setColor(group, QPalette::Highlight, blendOver(palette.accentSoft, palette.background));
        colours.setColor(group, QPalette::HighlightedText, palette.text);
    }
    colours.setColor(QPalette::Disabled, QPalette::Base, transparent);
    colours.setColor(QPalette::Disabled, QPalette::Text, withAlpha(style.colour, disabledOpacity));
    return colours;
}

// setPalette() sends a PaletteChange event before it returns, and changeEvent() would answer it by
// calling this again; the flag breaks that loop. The font is built from a default QFont, so
// repeated calls do not build on an earlier result.
void TextField::restyle() {
    restyling_ = true;
    const AppPalette palette = AppPalette::of(this);
    const TextStyle style = style_(palette);
    setFont(style.font(QFont()));
    setPalette(fieldColours(this->palette(), palette, style));
    restyling_ = false;
}

void TextField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !restyling_)
        restyle();
}

FieldFrame::FieldFrame(QWidget* field, QWidget* parent) : QWidget(parent), field_(field) {
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    // A field takes the frame's width, its text starting at the left.
    row->addWidget(field, 1, Qt::AlignVCenter);
    // Focus given to the frame goes on to the field, so the two act as one control.
    setFocusProxy(field);
    setCursor(Qt::IBeamCursor);
}

void FieldFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this).fill);
    painter.drawRoundedRect(rect(), 12, 12);
}

namespace {

class ChipRemove : public ButtonBase {
public:
    explicit ChipRemove(QWidget* parent) : ButtonBase(parent) {
        setFixedSize(18, 18);
        new FocusRing(*this, 9);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintIcon(painter, icons::close, rect(), 14, AppPalette::of(this).textMuted);
    }
};

} // namespace

// Without `onRemove` there is no remove button: remove_ stays null and the right padding grows
// from 4 to 8 to match the left.
TermChip::TermChip(const QString& label, std::function<void()> onRemove, QString removeTooltip, bool muted,
                   QWidget* parent)
    : QWidget(parent), label_(new Text(labelStyle, label, this)), removeTooltip_(std::move(removeTooltip)) {
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, onRemove ? 4 : 8, 0);
    row->setSpacing(2);
    label_->setWrapping(false);
    label_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    if (onRemove) {
        remove_ = new ChipRemove(this);
        // The callback is moved into the handler here, so the parameter must not be used after
        // this line.
        connect(remove_, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
        row->addWidget(remove_, 0, Qt::AlignVCenter);
    }
    setMuted(muted);
    updateTooltip();
}

void TermChip::setLabel(const QString& label) {
    label_->setText(label);
    updateTooltip();
}

void TermChip::setMuted(bool muted) {
    label_->setColour(muted ? ColourRole::textMuted : ColourRole::text);
}

// A tooltip given by the caller is used as it is. Otherwise it is made from the label and the
// language, which is why setLabel() and a change of language or parent come back here.
void TermChip::updateTooltip() {
    if (!remove_)
        return;
    const QString tooltip =
        removeTooltip_.isEmpty() ? localizationsOf(this).deleteItem(label_->text()) : removeTooltip_;
    // A tooltip that looks like markup would be read as markup; a term is plain text.
    remove_->setToolTip(Qt::convertFromPlainText(tooltip));
    // The accessible name takes the plain string, since the converted one contains markup that
    // would be read aloud.
    remove_->setAccessibleName(tooltip);
}

void TermChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this).fill);
    painter.drawRoundedRect(rect(), 6, 6);
}

bool TermChip::event(QEvent* event) {
    // The language is that of the view it is shown in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        updateTooltip();
    return QWidget::event(event);
}

KeyCap::KeyCap(const QString& name, QWidget* parent) : QWidget(parent), name_(name) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name);
}

void KeyCap::setName(const QString& name) {
    name_ = name;
    setAccessibleName(name);
    updateGeometry();
    update();
}

QSize KeyCap::sizeHint() const {
    const QFontMetricsF metrics(labelStyle(lightPalette).withWeight(600).font(font()));
    // At least as wide as it is high, so short names give a square cap: a name of 9.2 px needs 10
    // + 16 = 26 and gets 28, while one of 40.5 px gets 41 + 16 = 57.
    return {std::max(28, static_cast<int>(std::ceil(metrics.horizontalAdvance(name_))) + 16), 28};
}

void KeyCap::paintEvent(QPaintEvent* /*event*/) {
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The border is 1 px at the top and sides and 2 px at the bottom, like the edge of a key.
    QPainterPath outer;
    outer.addRoundedRect(QRectF(rect()), 6, 6);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 5, 5);
    // The border is filled as the area between the two shapes, because a pen has the same width on
    // all sides and could not make the lower edge thicker.
    painter.fillPath(outer.subtracted(inner), palette.border);
    painter.fillPath(inner, palette.raised);
    const QFont font = labelStyle(palette).withWeight(600).font(this->font());
    painter.setFont(font);
    painter.setPen(palette.text);
    // The vertical insets are those of the inner shape, so the name is centred on the key's face
    // and not on the whole widget.
    painter.drawText(QRectF(rect()).adjusted(8, 1, -8, -2), Qt::AlignCenter, name_);
}

StatusDot::StatusDot(ColourRole colour, int diameter, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(diameter, diameter);
}

// Keeps a role and not a colour; the role is looked up at each paint, so the dot follows a change
// of palette.
void StatusDot::setColour(ColourRole colour) {
    colour_ = colour;
    update();
}

void StatusDot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this)[colour_]);
    painter.drawEllipse(rect());
}

} // namespace tovrin

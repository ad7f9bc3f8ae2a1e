/*
 * Folds a child widget away under a clickable header. A click or setOpen() changes open_ and
 * starts openness_ towards 1 or 0; its callback runs place(), which gives the body that share of
 * the child's full height and asks the surrounding layout to measure again. The header holds a
 * reference to the same openness_ and takes the angle of its chevron from it. Its checked state
 * mirrors open_ and is what assistive technologies are told, so the two must change together.
 */
#include "app/ui/disclosure.h"

#include "app/ui/accessibility.h"
#include "app/ui/buttons.h"
#include "app/ui/focus_ring.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tovrin {
namespace {

/// The dynamic property that marks a disclosure's header.
constexpr const char* disclosureHeaderProperty = "disclosureOpen";

class DisclosureHeaderInterface : public QAccessibleWidget {
public:
    explicit DisclosureHeaderInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    // Without an accessible name of its own, the header is announced by its title.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QAbstractButton*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool open = static_cast<const QAbstractButton*>(widget())->isChecked();
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString& action) override {
        // click() takes the same path as the mouse, through the clicked signal to setOpen().
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

// DisclosureHeader declares no Q_OBJECT, so its class name reads as that of ButtonBase. The
// dynamic property tells it from other buttons; for those, null leaves the choice to Qt and the
// other factories.
QAccessibleInterface* disclosureHeaderInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && className == QLatin1String(ButtonBase::staticMetaObject.className()) &&
        object->property(disclosureHeaderProperty).isValid())
        return new DisclosureHeaderInterface(widget);
    return nullptr;
}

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
        // Left margin, chevron, gap, title and right margin: a title 80.3 px wide gives 16 + 18 +
        // 4 + 81 + 16 = 135. Paint uses the same figures, so a change here must be made there too.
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
        painter.translate(chevron.center());
        // Turns about the chevron's centre, clockwise as y grows downward: it points right at 0
        // and down at 1.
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
        // The title starts at 38 and leaves 16 px free on the right, so a header 200 px wide has
        // 146 for it.
        const QString title = metrics.elidedText(text(), Qt::ElideRight, width() - x - 16);
        // drawText takes the baseline. At a height of 42 with ascent 12 and descent 4 it is 21 + 4
        // = 25, which centres the text.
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
    installAccessibleFactory(disclosureHeaderInterface);
    // Made here, once the motion that it reads exists.
    header_ = new DisclosureHeader(title, openness_, this);
    header_->setChecked(open_);
    child_->setParent(body_);
    // setParent() hides a widget, so the visibility is set after it.
    child_->setVisible(open_);
    body_->installEventFilter(this);
    // The click has already toggled the checked state; open_ decides, and setOpen() sets the
    // header to match.
    connect(header_, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Setting the same state again neither restarts the motion nor announces anything. The header is
// checked before the announcement, because its expanded state is read from there.
void Disclosure::setOpen(bool open) {
    if (open == open_)
        return;
    open_ = open;
    header_->setChecked(open);
    if (open)
        child_->show();
    // The child was shown first, so that it is there while the body grows. On closing it stays
    // visible until place() hides it.
    openness_.animateTo(open ? 1 : 0);
    announceExpansion(header_);
}

void Disclosure::setTitle(const QString& title) {
    header_->setText(title);
    header_->update();
}

int Disclosure::fullHeight(int width) const {
    const int hint =
        child_->hasHeightForWidth() ? child_->heightForWidth(width) : child_->sizeHint().height();
    // A plain widget without a layout has a hint of -1; with a minimum height of 80 it counts as
    // 80.
    return std::max(hint, child_->minimumHeight());
}

int Disclosure::childHeight(int width) const {
    const int full = fullHeight(width);
    // A child 120 px high at an openness of 0.25 gets a body of 30.
    return static_cast<int>(std::lround(std::max(full, 0) * openness_.value()));
}

QSize Disclosure::sizeHint() const {
    const QSize header = header_->sizeHint();
    // The child's width counts even when closed, so that the preferred width does not jump on
    // opening.
    const int width = std::max(header.width(), child_->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize Disclosure::minimumSizeHint() const {
    return {header_->minimumSizeHint().width(), header_->sizeHint().height()};
}

int Disclosure::heightForWidth(int width) const {
    return header_->sizeHint().height() + childHeight(width);
}

void Disclosure::place() {
    const int header = header_->sizeHint().height();
    header_->setGeometry(0, 0, width(), header);
    const int full = fullHeight(width());
    // The body opens from the top; the child keeps its full height and is clipped.
    body_->setGeometry(0, header, width(), childHeight(width()));
    child_->setGeometry(0, 0, width(), full);
    // Hidden only once the closing motion is over; a hidden child also drops out of the Tab order.
    if (!open_ && !openness_.running())
        child_->hide();
    // The size hints follow openness_, so the parent layout has to ask for them again.
    updateGeometry();
}

void Disclosure::resizeEvent(QResizeEvent* /*event*/) {
    place();
}

bool Disclosure::eventFilter(QObject* watched, QEvent* event) {
    // body_ has no layout, so a child whose size hint changes posts its request there. Passing the
    // event on unfiltered is enough, since nothing else here consumes it.
    if (watched == body_ && event->type() == QEvent::LayoutRequest)
        place();
    return false;
}

} // namespace tovrin

/*
 * Draws the anchor of a drop-down and opens its menu. A click, an arrow key or an assistive action
 * leads to openMenu(), which builds a new QMenu from labels_ and current_; a chosen item goes to
 * choose(), where the typed subclass hands its value to the page. The choice does not touch
 * current_: the anchor shows a new label only after setCurrentIndex(). Labels and the subclass's
 * items are matched by index, so both lists must keep the same order.
 */
#include "app/ui/dropdown.h"

#include "app/ui/accessibility.h"
#include "app/ui/focus_ring.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace tovrin {
namespace {

class DropdownInterface : public QAccessibleWidget {
public:
    explicit DropdownInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    // The current label is the value, and also the name when the page has set none.
    QString text(QAccessible::Text kind) const override {
        const auto* dropdown = static_cast<const DropdownBase*>(widget());
        if (kind == QAccessible::Value)
            return dropdown->currentLabel();
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return dropdown->currentLabel();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool open = static_cast<const DropdownBase*>(widget())->menu() != nullptr;
        state.hasPopup = true;
        state.expandable = true;
        state.expanded = open;
        state.collapsed = !open;
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            static_cast<DropdownBase*>(widget())->openMenu();
    }
};

// The Dropdown template declares no Q_OBJECT, so each instance of it reports the class name of
// DropdownBase and one interface serves them all.
QAccessibleInterface* dropdownInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && className == QLatin1String(DropdownBase::staticMetaObject.className()))
        return new DropdownInterface(widget);
    return nullptr;
}

} // namespace

DropdownBase::DropdownBase(QStringList labels, QWidget* parent)
    : ButtonBase(parent), labels_(std::move(labels)), hover_([this] { update(); }) {
    installAccessibleFactory(dropdownInterface);
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    new FocusRing(*this, 12);
    connect(this, &QAbstractButton::clicked, this, &DropdownBase::openMenu);
}

QString DropdownBase::currentLabel() const {
    if (labels_.isEmpty())
        return {};
    // Index -1 means that no item matched the value, and an old index may lie past the end of a
    // shorter list; both fall back to the first label.
    return current_ >= 0 && current_ < labels_.size() ? labels_[current_] : labels_.first();
}

void DropdownBase::setLabels(const QStringList& labels) {
    // The button's own text is renewed in setCurrentIndex(), so a call to that must follow, as in
    // Dropdown::setItems().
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

QSize DropdownBase::sizeHint() const {
    if (width_)
        return {*width_, 32};
    const QFontMetricsF metrics(labelStyle(lightPalette).font(font()));
    // Left margin, label, gap, chevron and right margin: a label 60.2 px wide gives 12 + 61 + 8 +
    // 12 + 8 = 101.
    return {12 + static_cast<int>(std::ceil(metrics.horizontalAdvance(currentLabel()))) + 8 + 12 + 8, 32};
}

QSize DropdownBase::minimumSizeHint() const {
    // An anchor of free width may shrink to 96 and elide its label; one that wants only 70 keeps
    // 70.
    return width_ ? sizeHint() : QSize(std::min(sizeHint().width(), 96), 32);
}

void DropdownBase::openMenu() {
    // Opening an open menu closes it, so the same call serves as a toggle.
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
    // At least as wide as the anchor: 240 under an anchor of 240, but 168 under one of 120.
    menu_->setMinimumWidth(std::max(width(), 160 + 8));
    QAction* active = nullptr;
    for (qsizetype index = 0; index < labels_.size(); ++index) {
        QString label = labels_[index];
        // QMenu reads a single & as the mark of a shortcut letter, so "R&D" is passed as "R&&D" to
        // show as written.
        QAction* action = menu_->addAction(label.replace('&', "&&"));
        action->setCheckable(true);
        action->setChecked(index == current_);
        // The first item is taken provisionally and the current one replaces it. With current_ =
        // 2, items 0 and then 2 are taken; with -1, item 0 stays active though unchecked.
        if (index == current_ || !active)
            active = action;
        // The index is captured by value, as the loop variable is gone when the item is chosen.
        connect(action, &QAction::triggered, this, [this, index] { choose(static_cast<int>(index)); });
    }
    // The lambda keeps its own pointer, since menu_ may name a newer menu by then. Deletion is
    // deferred because the menu is still sending this signal.
    connect(menu_, &QMenu::aboutToHide, this, [this, menu = menu_.data()] {
        menu->deleteLater();
        update();
        announceExpansion(this);
    });
    // Given an action, Qt would put that item at the point, over the anchor.
    menu_->popup(menuPosition(menu_->sizeHint()));
    if (active)
        menu_->setActiveAction(active);
    update();
}

QPoint DropdownBase::menuPosition(const QSize& menu) const {
    // Under the anchor, 4 px apart; where the screen ends too soon, above it as far apart. Qt would push a
    // menu that does not fit up over the anchor, where the next click meant to close it chooses an item.
    const QPoint below = mapToGlobal(QPoint(0, height() + gap));
    const QScreen* screen = this->screen();
    if (!screen)
        return below;
    const QRect area = screen->availableGeometry();
    // QRect::bottom() is the last row inside, hence the + 1. With a gap of 4, a screen of 0 to 800
    // and a 32 px anchor at y = 700, there are 800 - 736 = 64 below and 696 above.
    const int roomBelow = area.bottom() + 1 - below.y();
    const int roomAbove = mapToGlobal(QPoint(0, 0)).y() - gap - area.top();
    // Below wins when the menu fits there or when above offers no more room. In the example a menu
    // of 200 fails both tests and goes to 700 - 4 - 200 = 496.
    if (menu.height() <= roomBelow || roomBelow >= roomAbove)
        return below;
    return mapToGlobal(QPoint(0, -gap - menu.height()));
}

void DropdownBase::keyPressEvent(QKeyEvent* event) {
    // The arrows are not passed on, because QAbstractButton uses them to move the focus.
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
    // Blends from the plain fill to the fill with the hover colour laid over it, as far as hover_
    // has come.
    painter.setBrush(mixColours(palette.fill, blendOver(palette.hover, palette.fill), hover_.value()));
    painter.drawRoundedRect(rect(), 12, 12);
    const QFont font = labelStyle(palette).font(this->font());
    const QFontMetricsF metrics(font);
    // The same margins as in sizeHint(): an anchor 140 px wide leaves 100 for the label.
    const double available = width() - 12 - 8 - 12 - 8;
    const QString label = metrics.elidedText(currentLabel(), Qt::ElideRight, available);
    painter.setFont(font);
    painter.setPen(palette.text);
    const double baseline = height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2;
    painter.drawText(QPointF(12, baseline), label);
    // With a fixed width the chevron keeps to the right edge whatever the label; otherwise it
    // follows the end of the text.
    const double labelEnd = width_ ? 12 + available : 12 + metrics.horizontalAdvance(label);
    paintDropdownChevron(painter, QRectF(labelEnd + 8, (height() - 12) / 2.0, 12, 12), palette.textMuted);
}

void paintDropdownChevron(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Maps fractions of the rectangle to points: in a 12 px square the tip (0.5, 0.66) lies at (6,
    // 7.92).
    const auto at = [&](double x, double y) {
        return QPointF(rect.left() + x * rect.width(), rect.top() + y * rect.height());
    };
    const QPointF points[] = {at(0.2, 0.38), at(0.5, 0.66), at(0.8, 0.38)};
    painter.drawPolyline(points, 3);
    painter.restore();
}

} // namespace tovrin

#include "app/ui/buttons.h"

#include <QScopeGuard>

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace tovrin {
namespace {

class RingView : public QWidget {
public:
    RingView(QWidget* parent, const QWidget* target, double radius)
        : QWidget(parent), target_(target), radius_(radius) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double radius = std::min(radius_ + 2, ring.height() / 2);
        painter.setPen(QPen(AppPalette::of(target_).accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, radius, radius);
    }

private:
    const QWidget* target_;
    double radius_;
};

constexpr int ringOutset = 2;

} // namespace

bool isKeyboardFocusReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

FocusRing::FocusRing(QWidget& target, double radius) : QObject(&target), target_(&target), radius_(radius) {
    target.installEventFilter(this);
}

FocusRing::~FocusRing() {
    delete view_;
    unwatch();
}

void FocusRing::unwatch() {
    for (const QPointer<QObject>& watched : std::as_const(watched_)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    watched_.clear();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != target_) {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && showing_)
            place();
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back to the window keeps the ring as it was.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            setShowing(isKeyboardFocusReason(reason));
        else if (showing_)
            place();
        break;
    }
    case QEvent::FocusOut:
        if (const auto reason = static_cast<QFocusEvent*>(event)->reason();
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            setShowing(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (showing_)
            place();
        break;
    case QEvent::Hide:
        if (view_)
            view_->hide();
        break;
    case QEvent::ParentChange:
        delete view_;
        if (showing_)
            place();
        break;
    case QEvent::MouseButtonPress: setShowing(false); break;
    default: break;
    }
    return false;
}

void FocusRing::setShowing(bool showing) {
    showing_ = showing;
    if (showing)
        place();
    else if (view_)
        view_->hide();
}

void FocusRing::place() {
    // Placing moves widgets, whose events come back here.
    if (placing_ || !target_->isVisible() || !target_->parentWidget())
        return;
    placing_ = true;
    const auto placed = qScopeGuard([this] { placing_ = false; });
    // The ring stands outside the control, so it lives in the nearest ancestor with room for it.
    const QRect local =
        target_->rect().adjusted(-ringOutset - 1, -ringOutset - 1, ringOutset + 1, ringOutset + 1);
    QWidget* host = target_->parentWidget();
    while (!host->isWindow() &&
           !host->rect().contains(QRect(target_->mapTo(host, local.topLeft()), local.size())) &&
           !host->parentWidget()->inherits("QAbstractScrollArea"))
        host = host->parentWidget();
    if (!view_ || view_->parentWidget() != host) {
        delete view_;
        view_ = new RingView(host, target_, radius_);
        // Whatever lies between moves the control within the host without telling it.
        unwatch();
        for (QWidget* between = target_->parentWidget(); between != host; between = between->parentWidget()) {
            between->installEventFilter(this);
            watched_.push_back(between);
        }
    }
    // Moving the ring can lay its host out again, which may take the ring away with a row that goes.
    const QPointer<QWidget> view = view_;
    view->setGeometry(QRect(target_->mapTo(host, local.topLeft()), local.size()));
    if (view)
        view->raise();
    if (view)
        view->show();
}

ButtonBase::ButtonBase(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ButtonBase::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ButtonBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled())
            setCursor(Qt::PointingHandCursor);
        else
            setCursor(Qt::ArrowCursor);
    }
    QAbstractButton::changeEvent(event);
}

PillButton::PillButton(Look look, std::function<void()> onPressed, QWidget* parent)
    : ButtonBase(parent),
      look_(std::move(look)),
      hover_([this] { update(); }),
      press_([this] { update(); }),
      ring_(new FocusRing(*this, 16)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnPressed(std::move(onPressed));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_)
            onPressed_();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { press_.animateTo(1); });
    connect(this, &QAbstractButton::released, this, [this] { press_.animateTo(0); });
}

void PillButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

void PillButton::setLabel(const QString& label) {
    if (label == text())
        return;
    setText(label);
    updateGeometry();
    update();
}

void PillButton::setIcon(Icon icon) {
    icon_ = icon;
    updateGeometry();
    update();
}

void PillButton::setWidth(std::optional<int> width) {
    width_ = width;
    updateGeometry();
}

void PillButton::setMargins(int left, int right) {
    marginLeft_ = left;
    marginRight_ = right;
    updateGeometry();
}

QSize PillButton::sizeHint() const {
    if (width_)
        return {*width_, 32};
    const QFontMetricsF metrics(labelStyle(lightPalette).font(font()));
    double content = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    if (icon_)
        content += iconSize_ + (text().isEmpty() ? 0 : 4);
    return {static_cast<int>(std::ceil(content)) + marginLeft_ + marginRight_, 32};
}

void PillButton::enterEvent(QEnterEvent* event) {
    hover_.animateTo(1);
    ButtonBase::enterEvent(event);
}

void PillButton::leaveEvent(QEvent* event) {
    hover_.animateTo(0);
    ButtonBase::leaveEvent(event);
}

void PillButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        hover_.jumpTo(0);
        press_.jumpTo(0);
    }
    ButtonBase::changeEvent(event);
}

void PillButton::paintEvent(QPaintEvent* /*event*/) {
    // Dragging away unpresses the button without a signal.
    if (!isDown() && press_.target() != 0)
        press_.animateTo(0);
    const AppPalette palette = AppPalette::of(this);
    const PillColours colours = look_(palette);
    const bool enabled = isEnabled();
    const double hover = enabled ? hover_.value() : 0;
    QColor background = mixColours(colours.background, colours.hoverBackground, hover);
    background = mixColours(background, blendOver(palette.hover, colours.hoverBackground), press_.value());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const double scale = 1 - 0.03 * press_.value();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    QRectF pill = rect();
    if (colours.border) {
        const QColor border =
            mixColours(*colours.border, colours.hoverBorder.value_or(*colours.border), hover);
        pill.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(border, 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(background);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);

    // Only the content fades when the button itself is disabled; a disabled row dims it as a whole.
    if (testAttribute(Qt::WA_ForceDisabled))
        painter.setOpacity(disabledOpacity);
    paintContent(painter, QRectF(rect()).adjusted(marginLeft_, 0, -marginRight_, 0), colours.foreground);
}

void PillButton::paintContent(QPainter& painter, const QRectF& box, const QColor& foreground) {
    const QFont font = labelStyle(AppPalette::of(this)).font(this->font());
    const QFontMetricsF metrics(font);
    const double gap = icon_ && !text().isEmpty() ? 4 : 0;
    const double available = box.width() - (icon_ ? iconSize_ + gap : 0);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, available));
    const double labelWidth = label.isEmpty() ? 0 : metrics.horizontalAdvance(label);
    const double total = (icon_ ? iconSize_ + gap : 0) + labelWidth;
    double x = box.left() + (box.width() - total) / 2;
    if (icon_) {
        paintIcon(painter, icon_, QRectF(x, box.top(), iconSize_, box.height()), iconSize_, foreground);
        x += iconSize_ + gap;
    }
    if (!label.isEmpty()) {
        painter.setFont(font);
        painter.setPen(foreground);
        const double baseline = box.center().y() + (metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPointF(x, baseline), label);
    }
}

PrimaryButton::PrimaryButton(const QString& label, std::function<void()> onPressed, Icon icon,
                             QWidget* parent)
    : PillButton(
          [](const AppPalette& p) {
              return PillColours{p.text, mixColours(p.text, p.background, 0.14), p.background, {}, {}};
          },
          std::move(onPressed), parent) {
    setText(label);
    setIcon(icon);
}

SecondaryButton::SecondaryButton(const QString& label, std::function<void()> onPressed, Icon icon,
                                 QWidget* parent)
    : PillButton(
          [](const AppPalette& p) {
              return PillColours{p.raised, p.raised, p.text, withAlpha(p.border, p.border.alphaF() * 1.8),
                                 p.text};
          },
          std::move(onPressed), parent) {
    setText(label);
    setIcon(icon);
}

IconActionButton::IconActionButton(Icon icon, const QString& tooltip, std::function<void()> onPressed,
                                   bool selected, QWidget* parent)
    : PillButton(
          [this](const AppPalette& p) {
              const bool on = selected_;
              return PillColours{on ? p.fill : QColor(0, 0, 0, 0),
                                 on ? blendOver(p.hover, p.fill) : p.fill,
                                 p.textMuted,
                                 {},
                                 {}};
          },
          std::move(onPressed), parent) {
    setIcon(icon);
    setIconSize(18);
    setWidth(32);
    setMargins(0, 0);
    setSelected(selected);
    setTooltip(tooltip);
}

void IconActionButton::setTooltip(const QString& tooltip) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void IconActionButton::setSelected(bool selected) {
    selected_ = selected;
    update();
}

} // namespace tovrin

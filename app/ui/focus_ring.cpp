#include "app/ui/focus_ring.h"

#include "app/ui/palette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QScopeGuard>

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

} // namespace tovrin

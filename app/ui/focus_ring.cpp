#include "app/ui/focus_ring.h"

#include "app/ui/palette.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>

namespace tovrin {
namespace {

class RingView : public QWidget {
public:
    RingView(QWidget* parent, const QWidget* target, double radius)
        : QWidget(parent), target_(target), radius_(radius) {
        setObjectName("focusRing");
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

/// Whether the user's last input was a key rather than the pointer. Qt gives the focus that moves on from
/// a control that goes away the Tab reason after a click too, so the reason alone does not tell.
class InputWatch : public QObject {
public:
    static bool keyboardLast() { return instance().keyboard_; }
    static void install() { instance(); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        // A shortcut may take the key before its press is delivered.
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (!movesNothing(static_cast<QKeyEvent*>(event)->key()))
                keyboard_ = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: keyboard_ = false; break;
        default: break;
        }
        return false;
    }

private:
    InputWatch() : QObject(QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    static InputWatch& instance() {
        // Owned by the application, and gone with it.
        static QPointer<InputWatch> watch;
        if (!watch)
            watch = new InputWatch;
        return *watch;
    }

    /// A lone modifier, such as the key held to dictate, or a key without a symbol, such as the one sent to
    /// keep a lone Alt from reaching the menu bar.
    static bool movesNothing(int key) {
        switch (key) {
        case 0:
        case Qt::Key_unknown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_CapsLock: return true;
        default: return false;
        }
    }

    bool keyboard_ = false;
};

} // namespace

bool isKeyboardFocusReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

FocusRing::FocusRing(QWidget& target, double radius) : QObject(&target), target_(&target), radius_(radius) {
    InputWatch::install();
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
            setShowing(isKeyboardFocusReason(reason) && InputWatch::keyboardLast());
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
    // Placing moves widgets, whose events come back here: showing the ring lays its host out at once,
    // which can move the control again. Such a move is placed after this one.
    if (placing_) {
        movedWhilePlacing_ = true;
        return;
    }
    placing_ = true;
    const auto placed = qScopeGuard([this] { placing_ = false; });
    for (int round = 0; round < 3; ++round) {
        movedWhilePlacing_ = false;
        if (!placeOnce() || !movedWhilePlacing_)
            return;
    }
}

bool FocusRing::placeOnce() {
    if (!target_->isVisible() || !target_->parentWidget())
        return false;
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
    return view != nullptr;
}

} // namespace tovrin

/*
 * Shows one short message at a time as a pill near the bottom of a window, with an optional icon
 * and action. showToast() replaces any toast already up and creates the new one, whose timed run
 * calls frame() to fade, slide and place it. The run's end, a click on the action or the hiding of
 * the window leads to onDone_, which hides the toast and schedules its deletion. The shadow is a
 * separate child of the window, and the toast moves, hides and deletes it along with itself.
 */
#include "app/ui/toast.h"

#include "app/ui/buttons.h"
#include "app/ui/focus_ring.h"
#include "app/ui/shadow.h"
#include "app/ui/stacks.h"
#include "app/ui/text.h"
#include "app/ui/widget_opacity.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace tovrin {
namespace {

// Shared by all windows, so a toast in one replaces a toast in another. It turns null by itself
// when the toast is destroyed, for instance along with its window.
QPointer<Toast> current;

constexpr int bandMargin = 16;
constexpr int bottomMargin = 24;
constexpr int maxWidth = 420;
constexpr double shadowBlur = 24;
constexpr int shadowDrop = 8;

QColor toastShadow(const AppPalette& palette) {
    // Black at about 32% opacity (82 of 255) on a dark palette and about 8% (20 of 255) on a light
    // one.
    return QColor(0, 0, 0, palette.isDark() ? 82 : 20);
}

class ToastAction : public ButtonBase {
public:
    ToastAction(const QString& label, QWidget* parent) : ButtonBase(parent) {
        setText(label);
        new FocusRing(*this, 6);
    }

    QSize sizeHint() const override {
        // Any palette will do here, as only the font and line height are used. The 24 and 16 added
        // below are the 12 px and 8 px paddings of paintEvent() on both sides; the height is 16 +
        // 16 = 32.
        const TextStyle style = labelStyle(lightPalette).withWeight(600);
        const QFontMetricsF metrics(style.font(font()));
        return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text()))) + 24,
                static_cast<int>(std::ceil(style.linePixels())) + 16};
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        QFont font = labelStyle(palette).withWeight(600).font(this->font());
        font.setUnderline(true);
        QPainter painter(this);
        painter.setFont(font);
        // The pill is filled with the palette's text colour, so what stands on it takes the
        // background colour.
        painter.setPen(palette.background);
        painter.drawText(QRectF(rect()).adjusted(12, 8, -12, -8), Qt::AlignCenter, text());
    }
};

/// The shadow under the pill, drawn beside it so that the pill's own rectangle stays the pill.
class ToastShadow : public QWidget {
public:
    explicit ToastShadow(QWidget* parent) : QWidget(parent) {
        // It covers part of the window around the pill, and clicks there must reach what lies
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void follow(const QRect& pill, double opacity) {
        const int extent = shadowExtent(shadowBlur);
        setGeometry(pill.adjusted(-extent, -extent + shadowDrop, extent, extent + shadowDrop));
        // The image depends on the pill's size and not on its place or opacity, so sliding and
        // fading reuse it and a new size drops it.
        if (pill.size() != pill_) {
            pill_ = pill.size();
            image_ = {};
        }
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        const AppPalette palette = AppPalette::of(this);
        const QColor colour = toastShadow(palette);
        const double ratio = devicePixelRatioF();
        // Redrawn after a change of size, a change of palette colour, or a move to a screen with
        // another pixel ratio.
        if (image_.isNull() || colour != colour_ || image_.devicePixelRatio() != ratio) {
            colour_ = colour;
            image_ = pillShadow(pill_, shadowBlur, colour, ratio);
        }
        QPainter painter(this);
        painter.setOpacity(opacity_);
        painter.drawImage(QPointF(0, 0), image_);
    }

private:
    QSize pill_;
    QImage image_;
    QColor colour_;
    double opacity_ = 0;
};

} // namespace

Toast::Toast(QWidget& window, const QString& message, Icon icon, const QString& actionLabel,
             std::function<void()> action, std::function<void()> onDone)
    : QWidget(&window),
      window_(&window),
      icon_(icon),
      onDone_(std::move(onDone)),
      hasAction_(!actionLabel.isEmpty()),
      run_(
          lifeOf(hasAction_), [this](double fraction) { frame(fraction); }, [this] { onDone_(); }) {
    setObjectName("toast");
    auto* row = new QHBoxLayout(this);
    // The action brings 12 px of padding of its own, so it gets a margin of 4 where a plain
    // message gets 16.
    row->setContentsMargins(16, 0, actionLabel.isEmpty() ? 16 : 4, 0);
    row->setSpacing(0);
    if (icon) {
        auto* view = new IconView(icon, 16, ColourRole::background, this);
        row->addWidget(view, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    message_ = new Text(bodyStyle, message, this);
    message_->setColour(ColourRole::background);
    message_->setMaxLines(2);
    row->addWidget(message_, 1, Qt::AlignVCenter);
    if (!actionLabel.isEmpty()) {
        row->addSpacing(8);
        action_ = new ToastAction(actionLabel, this);
        action_->setObjectName("toast.action");
        row->addWidget(MinSizeBox(action_), 0, Qt::AlignVCenter);
        connect(action_, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
            // The run is stopped first, so the toast cannot time out while the action works. The
            // action may itself show a toast; this one is then only scheduled for deletion, so its
            // members can still be used afterwards.
            run_.stop();
            hide();
            if (action)
                action();
            onDone_();
        });
    } else {
        // Without an action nothing on the pill answers the pointer.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setAccessibleName(message);
    shadow_ = new ToastShadow(&window);
    shadow_->setObjectName("toast.shadow");
    // Lets eventFilter() follow the window's resizing and hiding.
    window.installEventFilter(this);
    // Comes last because each frame calls place(), which needs the finished row and the shadow.
    run_.start();
}

Toast::~Toast() {
    // Its parent is the window, so it would otherwise outlive the toast.
    delete shadow_;
}

void Toast::hideEvent(QHideEvent* event) {
    if (shadow_)
        shadow_->hide();
    QWidget::hideEvent(event);
}

// Rises over the first fade, stays at 1, and falls over the last. With a fade of 200 ms in a life
// of 4 s, f is 0.05: a fraction of 0.025 is halfway in and 0.975 halfway out.
double Toast::visibility(double fraction, Duration life) {
    const double f = std::chrono::duration<double>(fade) / std::chrono::duration<double>(life);
    if (fraction < f)
        return easeOut(fraction / f);
    if (fraction > 1 - f)
        return 1 - easeOut((fraction - (1 - f)) / f);
    return 1;
}

QRect Toast::pill() const {
    return rect();
}

QSize Toast::sizeHint() const {
    const int band = window_->width() - 2 * bandMargin;
    // A window 400 px wide leaves a band of 368, which then limits the pill; at 1000 the limit is
    // maxWidth. A shorter message takes just the width of its row.
    const int width = std::min({maxWidth, band, layout()->sizeHint().width()});
    const int height = std::max(40, layout()->hasHeightForWidth() ? layout()->heightForWidth(width)
                                                                  : layout()->sizeHint().height());
    return {width, height};
}

void Toast::frame(double fraction) {
    visible_ = visibility(fraction, life());
    // The widget's opacity stays just above zero even when visible_ is 0; the shadow gets visible_
    // as it is.
    setWidgetOpacity(*this, std::max(visible_, 0.001));
    place();
}

void Toast::place() {
    const QSize size = sizeHint();
    const int band = window_->width() - 2 * bandMargin;
    // Centres the pill in the band: at a window width of 1000 and a pill of 420, 16 + (968 - 420)
    // / 2 = 290. Below, the pill starts 8 px under its resting place and rises as visible_ goes to
    // 1.
    const int x = bandMargin + (band - size.width()) / 2;
    const int y =
        window_->height() - bottomMargin - size.height() + static_cast<int>(std::lround((1 - visible_) * 8));
    setGeometry(x, y, size.width(), size.height());
    // Raised first, so that the shadow put under it below still lies above the window's other
    // children.
    raise();
    show();
    if (auto* shadow = static_cast<ToastShadow*>(shadow_.data())) {
        shadow->follow(geometry(), visible_);
        shadow->stackUnder(this);
        shadow->show();
    }
}

void Toast::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this).text);
    // A radius of half the height makes the ends full half circles, also when two lines make the
    // pill taller.
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize)
        place();
    // No timer runs for a window that is not shown: the toast ends with it.
    if (watched == window_ && event->type() == QEvent::Hide && run_.running()) {
        run_.stop();
        onDone_();
    }
    // Only watches: the window still handles the event itself.
    return false;
}

void showToast(QWidget* context, const QString& message, Icon icon, const QString& actionLabel,
               std::function<void()> onAction) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    if (current) {
        // Replaced at once, without fading; it may be running the very action that shows the new one.
        current->hide();
        current->deleteLater();
    }
    // The callback is needed before the toast exists, so it holds this shared slot, which is
    // filled in after construction.
    auto entry = std::make_shared<QPointer<Toast>>();
    auto* toast = new Toast(*window, message, icon, actionLabel, std::move(onAction), [entry] {
        Toast* done = *entry;
        // A replaced toast that ends later must not clear the pointer to its successor.
        if (current == done)
            current = nullptr;
        if (done) {
            done->hide();
            // Deferred, because this runs from inside the toast's own handlers, which still have
            // to return.
            done->deleteLater();
        }
    });
    *entry = toast;
    current = toast;
}

Toast* currentToast() {
    return current;
}

} // namespace tovrin

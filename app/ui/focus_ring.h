// The accent ring that shows which control has keyboard focus.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tovrin {

/// The accent ring, 2 px wide, around a control while it has keyboard focus. It is drawn by a view beside
/// the control, in its parent, so that it can stand outside the control's own rectangle.
class FocusRing : public QObject {
    Q_OBJECT

public:
    /// Owned by `target`; `radius` is the control's corner radius.
    FocusRing(QWidget& target, double radius);
    ~FocusRing() override;

    bool showing() const { return showing_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setShowing(bool showing);
    void place();
    /// Lets go of the widgets between the control and its ring's host.
    void unwatch();

    QWidget* target_;
    double radius_;
    bool showing_ = false;
    QPointer<QWidget> view_;
    bool placing_ = false;
    QList<QPointer<QObject>> watched_;
};

/// Keyboard focus as opposed to focus from a click.
bool isKeyboardFocusReason(Qt::FocusReason reason);

} // namespace tovrin

// The accent ring that shows which control has keyboard focus.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tovrin {

/// The accent ring, 2 px wide, around a control while it has keyboard focus: focus that the user moved with
/// the keyboard, not focus that a click gave or that moved on after one. It is drawn by a view beside the
/// control, in an ancestor, so that it can stand outside the control's own rectangle, and it follows the
/// control as the page moves it.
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
    /// False when there is nothing to place.
    bool placeOnce();
    /// Lets go of the widgets between the control and its ring's host.
    void unwatch();

    QWidget* target_;
    double radius_;
    bool showing_ = false;
    QPointer<QWidget> view_;
    bool placing_ = false;
    bool movedWhilePlacing_ = false;
    QList<QPointer<QObject>> watched_;
};

/// A reason that the keyboard may have given, as opposed to a click's.
bool isKeyboardFocusReason(Qt::FocusReason reason);

} // namespace tovrin

// The surfaces that whole screens stand on: the window's background under the main shell and the
// first-run flow, the line between the rail and the page, and the ring that waits for the settings.
#pragma once

#include "app/ui/palette.h"
#include "toolkit/clock.h"

#include <QWidget>

namespace tovrin {

/// The palette's background, with its one child filling it.
class ShellFrame : public QWidget {
    Q_OBJECT

public:
    explicit ShellFrame(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* child_;
};

/// A 1 px upright line in the border colour, as tall as its place.
class VerticalDivider : public QWidget {
    Q_OBJECT

public:
    explicit VerticalDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// An accent arc that turns while something loads. It turns only while shown, and stands still when the
/// user asked for reduced motion.
class ProgressRing : public QWidget {
    Q_OBJECT

public:
    explicit ProgressRing(int size = 20, double stroke = 2, QWidget* parent = nullptr);

    bool ticking() const { return static_cast<bool>(ticker_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTicker();

    double stroke_;
    Duration start_{};
    Timer ticker_;
    /// Shown and not minimized: a minimized window's widgets stay "visible" but get a hide event.
    bool shown_ = false;
};

} // namespace tovrin

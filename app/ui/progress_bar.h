// A thin bar that shows how far something has come, in the accent colour on the quiet fill.
#pragma once

#include "toolkit/clock.h"

#include <QWidget>

namespace tovrin {

class ProgressBar : public QWidget {
    Q_OBJECT

public:
    /// `value` in 0..1.
    explicit ProgressBar(double value = 0, QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_;
};

/// A ring that turns while something is under way, in the colour of the text around it.
class BusyRing : public QWidget {
    Q_OBJECT

public:
    BusyRing(int diameter, QColor colour, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    bool ticking() const { return static_cast<bool>(ticker_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateTicker();

    QColor colour_;
    int angle_ = 0;
    Timer ticker_;
    /// Shown and not minimized: a minimized window's widgets stay "visible" but get a hide event.
    bool shown_ = false;
};

} // namespace tovrin

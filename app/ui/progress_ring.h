// A small spinning arc that says "busy" where there is no progress to show.
#pragma once

#include "app/ui/palette.h"
#include "toolkit/clock.h"

#include <QWidget>

#include <optional>

namespace tovrin {

class ProgressRing : public QWidget {
    Q_OBJECT

public:
    /// `diameter` square, the arc `stroke` wide.
    ProgressRing(int diameter, double stroke, ColourRole colour = ColourRole::accent,
                 QWidget* parent = nullptr);

    void setColour(ColourRole colour);
    /// A colour of its own, such as a status colour.
    void setColour(const QColor& colour);
    bool spinning() const { return static_cast<bool>(ticker_); }

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    double stroke_;
    ColourRole role_;
    std::optional<QColor> colour_;
    Timer ticker_;
    double angle_ = 0;
};

} // namespace tovrin

// A filled circle in a colour of the palette, as a state's mark.
#pragma once

#include "app/ui/palette.h"

#include <QWidget>

namespace tovrin {

class StatusDot : public QWidget {
    Q_OBJECT

public:
    StatusDot(ColourRole colour, int diameter, QWidget* parent = nullptr);

    void setColour(ColourRole colour);
    ColourRole colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourRole colour_;
};

} // namespace tovrin

// A filled circular button with one icon, for the main action of a small panel, and a busy state.
#pragma once

#include "app/ui/buttons.h"

#include <functional>

namespace tovrin {

class BusyRing;

class RoundIconButton : public ButtonBase {
    Q_OBJECT

public:
    /// In the accent colour, the icon in the on-accent colour. Its tooltip is also its accessible name.
    RoundIconButton(Icon icon, const QString& tooltip, std::function<void()> onPressed, int diameter = 44,
                    QWidget* parent = nullptr);

    void setIcon(Icon icon);
    Icon icon() const { return icon_; }
    void setTooltip(const QString& tooltip);
    /// Without an action the button is disabled.
    void setOnPressed(std::function<void()> onPressed);
    /// A turning ring in place of the icon; the button is disabled meanwhile.
    void setBusy(bool busy);
    bool busy() const { return busy_; }

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateEnabled();

    Icon icon_;
    std::function<void()> onPressed_;
    int diameter_;
    bool busy_ = false;
    BusyRing* ring_;
    Transition hover_;
};

} // namespace tovrin

// An on/off switch that reports a click and leaves its value to the page.
#pragma once

#include "app/ui/buttons.h"
#include <functional>

namespace tovrin {

/// An on/off switch. A click calls `onChanged` with the opposite value; the switch itself never changes.
class ToggleSwitch : public ButtonBase {
    Q_OBJECT

public:
    /// `label` is what assistive technologies call it.
    ToggleSwitch(bool value, std::function<void(bool)> onChanged, const QString& label = {},
                 QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return isChecked(); }
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }
    void setLabel(const QString& label) { setAccessibleName(label); }

    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(bool)> onChanged_;
    Transition position_;
};

} // namespace tovrin

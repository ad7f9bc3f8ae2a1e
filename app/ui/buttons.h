// The pill-shaped buttons: one PillButton with hover, press and keyboard-focus feedback, and the three
// kinds that pages use.
#pragma once

#include "app/ui/icons.h"
#include "app/ui/motion.h"
#include "app/ui/text_style.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

namespace tovrin {

class FocusRing;

/// A base for buttons: Enter and Return click it like Space does, it shows the pointing hand while
/// enabled, and it never toggles itself (pages set its checked state).
class ButtonBase : public QAbstractButton {
    Q_OBJECT

public:
    explicit ButtonBase(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override {}
};

struct PillColours {
    QColor background;
    QColor hoverBackground;
    QColor foreground;
    std::optional<QColor> border;
    std::optional<QColor> hoverBorder;
};

class PillButton : public ButtonBase {
    Q_OBJECT

public:
    using Look = std::function<PillColours(const AppPalette&)>;

    /// Without `onPressed` the button is disabled.
    PillButton(Look look, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setOnPressed(std::function<void()> onPressed);
    void setLabel(const QString& label);
    void setIcon(Icon icon);
    void setIconSize(int size) { iconSize_ = size; }
    /// A fixed width; else as wide as the content.
    void setWidth(std::optional<int> width);
    void setMargins(int left, int right);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintContent(QPainter& painter, const QRectF& box, const QColor& foreground);

private:
    Look look_;
    std::function<void()> onPressed_;
    Icon icon_;
    int iconSize_ = 16;
    std::optional<int> width_;
    int marginLeft_ = 12;
    int marginRight_ = 12;
    Transition hover_;
    Transition press_;
    FocusRing* ring_;
};

class PrimaryButton : public PillButton {
    Q_OBJECT

public:
    PrimaryButton(const QString& label, std::function<void()> onPressed, Icon icon = {},
                  QWidget* parent = nullptr);
};

class SecondaryButton : public PillButton {
    Q_OBJECT

public:
    SecondaryButton(const QString& label, std::function<void()> onPressed, Icon icon = {},
                    QWidget* parent = nullptr);
};

/// A 32 × 32 icon with a tooltip, which is also its accessible name.
class IconActionButton : public PillButton {
    Q_OBJECT

public:
    IconActionButton(Icon icon, const QString& tooltip, std::function<void()> onPressed,
                     bool selected = false, QWidget* parent = nullptr);

    void setTooltip(const QString& tooltip);
    void setSelected(bool selected);
    bool selected() const { return selected_; }

private:
    bool selected_ = false;
};

} // namespace tovrin

// A select: an anchor that shows the current item and opens a menu of the others.
#pragma once

#include "app/ui/buttons.h"

#include <QMenu>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tovrin {

/// The untyped part of `Dropdown`: the anchor, a button that opens the menu.
class DropdownBase : public ButtonBase {
    Q_OBJECT

public:
    /// The label shown: that of the current item, else the first item's.
    QString currentLabel() const;
    int currentIndex() const { return current_; }
    void setLabels(const QStringList& labels);
    void setFixedAnchorWidth(std::optional<int> width);
    /// The open menu, or null.
    QMenu* menu() const { return menu_; }
    void openMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The space between the anchor and its menu.
    static constexpr int gap = 4;
    /// Where a menu of this size opens, in global coordinates.
    QPoint menuPosition(const QSize& menu) const;

protected:
    explicit DropdownBase(QStringList labels, QWidget* parent);
    void setCurrentIndex(int index);
    virtual void choose(int index) = 0;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList labels_;
    int current_ = -1;
    std::optional<int> width_;
    QPointer<QMenu> menu_;
    Transition hover_;
};

/// A select with a pop-up menu. The item list must not be empty.
template <typename T>
class Dropdown : public DropdownBase {
public:
    using Items = std::vector<std::pair<T, QString>>;

    Dropdown(Items items, T value, std::function<void(T)> onChanged, std::optional<int> width = {},
             QWidget* parent = nullptr)
        : DropdownBase(labelsOf(items), parent), items_(std::move(items)), onChanged_(std::move(onChanged)) {
        setFixedAnchorWidth(width);
        setValue(value);
    }

    void setValue(const T& value) {
        int index = -1;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].first == value) {
                index = static_cast<int>(i);
                break;
            }
        }
        setCurrentIndex(index);
    }
    void setItems(Items items, const T& value) {
        items_ = std::move(items);
        setLabels(labelsOf(items_));
        setValue(value);
    }
    void setOnChanged(std::function<void(T)> onChanged) { onChanged_ = std::move(onChanged); }

protected:
    void choose(int index) override {
        if (onChanged_)
            onChanged_(items_.at(static_cast<std::size_t>(index)).first);
    }

private:
    static QStringList labelsOf(const Items& items) {
        QStringList labels;
        for (const auto& item : items)
            labels << item.second;
        return labels;
    }

    Items items_;
    std::function<void(T)> onChanged_;
};

/// Three strokes of a downward chevron, 1.5 px wide, across the rectangle.
void paintDropdownChevron(QPainter& painter, const QRectF& rect, const QColor& colour);

} // namespace tovrin

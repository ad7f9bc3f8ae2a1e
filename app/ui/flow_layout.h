// Items side by side, left to right, in as many rows as the width needs: term chips, rows of buttons.
#pragma once

#include <QLayout>
#include <QList>

namespace tovrin {

class FlowLayout : public QLayout {
public:
    /// `spacing` apart both ways.
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 8);
    ~FlowLayout() override;
    Q_DISABLE_COPY_MOVE(FlowLayout)

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    /// The height that the items take at the rectangle's width; places them when `place` is set.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int spacing_;
    mutable std::pair<int, int> cached_{-1, 0};
};

} // namespace tovrin

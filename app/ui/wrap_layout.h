// Lays its items out in rows, left to right, starting a new row where the width ends: for chips.
#pragma once

#include <QLayout>
#include <QList>

namespace tovrin {

class WrapLayout : public QLayout {
public:
    /// `spacing` apart, across and down.
    explicit WrapLayout(QWidget* parent = nullptr, int spacing = 4);
    ~WrapLayout() override;
    Q_DISABLE_COPY_MOVE(WrapLayout)

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    /// The height that the items take at this width; places them when `place` is set.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int gap_;
};

} // namespace tovrin

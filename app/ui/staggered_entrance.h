// The entrance of a list item: it fades in while rising into place, a little later for each index.
#pragma once

#include "app/ui/motion.h"

#include <QWidget>

namespace tovrin {

/// Fades a list item in while it rises 4 px into place, 24 ms later for each index up to 6.
class StaggeredEntrance : public QWidget {
    Q_OBJECT

public:
    StaggeredEntrance(QWidget* child, int index, QWidget* parent = nullptr);

    static Duration delayOf(int index);
    /// The visible progress at a fraction of the whole run.
    static double visibleProgress(double fraction, int index);
    double progress() const { return visible_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(double fraction);
    void place();

    QWidget* child_;
    int index_;
    double visible_ = 0;
    Progress run_;
};

} // namespace tovrin

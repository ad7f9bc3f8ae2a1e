// A header that shows and hides the content under it.
#pragma once

#include "app/ui/buttons.h"
#include "app/ui/motion.h"

#include <QWidget>

namespace tovrin {

/// A header that shows and hides the content under it. It opens as the page first says, and then
/// keeps its own state.
class Disclosure : public QWidget {
    Q_OBJECT

public:
    Disclosure(const QString& title, QWidget* child, bool initiallyOpen = false, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void setTitle(const QString& title);
    QAbstractButton* headerButton() const { return header_; }
    QWidget* body() const { return body_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    int fullHeight(int width) const;
    int childHeight(int width) const;

    ButtonBase* header_;
    QWidget* body_;
    QWidget* child_;
    bool open_;
    Transition openness_;
};

} // namespace tovrin

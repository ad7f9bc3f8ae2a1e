// One line of a settings card: a title with an optional subtitle, and a control at the right.
#pragma once

#include "app/ui/text.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace tovrin {

/// One line of a section: a title with an optional subtitle, and a control on the right.
class SettingRow : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        QString title;
        QString subtitle;
        QWidget* trailing = nullptr;
        QWidget* below = nullptr;
        QWidget* leading = nullptr;
        bool enabled = true;
    };

    explicit SettingRow(const Fields& fields, QWidget* parent = nullptr);
    SettingRow(const QString& title, const QString& subtitle = {}, QWidget* trailing = nullptr,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    Text* titleText() const { return title_; }
    Text* subtitleText() const { return subtitle_; }
    QWidget* trailing() const { return trailing_; }
    /// True while a segmented toggle stands under the title for want of width.
    bool trailingMoved() const { return moved_; }

    /// Rows narrower than this move a segmented toggle under their title.
    static constexpr int narrowWidth = 440;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setMoved(bool moved);

    Text* title_;
    Text* subtitle_;
    QWidget* trailing_;
    QHBoxLayout* line_;
    QVBoxLayout* column_;
    bool moved_ = false;
};

} // namespace tovrin

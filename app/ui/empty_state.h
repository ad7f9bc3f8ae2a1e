// The placeholder of an empty list: an icon in a circle, a title, a detail and an action.
#pragma once

#include "app/ui/icons.h"
#include "app/ui/text.h"

#include <QWidget>

namespace tovrin {

/// A placeholder for an empty list: an icon in a circle, a title, a detail and an action.
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(Icon icon, const QString& title, const QString& detail = {}, QWidget* action = nullptr,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setDetail(const QString& detail);

private:
    Text* title_;
    Text* detail_;
    QWidget* detailBox_;
};

} // namespace tovrin

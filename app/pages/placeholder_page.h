// Pages of sections that this device does not offer: a title and an empty state that says so.
#pragma once

#include "app/ui/icons.h"

#include <QWidget>

namespace tovrin {

class PlaceholderPage : public QWidget {
    Q_OBJECT

public:
    /// `message` may be empty: then the icon stands alone under the title.
    PlaceholderPage(const QString& title, Icon icon, const QString& message, QWidget* parent = nullptr);
};

/// The agent messenger is not available here.
class MessagesPage : public PlaceholderPage {
    Q_OBJECT

public:
    explicit MessagesPage(QWidget* parent = nullptr);
};

/// Calls are not available here.
class CallsPage : public PlaceholderPage {
    Q_OBJECT

public:
    explicit CallsPage(QWidget* parent = nullptr);
};

} // namespace tovrin

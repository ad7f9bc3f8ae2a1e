// The view that App gives the host: it owns the application's objects and shows their screens.
#pragma once

#include "app/l10n/app_language.h"
#include "app/shell/app_objects.h"

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace tovrin {

/// Until the real screens take its place: a waiting state while the settings load, then a plain page
/// with the program's name. It applies the language of the settings and retries unreadable keys each time
/// the application becomes active.
class RootView : public QWidget {
public:
    explicit RootView(std::unique_ptr<AppObjects> objects);
    ~RootView() override;
    Q_DISABLE_COPY_MOVE(RootView)

    AppObjects& objects() const { return *objects_; }

private:
    void onControllerChanged();

    std::unique_ptr<AppObjects> objects_;
    QStackedLayout* pages_;
    QLabel* ready_;
    std::optional<std::pair<LanguageOption, QString>> shown_;
};

} // namespace tovrin

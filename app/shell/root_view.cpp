/*
 * Shows a busy bar until the controller has settings, then a page with the application's name.
 * Controller notifications all lead to one method, which works out language and page afresh from
 * the current settings, so it may run at any time and any number of times.
 */
#include "app/shell/root_view.h"

#include "app/l10n/localizations.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>

namespace tovrin {

RootView::RootView(std::unique_ptr<AppObjects> objects)
    : objects_(std::move(objects)), pages_(new QStackedLayout(this)), ready_(new QLabel) {
    setObjectName("root");
    auto* waiting = new QProgressBar;
    waiting->setObjectName("root.waiting");
    // An empty range makes Qt show a busy indicator rather than a percentage.
    waiting->setRange(0, 0);
    waiting->setTextVisible(false);
    ready_->setObjectName("root.placeholder");
    ready_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(waiting);
    pages_->addWidget(ready_);

    AppController& controller = objects_->controller;
    controller.addListener(this, [this] { onControllerChanged(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [&controller](Qt::ApplicationState state) {
                // The capture refers to the controller inside objects_, not to the constructor's
                // local name, so it holds after the constructor returns. With this view as
                // context, the connection ends with the view.
                if (state == Qt::ApplicationActive && controller.hasSettings())
                    spawn(controller.retryUnavailableKeys());
            });
    onControllerChanged();
}

// Left to QWidget's own destructor, the children would be deleted after the member objects_ is
// already gone.
RootView::~RootView() {
    // The screens go first: they may still call on the objects as they are taken down.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void RootView::onControllerChanged() {
    const AppController& controller = objects_->controller;
    const std::optional<Settings> settings =
        controller.hasSettings() ? std::optional(controller.settings()) : std::nullopt;
    const LanguageOption option = applyLanguageSetting(settings);
    const QString appearance = settings ? settings->appearance : "dark";
    // shown_ starts empty, so the first call always differs and sets the scope and the text. Later
    // calls skip that work unless the language or the appearance has changed.
    if (shown_ != std::pair(option, appearance)) {
        shown_ = std::pair(option, appearance);
        setLocalizationScope(*this, option);
        ready_->setText(localizedAppName());
    }
    // The indexes follow the order of addWidget in the constructor: 0 is the busy bar, 1 the name
    // page.
    pages_->setCurrentIndex(settings ? 1 : 0);
}

} // namespace tovrin

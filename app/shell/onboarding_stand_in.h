// Until the first-run flow is part of the program: a welcome that lets the user finish the first run.
#pragma once

#include <QWidget>

namespace tovrin {

class AppController;

class OnboardingStandIn : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingStandIn(AppController& controller, QWidget* parent = nullptr);

    /// Marks the first run as done; the window then shows the main shell.
    void finish();

private:
    AppController& controller_;
};

} // namespace tovrin

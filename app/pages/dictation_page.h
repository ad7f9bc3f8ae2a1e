// The page of the main window that the window opens on: whether dictation can run now, a field to try
// it in, and the settings of dictation itself.
#pragma once

#include "app/l10n/app_language.h"
#include "app/pages/dictation_test_area.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace tovrin {

class AppController;
class AppLocalizations;

class MenuBarController;
class PageScaffold;

/// In powers of 1024: "1.5 GB", "600 MB", "12 KB".
QString formatModelSize(qint64 bytes);

/// The languages that can be spoken, each under its own name, then auto-detection.
std::vector<std::pair<QString, QString>> dictationLanguageChoices(const AppLocalizations& t);

class DictationPage : public QWidget {
    Q_OBJECT

public:
    /// Without a menu bar controller, the menu's own choices are not offered. Both must outlive the page.
    DictationPage(AppController& controller, MenuBarController* menuBar, std::function<void()> onShowHistory,
                  QWidget* parent = nullptr);
    ~DictationPage() override;
    Q_DISABLE_COPY_MOVE(DictationPage)

    PageScaffold* scaffold() const { return scaffold_; }
    /// Null while it is not shown.
    DictationTestArea* testArea() const { return testArea_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Parts;

    void refresh();
    void openHotkeyMenu();

    AppController& controller_;
    MenuBarController* menuBar_;
    std::function<void()> onShowHistory_;
    PageScaffold* scaffold_;
    std::unique_ptr<Parts> parts_;
    QPointer<DictationTestArea> testArea_;
};

} // namespace tovrin

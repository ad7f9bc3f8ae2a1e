// The pieces of the first-run screens: headlines, the step dots, the language picker and the quiet close
// button of a replay.
#pragma once

#include "app/l10n/app_language.h"
#include "app/ui/buttons.h"
#include "app/ui/text.h"

#include <QMenu>

namespace tovrin {

/// Size 30, weight 300, tight: the welcome's large title.
TextStyle displayStyle(const AppPalette& palette);

/// A title with an optional highlighted word in weight 600, then the subtitle.
class OnboardingHeadline : public QWidget {
    Q_OBJECT

public:
    OnboardingHeadline(const QString& title, const QString& subtitle, bool large,
                       const QString& highlight = {}, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle, const QString& highlight = {});
    QString title() const { return title_->text(); }
    Text* titleText() const { return title_; }
    Text* subtitle() const { return subtitle_; }

private:
    Text* title_;
    Text* subtitle_;
};

/// A bold heading and its subtitle, for the steps with instructions.
class StepHeadline : public QWidget {
    Q_OBJECT

public:
    StepHeadline(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);

private:
    Text* title_;
    Text* subtitle_;
};

/// Where the user is in the flow: a dot per step, the current one long.
class StepDots : public QWidget {
    Q_OBJECT

public:
    StepDots(int count, int index, QWidget* parent = nullptr);

    void setIndex(int index);
    void retranslate();
    int index() const { return index_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    int index_;
    std::vector<std::unique_ptr<Transition>> widths_;
};

/// The flag and native name of the interface language; its menu lists the eight.
class LanguagePicker : public ButtonBase {
    Q_OBJECT

public:
    LanguagePicker(AppLanguage current, std::function<void(AppLanguage)> onPicked, QWidget* parent = nullptr);

    void setCurrent(AppLanguage current);
    AppLanguage current() const { return current_; }
    /// Opens the menu under the face; it is deleted when it closes.
    void openMenu();
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();

    AppLanguage current_;
    std::function<void(AppLanguage)> onPicked_;
    QPointer<QMenu> menu_;
};

/// Muted words that act as a button.
class OnboardingCloseButton : public ButtonBase {
    Q_OBJECT

public:
    OnboardingCloseButton(const QString& label, std::function<void()> action, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovrin

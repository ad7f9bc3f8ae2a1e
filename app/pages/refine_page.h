// The page that decides whether dictated text goes to a language model at all: AI consent, polishing and
// the translation target, and behind a button the tone rules and the user's own key.
#pragma once

#include <QWidget>

#include <memory>

namespace tovrin {

class AppController;
class PageScaffold;
class SettingsSection;
class ToneRulesSection;

class RefinePage : public QWidget {
    Q_OBJECT

public:
    /// The controller must outlive the page.
    explicit RefinePage(AppController& controller, QWidget* parent = nullptr);
    ~RefinePage() override;
    Q_DISABLE_COPY_MOVE(RefinePage)

    PageScaffold* scaffold() const { return scaffold_; }
    ToneRulesSection* toneRules() const;
    /// The section of the user's own key; its rows are the key field.
    SettingsSection* keySection() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Parts;

    void refresh();

    AppController& controller_;
    PageScaffold* scaffold_;
    std::unique_ptr<Parts> parts_;
    bool showAdvanced_ = false;
};

} // namespace tovrin

// The user's rules for the tone that polishing writes in, by application, over the built-in ones.
#pragma once

#include <QList>
#include <QWidget>

namespace tovrin {

class AppController;
class AppLocalizations;
class Disclosure;
class IconActionButton;
class SettingsSection;
class TextField;
struct ToneRule;
template <typename T>
class Dropdown;

/// The name of the three built-in tones in the user's language; `fallback` for any other.
QString toneLabel(const AppLocalizations& t, const QString& toneId, const QString& fallback);

class ToneRulesSection : public QWidget {
    Q_OBJECT

public:
    /// The controller must outlive the section.
    explicit ToneRulesSection(AppController& controller, QWidget* parent = nullptr);
    ~ToneRulesSection() override;
    Q_DISABLE_COPY_MOVE(ToneRulesSection)

    void setSectionEnabled(bool enabled);
    void refresh();

    void addRule();
    void removeRule(int index);

    TextField* patternField() const { return pattern_; }
    Dropdown<QString>* toneDropdown() const { return tone_; }
    QWidget* inputRow() const { return inputRow_; }
    Disclosure* defaults() const { return defaults_; }
    SettingsSection* section() const { return section_; }

private:
    void saveRules(const QList<ToneRule>& rules);
    /// The chosen tone when it is one of the profiles, else the first profile's; none without profiles.
    std::optional<QString> shownTone() const;
    QString labelOf(const QString& toneId) const;
    void rebuildRuleRows();
    void rebuildDefaults();

    AppController& controller_;
    SettingsSection* section_;
    QWidget* rulesBox_;
    QWidget* inputRow_;
    TextField* pattern_;
    Dropdown<QString>* tone_;
    IconActionButton* add_;
    Disclosure* defaults_;
    QWidget* defaultsBody_;
    QString chosenTone_ = "command";
    /// As last shown: the rows and lines are rebuilt only when these change.
    QList<ToneRule> shownRules_;
    QStringList shownLabels_;
    bool built_ = false;
};

} // namespace tovrin

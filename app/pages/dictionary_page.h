// The dictionary: the terms that dictation and polishing spell the user's way, those the user added and
// those learned by themselves, and the rules that turn a heard text into a written one. Every change is
// saved at once and confirmed with a toast; removals can be undone.
#pragma once

#include "app/settings/dictionary.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

namespace tovrin {

class AppController;
class EmptyState;
class FlowLayout;
class TermChip;
class Text;
class TextField;

/// A copy with the terms appended that are not there yet, compared exactly, letter case included.
Dictionary dictionaryWithTerms(Dictionary dictionary, const QStringList& terms);

class DictionaryPage : public QWidget {
    Q_OBJECT

public:
    explicit DictionaryPage(AppController& controller, QWidget* parent = nullptr);

    void addTerm();
    void removeTerm(const QString& term);
    void addReplacement();
    void removeReplacement(const QString& heard);

protected:
    bool event(QEvent* event) override;

private:
    class RuleRow;

    /// Without `autoTerms`, the current ones are kept.
    void refresh();
    void showTerms(const QStringList& own, const QStringList& learned);
    void showRules(const TextMap& replacements);

    AppController& controller_;
    TextField* termField_;
    TextField* heardField_;
    TextField* writtenField_;
    EmptyState* wordsEmpty_;
    QWidget* ownChips_;
    FlowLayout* ownFlow_;
    Text* learnedCaption_;
    QWidget* learnedHeader_;
    QWidget* learnedChips_;
    FlowLayout* learnedFlow_;
    EmptyState* rulesEmpty_;
    QWidget* rulesBox_;
    QList<TermChip*> ownShown_;
    QList<TermChip*> learnedShown_;
    QList<RuleRow*> rulesShown_;
    std::optional<std::pair<QStringList, QStringList>> shownTerms_;
    /// Makes the chips that the last pass left for later.
    QTimer moreChips_;
    /// Left by the window: it fades out with the chips it has.
    bool leaving_ = false;
    std::optional<TextMap> shownRules_;
};

} // namespace tovrin

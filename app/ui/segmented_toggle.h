// A row of options in a pill, one of them selected, typed by the values it chooses between.
#pragma once

#include "app/ui/buttons.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace tovrin {

class SegmentedToggleOption : public ButtonBase {
    Q_OBJECT

public:
    SegmentedToggleOption(const QString& label, QWidget* parent);

    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Transition selected_;
};

/// The untyped part of `SegmentedToggle`.
class SegmentedToggleBase : public QWidget {
    Q_OBJECT

public:
    int selectedIndex() const { return selected_; }
    SegmentedToggleOption* option(int index) const { return options_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(options_.size()); }
    void setLabels(const QStringList& labels);
    /// The toggle fills the width it is given, and its options share it equally.
    void setEqualWidths();

protected:
    explicit SegmentedToggleBase(const QStringList& labels, QWidget* parent);
    void setSelectedIndex(int index);
    virtual void choose(int index) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyEqualWidths();

    std::vector<SegmentedToggleOption*> options_;
    int selected_ = -1;
    bool equalWidths_ = false;
};

/// A row of options, one of them selected. Values are compared by equality.
template <typename T>
class SegmentedToggle : public SegmentedToggleBase {
public:
    using Options = std::vector<std::pair<T, QString>>;

    SegmentedToggle(Options options, T value, std::function<void(T)> onChanged, QWidget* parent = nullptr)
        : SegmentedToggleBase(labelsOf(options), parent),
          options_(std::move(options)),
          onChanged_(std::move(onChanged)) {
        setValue(value);
    }

    void setValue(const T& value) {
        int index = -1;
        for (std::size_t i = 0; i < options_.size(); ++i) {
            if (options_[i].first == value) {
                index = static_cast<int>(i);
                break;
            }
        }
        setSelectedIndex(index);
    }
    void setOnChanged(std::function<void(T)> onChanged) { onChanged_ = std::move(onChanged); }

protected:
    void choose(int index) override {
        if (onChanged_)
            onChanged_(options_.at(static_cast<std::size_t>(index)).first);
    }

private:
    static QStringList labelsOf(const Options& options) {
        QStringList labels;
        for (const auto& option : options)
            labels << option.second;
        return labels;
    }

    Options options_;
    std::function<void(T)> onChanged_;
};

} // namespace tovrin

// The controls that pages put into rows: a switch, a segmented choice, a drop-down, a disclosure, a
// text field in its frame, a term chip, a key cap and a status dot. They hold no program state: the page
// gives the value and a callback, and sets the new value when the callback has changed it.
#pragma once

#include "app/ui/buttons.h"
#include "app/ui/text.h"

#include <QLineEdit>
#include <QMenu>

#include <utility>
#include <vector>

namespace tovrin {

/// An on/off switch. A click calls `onChanged` with the opposite value; the switch itself never changes.
class ToggleSwitch : public ButtonBase {
    Q_OBJECT

public:
    /// `label` is what assistive technologies call it.
    ToggleSwitch(bool value, std::function<void(bool)> onChanged, const QString& label = {},
                 QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return isChecked(); }
    void setOnChanged(std::function<void(bool)> onChanged) { onChanged_ = std::move(onChanged); }
    void setLabel(const QString& label) { setAccessibleName(label); }

    QSize sizeHint() const override { return {36, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(bool)> onChanged_;
    Transition position_;
};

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

/// The untyped part of `Dropdown`: the anchor, a button that opens the menu.
class DropdownBase : public ButtonBase {
    Q_OBJECT

public:
    /// The label shown: that of the current item, else the first item's.
    QString currentLabel() const;
    int currentIndex() const { return current_; }
    void setLabels(const QStringList& labels);
    void setFixedAnchorWidth(std::optional<int> width);
    /// The open menu, or null.
    QMenu* menu() const { return menu_; }
    void openMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit DropdownBase(QStringList labels, QWidget* parent);
    void setCurrentIndex(int index);
    virtual void choose(int index) = 0;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList labels_;
    int current_ = -1;
    std::optional<int> width_;
    QPointer<QMenu> menu_;
    Transition hover_;
};

/// A select with a pop-up menu. The item list must not be empty.
template <typename T>
class Dropdown : public DropdownBase {
public:
    using Items = std::vector<std::pair<T, QString>>;

    Dropdown(Items items, T value, std::function<void(T)> onChanged, std::optional<int> width = {},
             QWidget* parent = nullptr)
        : DropdownBase(labelsOf(items), parent), items_(std::move(items)), onChanged_(std::move(onChanged)) {
        setFixedAnchorWidth(width);
        setValue(value);
    }

    void setValue(const T& value) {
        int index = -1;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].first == value) {
                index = static_cast<int>(i);
                break;
            }
        }
        setCurrentIndex(index);
    }
    void setItems(Items items, const T& value) {
        items_ = std::move(items);
        setLabels(labelsOf(items_));
        setValue(value);
    }
    void setOnChanged(std::function<void(T)> onChanged) { onChanged_ = std::move(onChanged); }

protected:
    void choose(int index) override {
        if (onChanged_)
            onChanged_(items_.at(static_cast<std::size_t>(index)).first);
    }

private:
    static QStringList labelsOf(const Items& items) {
        QStringList labels;
        for (const auto& item : items)
            labels << item.second;
        return labels;
    }

    Items items_;
    std::function<void(T)> onChanged_;
};

/// Three strokes of a downward chevron, 1.5 px wide, across the rectangle.
void paintDropdownChevron(QPainter& painter, const QRectF& rect, const QColor& colour);

/// A header that shows and hides the content under it. It opens as the page first says, and then
/// keeps its own state.
class Disclosure : public QWidget {
    Q_OBJECT

public:
    Disclosure(const QString& title, QWidget* child, bool initiallyOpen = false, QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    void setTitle(const QString& title);
    QAbstractButton* headerButton() const { return header_; }
    QWidget* body() const { return body_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    int fullHeight(int width) const;
    int childHeight(int width) const;

    ButtonBase* header_;
    QWidget* body_;
    QWidget* child_;
    bool open_;
    Transition openness_;
};

/// A field's colours: no base of its own, the style's text, and the palette's hint and selection.
QPalette fieldColours(QPalette colours, const AppPalette& palette, const TextStyle& style);

/// A text field without a frame of its own, in the palette's colours.
class TextField : public QLineEdit {
    Q_OBJECT

public:
    explicit TextField(const QString& hint = {}, QWidget* parent = nullptr);

    /// The style of its text; the hint is in the body style, muted.
    void setTextStyle(TextStyleOf style);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    TextStyleOf style_ = bodyStyle;
    bool restyling_ = false;
};

/// A 32 px box of the quiet fill around an input field.
class FieldFrame : public QWidget {
    Q_OBJECT

public:
    explicit FieldFrame(QWidget* field, QWidget* parent = nullptr);

    QWidget* field() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* field_;
};

/// A dictionary term or a tag, optionally with a close mark that removes it.
class TermChip : public QWidget {
    Q_OBJECT

public:
    TermChip(const QString& label, std::function<void()> onRemove = {}, QString removeTooltip = {},
             bool muted = false, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setMuted(bool muted);
    QAbstractButton* removeButton() const { return remove_; }
    Text* label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateTooltip();

    Text* label_;
    ButtonBase* remove_ = nullptr;
    QString removeTooltip_;
};

/// A key name drawn as a key.
class KeyCap : public QWidget {
    Q_OBJECT

public:
    explicit KeyCap(const QString& name, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return name_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

/// A filled circle in a colour of the palette.
class StatusDot : public QWidget {
    Q_OBJECT

public:
    StatusDot(ColourRole colour, int diameter, QWidget* parent = nullptr);

    void setColour(ColourRole colour);
    ColourRole colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourRole colour_;
};

} // namespace tovrin

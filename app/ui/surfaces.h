// The boxes that pages put their content in: a plain rounded card, and a card that is one tap target and
// shows whether it is the chosen one.
#pragma once

#include "app/ui/buttons.h"
#include "app/ui/palette.h"

#include <optional>

namespace tovrin {

/// A rounded box in a colour of the palette, with an optional 1 px border.
class RoundedBox : public QWidget {
    Q_OBJECT

public:
    RoundedBox(ColourRole fill, std::optional<ColourRole> border, double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColourRole fill_;
    std::optional<ColourRole> border_;
    double radius_;
};

/// A card to choose among others: the accent's soft colour and a ring in the accent when selected, a
/// hover tint otherwise. It is announced as a button with a checked state; a click leaves that state to
/// the page.
class ChoiceCard : public ButtonBase {
    Q_OBJECT

public:
    explicit ChoiceCard(double radius, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return isChecked(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    double radius_;
    Transition selected_;
    Transition hover_;
};

/// A ring that fills with the accent when its choice is selected.
class SelectionDot : public QWidget {
    Q_OBJECT

public:
    explicit SelectionDot(bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool selected() const { return selected_; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_;
};

} // namespace tovrin

// A 1 px line in the border colour, between parts of a card.
#pragma once

#include <QWidget>

namespace tovrin {

/// A 1 px line in the border colour.
class SectionDivider : public QWidget {
    Q_OBJECT

public:
    explicit SectionDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tovrin

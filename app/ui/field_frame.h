// The quiet rounded box that an input field stands in.
#pragma once

#include <QWidget>

namespace tovrin {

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

} // namespace tovrin

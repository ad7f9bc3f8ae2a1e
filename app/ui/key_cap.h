// A key name drawn as a key.
#pragma once

#include <QWidget>

namespace tovrin {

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

} // namespace tovrin

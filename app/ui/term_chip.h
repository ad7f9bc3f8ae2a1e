// A dictionary term or a tag as a chip, optionally with a close mark that removes it.
#pragma once

#include "app/ui/buttons.h"
#include "app/ui/text.h"

#include <QWidget>

#include <functional>

namespace tovrin {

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

} // namespace tovrin

/*
 * Lays out a settings row: an optional leading widget, a title over a subtitle, an optional
 * trailing control, and optional content below. The first parts share a horizontal line at the top
 * of a vertical column. When the row gets narrower than `narrowWidth`, a trailing segmented toggle
 * moves from the line into the column, and it returns when there is room.
 */
#include "app/ui/setting_row.h"

#include "app/ui/segmented_toggle.h"
#include "app/ui/widget_opacity.h"

#include <QBoxLayout>
#include <QEvent>

namespace tovrin {

SettingRow::SettingRow(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : SettingRow(Fields{.title = title, .subtitle = subtitle, .trailing = trailing}, parent) {}

SettingRow::SettingRow(const Fields& fields, QWidget* parent)
    : QWidget(parent), trailing_(fields.trailing), line_(new QHBoxLayout), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(20, 16, 20, 16);
    column_->setSpacing(12);
    line_->setSpacing(0);
    if (fields.leading) {
        line_->addWidget(fields.leading, 0, Qt::AlignVCenter);
        line_->addSpacing(12);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new Text(rowTitleStyle, fields.title, this);
    subtitle_ = new Text(captionStyle, fields.subtitle, this);
    // A hidden subtitle takes no space, so the title alone is centred in the line.
    subtitle_->setVisible(!fields.subtitle.isEmpty());
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    line_->addLayout(titles, 1);
    line_->setAlignment(titles, Qt::AlignVCenter);
    if (trailing_) {
        line_->addSpacing(16);
        line_->addWidget(trailing_, 0, Qt::AlignVCenter);
        // A control's accessible description is the row it stands in.
        if (trailing_->accessibleName().isEmpty())
            trailing_->setAccessibleName(fields.title);
    }
    // Until here `line_` has no parent. This hands it to the column and makes its widgets children
    // of the row.
    column_->addLayout(line_);
    if (fields.below)
        column_->addWidget(fields.below);
    if (!fields.enabled)
        setEnabled(false);
}

void SettingRow::setTitle(const QString& title) {
    // Must run before the title changes, because it compares with the old text. A name that
    // differs from the old title was set separately and is kept.
    if (trailing_ && trailing_->accessibleName() == title_->text())
        trailing_->setAccessibleName(title);
    title_->setText(title);
}

void SettingRow::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void SettingRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cast gives null for other controls and for no control, so only a toggle is ever moved.
    setMoved(width() < narrowWidth && qobject_cast<SegmentedToggleBase*>(trailing_));
}

void SettingRow::setMoved(bool moved) {
    // Without this, a second narrow resize would take another item out of the line.
    if (moved == moved_)
        return;
    moved_ = moved;
    if (moved) {
        line_->removeWidget(trailing_);
        // The spacing before it goes too: it is the item just before the toggle.
        delete line_->takeAt(line_->count() - 1);
        // Index 1 is just under the line and above the content below it, if there is some.
        column_->insertWidget(1, trailing_, 0, Qt::AlignLeft);
    } else {
        column_->removeWidget(trailing_);
        // Puts the spacing back before the toggle, so that the next move finds it last in the line
        // again.
        line_->addSpacing(16);
        line_->addWidget(trailing_, 0, Qt::AlignVCenter);
    }
}

// Qt sets `WA_ForceDisabled` when the widget itself is disabled, not when it only inherits that
// from a parent.
void SettingRow::changeEvent(QEvent* event) {
    // Only a row disabled itself fades; in a disabled section the card fades as a whole.
    if (event->type() == QEvent::EnabledChange)
        setWidgetOpacity(*this, testAttribute(Qt::WA_ForceDisabled) ? disabledOpacity : 1);
    QWidget::changeEvent(event);
}

} // namespace tovrin

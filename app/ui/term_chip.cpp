/*
 * Lays out a text label on a filled chip, with a remove button only when a callback is given. The
 * label, the parent and the language can all affect the button's tooltip, so a change to one of
 * them comes back to updateTooltip. A chip without the button skips that work.
 */
#include "app/ui/term_chip.h"

#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/focus_ring.h"
#include "app/ui/text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QTextDocument>

namespace tovrin {
namespace {

class ChipRemove : public ButtonBase {
public:
    explicit ChipRemove(QWidget* parent) : ButtonBase(parent) {
        setFixedSize(18, 18);
        // Half of 18, so the focus ring follows a circle.
        new FocusRing(*this, 9);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintIcon(painter, icons::close, rect(), 14, AppPalette::of(this).textMuted);
    }
};

} // namespace

TermChip::TermChip(const QString& label, std::function<void()> onRemove, QString removeTooltip, bool muted,
                   QWidget* parent)
    : QWidget(parent), label_(new Text(labelStyle, label, this)), removeTooltip_(std::move(removeTooltip)) {
    setMinimumHeight(28);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The callback is tested here and in the condition below, before it is moved into the
    // connection; after that it must not be relied on.
    row->setContentsMargins(8, 0, onRemove ? 4 : 8, 0);
    row->setSpacing(2);
    label_->setWrapping(false);
    label_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    if (onRemove) {
        remove_ = new ChipRemove(this);
        // The chip is the connection's context, so the callback is not called once the chip is
        // gone.
        connect(remove_, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
        row->addWidget(remove_, 0, Qt::AlignVCenter);
    }
    setMuted(muted);
    updateTooltip();
}

void TermChip::setLabel(const QString& label) {
    label_->setText(label);
    updateTooltip();
}

void TermChip::setMuted(bool muted) {
    label_->setColour(muted ? ColourRole::textMuted : ColourRole::text);
}

void TermChip::updateTooltip() {
    if (!remove_)
        return;
    // A tooltip given by the caller wins; the default names the term, so it has to be made anew
    // when the label changes.
    const QString tooltip =
        removeTooltip_.isEmpty() ? localizationsOf(this).deleteItem(label_->text()) : removeTooltip_;
    // A tooltip that looks like markup would be read as markup; a term is plain text.
    remove_->setToolTip(Qt::convertFromPlainText(tooltip));
    // The accessible name takes the plain text, not the converted one.
    remove_->setAccessibleName(tooltip);
}

void TermChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppPalette::of(this).fill);
    painter.drawRoundedRect(rect(), 6, 6);
}

bool TermChip::event(QEvent* event) {
    // The language is that of the view it is shown in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
        updateTooltip();
    return QWidget::event(event);
}

} // namespace tovrin

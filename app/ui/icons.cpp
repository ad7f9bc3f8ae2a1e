/*
 * Draws icons as single characters of an icon font. `IconView` holds a palette role and an
 * optional colour of its own, and chooses between them at each paint, so a role follows the
 * palette in force.
 */
#include "app/ui/icons.h"

#include <QFont>
#include <QPainter>

namespace tovrin {

void paintIcon(QPainter& painter, Icon icon, const QRectF& rect, int size, const QColor& colour) {
    if (!icon)
        return;
    QFont font("Material Icons");
    font.setPixelSize(size);
    // Without merging, a glyph that the font lacks is not borrowed from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const QRectF box(rect.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size));
    painter.drawText(box, Qt::AlignCenter, QString(QChar(icon.code)));
    painter.restore();
}

IconView::IconView(Icon icon, int size, ColourRole colour, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), role_(colour) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIcon(Icon icon) {
    if (icon == icon_)
        return;
    icon_ = icon;
    update();
}

void IconView::setColour(ColourRole colour) {
    role_ = colour;
    // An invalid colour means that the role applies; left as it was, an earlier colour would still
    // win in `paintEvent`.
    colour_ = QColor();
    update();
}

void IconView::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void IconView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, icon_, rect(), size_, colour_.isValid() ? colour_ : AppPalette::of(this)[role_]);
}

} // namespace tovrin
